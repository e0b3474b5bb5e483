// The trigger pass: which triggers overlap which colliders after the Bullet step, found
// outside Bullet's contact pipeline, and the entered and left notices of what changed.
#include <algorithm>
#include <utility>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

// Pairs of leaves of two trees whose boxes meet, the first being a trigger.
struct PhysicsWorld::Impl::TriggerSearch : btDbvt::ICollide {
  explicit TriggerSearch(Impl& world) : world(world) {}

  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    Proxy& trigger = *static_cast<Proxy*>(a->data);
    Proxy& other = *static_cast<Proxy*>(b->data);
    if (trigger.body && trigger.body == other.body) return;  // a body's own colliders never meet
    if (!(trigger.meets.value & other.layers.value)) return;  // nor layers that ignore each other
    // Of two triggers, the one with the lower id keeps the pair.
    if (other.trigger && other.id < trigger.id)
      world.testOverlap(other, trigger);
    else
      world.testOverlap(trigger, other);
  }

  Impl& world;
};

void PhysicsWorld::Impl::findTriggerOverlaps() {
  // Bodies' boxes where the step left them.
  for (BodyRecord& b : bodies) refreshLeaf(*b.proxy);
  for (btDbvt* tree : {&bodyTriggers, &bodilessTriggers, &bodySolids}) tree->optimizeIncremental(1 + tree->m_leaves / 100);
  // Every pair with a trigger and a body on either side, and nothing else.
  TriggerSearch search(*this);
  btDbvt& t = bodyTriggers;
  t.collideTTpersistentStack(t.m_root, t.m_root, search);
  t.collideTTpersistentStack(t.m_root, bodilessTriggers.m_root, search);
  t.collideTTpersistentStack(t.m_root, staticSolids.m_root, search);
  t.collideTTpersistentStack(t.m_root, bodySolids.m_root, search);
  bodilessTriggers.collideTTpersistentStack(bodilessTriggers.m_root, bodySolids.m_root, search);
  overlapCount = 0;
  for (ColliderRecord& r : colliders)
    if (r.own && r.own->trigger) {
      settleOverlaps(*r.own);
      overlapCount += r.own->overlaps.size();
    }
}

const std::vector<ShapeForm>& PhysicsWorld::Impl::formsOf(Proxy& p) {
  if (p.formStep != stepCount) {
    p.formStep = stepCount;
    p.forms.clear();
    const btTransform& frame = p.object->getWorldTransform();
    for (Collider* c : p.colliders) {
      const ColliderRecord& r = recordOf(*c);
      p.forms.push_back(formOf(*r.shape, r.own ? frame : frame * r.inBody));
    }
  }
  return p.forms;
}

void PhysicsWorld::Impl::testOverlap(Proxy& trigger, Proxy& other) {
  const ShapeForm& form = formsOf(trigger).front();
  const std::vector<ShapeForm>& forms = formsOf(other);
  const int layer = recordOf(*trigger.colliders.front()).layer;
  // A body's solid colliders: the first that overlaps (on a layer that meets the trigger's) stands for the body.
  for (std::size_t i = 0; i < forms.size(); ++i)
    if (shapesOverlap(form, forms[i])) {
      Collider* c = other.colliders[i];
      if (forms.size() > 1 && !layerCollisions.meet(layer, recordOf(*c).layer)) continue;
      trigger.found.push_back({other.id, c->serial_, c});
      return;
    }
}

void PhysicsWorld::Impl::tell(Notice::Kind kind, Collider& trigger, Collider& other) {
  if (trigger.order_ < other.order_)
    gathered.notices.push_back(notice(kind, &trigger, &other));
  else
    gathered.notices.push_back(notice(kind, &other, &trigger));
}

void PhysicsWorld::Impl::settleOverlaps(Proxy& trigger) {
  std::vector<FoundOverlap>& found = trigger.found;
  std::vector<Overlap>& last = trigger.overlaps;
  if (found.empty() && last.empty()) return;
  std::sort(found.begin(), found.end(), [](const FoundOverlap& a, const FoundOverlap& b) { return a.partner < b.partner; });
  std::vector<Overlap>& next = trigger.nextOverlaps;
  next.clear();
  Collider& self = *trigger.colliders.front();
  const auto enter = [&](const FoundOverlap& f) {
    next.push_back({f.partner, f.serialOther, f.other, Ref<Collider>(f.other)});
    tell(Notice::TriggerEntered, self, *f.other);
  };
  std::size_t before = 0;
  std::size_t now = 0;
  while (before < last.size() || now < found.size()) {
    if (now == found.size() || (before < last.size() && last[before].partner < found[now].partner)) {
      // Apart now; a pair whose collider left the world ends without a notice.
      const Overlap& o = last[before++];
      if (isLive(o)) tell(Notice::TriggerLeft, self, *o.otherRef);
    } else if (before == last.size() || found[now].partner < last[before].partner) {
      enter(found[now++]);
    } else {
      // Still overlapping: nothing to tell, unless its collider took part again since. The
      // collider found now is there, so the one met before is the same when pointer and serial agree.
      Overlap& o = last[before];
      const FoundOverlap& f = found[now];
      if ((o.other == f.other && o.serialOther == f.serialOther) || isLive(o))
        next.push_back(std::move(o));
      else
        enter(f);
      ++before;
      ++now;
    }
  }
  std::swap(last, next);
  found.clear();
}

}  // namespace engine
