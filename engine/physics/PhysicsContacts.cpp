// Contacts and notices: which pairs touched or came apart in a step, and the notices that tell their components.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_detail;

namespace {

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask);
}

void PhysicsWorld::Impl::gatherContacts() {
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
    const int points = m.getNumContacts();
    if (points == 0) continue;
    const Proxy& a = *proxyOf(m.getBody0());
    const Proxy& b = *proxyOf(m.getBody1());
    const std::uint64_t key = pairKey(a.id, b.id);
    auto found = contacts.find(key);
    if (found != contacts.end()) {
      Contact& known = found->second;
      if (known.seen == stepCount) continue;  // another manifold of a pair already met
      if (isLive(known)) {
        known.seen = stepCount;
        continue;
      }
    }
    // A new touch: a collision begins at its first contact point, as Bullet starts pushing them apart.
    int deepest = 0;
    for (int j = 1; j < points; ++j)
      if (m.getContactPoint(j).getDistance() < m.getContactPoint(deepest).getDistance()) deepest = j;
    const btManifoldPoint& point = m.getContactPoint(deepest);
    Collider* ca = a.colliderAt(point.m_index0);
    Collider* cb = b.colliderAt(point.m_index1);
    contacts[key] = {stepCount, Ref<Collider>(ca), Ref<Collider>(cb), ca->serial_, cb->serial_};

    const bool aFirst = ca->order_ < cb->order_;
    Notice n = notice(Notice::CollisionBegan, aFirst ? ca : cb, aFirst ? cb : ca);
    const Vector3 va = impactVelocityOf(a);
    const Vector3 vb = impactVelocityOf(b);
    n.relativeVelocity = aFirst ? vb - va : va - vb;
    const float toFirst = aFirst ? 1.0f : -1.0f;
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m.getContactPoint(j);
      n.contacts.push_back({fromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                            fromBullet(p.m_normalWorldOnB) * toFirst, p.getDistance()});
    }
    notices.push_back(std::move(n));
  }
  // Pairs not met in this step have come apart.
  std::erase_if(contacts, [&](const auto& entry) { return entry.second.seen != stepCount; });
  std::sort(notices.begin(), notices.end(), [](const Notice& x, const Notice& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    if (x.orderFirst != y.orderFirst) return x.orderFirst < y.orderFirst;
    return x.orderSecond < y.orderSecond;
  });
}

Notice PhysicsWorld::Impl::notice(Notice::Kind kind, Collider* first, Collider* second) {
  return {kind,
          Ref<Collider>(first),
          Ref<Collider>(second),
          first->serial_,
          second->serial_,
          first->order_,
          second->order_,
          Ref<RigidBody>(recordOf(*first).owner),
          Ref<RigidBody>(recordOf(*second).owner),
          Vector3(),
          {}};
}

// Handlers may add, disable or destroy anything, step or query: nothing here is held across their calls.
void PhysicsWorld::Impl::deliverNotices() {
  std::vector<Notice> due;
  std::swap(due, notices);
  for (const Notice& n : due) {
    // A notice is dropped once either collider's contacts have ended; else both parties hear of it.
    if (!isLive(n)) continue;
    deliver(n, true);
    deliver(n, false);
  }
  due.clear();
  if (notices.empty()) std::swap(due, notices);  // keeps the buffer
}

void PhysicsWorld::Impl::deliver(const Notice& n, bool toFirst) {
  const Ref<Collider>& self = toFirst ? n.first : n.second;
  const Ref<Collider>& other = toFirst ? n.second : n.first;
  const Ref<RigidBody>& selfBody = toFirst ? n.bodyFirst : n.bodySecond;
  if (!self || !other) return;
  Collision collision;
  if (n.kind == Notice::CollisionBegan) {
    collision.collider = other;
    collision.sceneObject = Ref<SceneObject>(&other->sceneObject());
    collision.rigidBody = toFirst ? n.bodySecond : n.bodyFirst;
    collision.relativeVelocity = toFirst ? n.relativeVelocity : -n.relativeVelocity;
    collision.contacts = n.contacts;
    if (!toFirst)
      for (Collision::Contact& c : collision.contacts) c.normal = -c.normal;
  }
  Ref<SceneObject> targets[2] = {Ref<SceneObject>(&self->sceneObject()), nullptr};
  if (selfBody && &selfBody->sceneObject() != &self->sceneObject())
    targets[1] = Ref<SceneObject>(&selfBody->sceneObject());
  for (const Ref<SceneObject>& target : targets) {
    if (!target) continue;
    std::vector<Ref<Component>> listeners;
    for (const auto& c : target->components()) listeners.emplace_back(c.get());
    for (const Ref<Component>& listener : listeners) {
      Component* c = listener.get();
      Collider* o = other.get();
      if (!c) continue;
      if (!o) return;
      switch (n.kind) {
        case Notice::TriggerEntered: c->onTriggerEnter(*o); break;
        case Notice::TriggerLeft: c->onTriggerExit(*o); break;
        case Notice::CollisionBegan: c->onCollisionEnter(collision); break;
      }
    }
  }
}

}  // namespace engine
