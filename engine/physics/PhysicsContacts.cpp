// Contacts and notices: which pairs touched or came apart in a step, and the notices that tell their components.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

using namespace physics_detail;

namespace {

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  return (a->m_collisionFilterGroup & b->m_collisionFilterMask) &&
         (b->m_collisionFilterGroup & a->m_collisionFilterMask) && (proxyOf(a)->meets.value & proxyOf(b)->layers.value);
}

std::uint64_t PhysicsWorld::Impl::keyOf(const btPersistentManifold& m) {
  return pairKey(physics_detail::proxyOf(m.getBody0())->id, physics_detail::proxyOf(m.getBody1())->id);
}

// Both run inside Bullet (its step, or an object leaving it); Bullet objects of other worlds carry no proxy.
void PhysicsWorld::Impl::contactStarted(btPersistentManifold* const& manifold) {
  if (Impl* w = worldOf(*manifold)) {
    ++w->contacts[keyOf(*manifold)].touching;
    w->startedManifolds.push_back(manifold);
  }
}

void PhysicsWorld::Impl::contactEnded(btPersistentManifold* const& manifold) {
  Impl* w = worldOf(*manifold);
  if (!w) return;
  // A pair none of whose manifolds touches after the step has come apart: Bullet clears some
  // manifolds and fills them again within one step.
  const std::uint64_t key = keyOf(*manifold);
  const auto it = w->contacts.find(key);
  if (it != w->contacts.end() && --it->second.touching == 0) w->endedPairs.push_back(key);
  std::erase(w->startedManifolds, manifold);
}

void PhysicsWorld::Impl::gatherContacts() {
  for (const btPersistentManifold* started : startedManifolds) {
    const btPersistentManifold& m = *started;
    const int points = m.getNumContacts();
    const Proxy& a = *proxyOf(m.getBody0());
    const Proxy& b = *proxyOf(m.getBody1());
    Contact& known = contacts[pairKey(a.id, b.id)];
    if (known.told && isLive(known)) continue;  // the pair touches already (through another manifold, or before)
    // A new touch: a collision begins at its first contact point, as Bullet starts pushing them apart.
    int deepest = 0;
    for (int j = 1; j < points; ++j)
      if (m.getContactPoint(j).getDistance() < m.getContactPoint(deepest).getDistance()) deepest = j;
    const btManifoldPoint& point = m.getContactPoint(deepest);
    Collider* ca = a.colliderAt(point.m_index0);
    Collider* cb = b.colliderAt(point.m_index1);
    known.told = true;
    known.a = Ref<Collider>(ca);
    known.b = Ref<Collider>(cb);
    known.serialA = ca->serial_;
    known.serialB = cb->serial_;

    const bool aFirst = ca->order_ < cb->order_;
    Notice n = notice(Notice::CollisionBegan, aFirst ? ca : cb, aFirst ? cb : ca);
    const Vector3 va = impactVelocityOf(a);
    const Vector3 vb = impactVelocityOf(b);
    n.relativeVelocity = aFirst ? vb - va : va - vb;
    const float toFirst = aFirst ? 1.0f : -1.0f;
    n.firstContact = static_cast<std::uint32_t>(gathered.contacts.size());
    n.contactCount = static_cast<std::uint32_t>(points);
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m.getContactPoint(j);
      gathered.contacts.push_back({fromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                                  fromBullet(p.m_normalWorldOnB) * toFirst, p.getDistance()});
    }
    gathered.notices.push_back(std::move(n));
  }
  startedManifolds.clear();
  for (std::uint64_t key : endedPairs)
    if (const auto it = contacts.find(key); it != contacts.end() && it->second.touching == 0) contacts.erase(it);
  endedPairs.clear();
  for (std::size_t i = 0; i < gathered.notices.size(); ++i) {
    const Notice& n = gathered.notices[i];
    gathered.order.push_back({n.kind, n.orderFirst, n.orderSecond, static_cast<std::uint32_t>(i)});
  }
  std::sort(gathered.order.begin(), gathered.order.end());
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
          0,
          0};
}

// Handlers may add, disable or destroy anything, step or query: nothing here is held across their calls.
void PhysicsWorld::Impl::deliverNotices() {
  NoticeList due;
  std::swap(due, gathered);
  std::swap(gathered, spare);  // the buffers of the last delivered list
  for (const NoticeRank& rank : due.order) {
    // A notice is dropped once either collider's contacts have ended; else both parties hear of it.
    const Notice& n = due.notices[rank.index];
    if (!isLive(n)) continue;
    deliver(n, due, true);
    deliver(n, due, false);
  }
  due.clear();
  std::swap(spare, due);
}

Collision& PhysicsWorld::Impl::collisionFor(const Notice& n, const NoticeList& list, bool toFirst) {
  if (collisionsInUse == collisions.size()) collisions.push_back(std::make_unique<Collision>());
  Collision& collision = *collisions[collisionsInUse++];
  const Ref<Collider>& other = toFirst ? n.second : n.first;
  collision.collider = other;
  collision.sceneObject = Ref<SceneObject>(&other->sceneObject());
  collision.rigidBody = toFirst ? n.bodySecond : n.bodyFirst;
  collision.relativeVelocity = toFirst ? n.relativeVelocity : -n.relativeVelocity;
  const auto points = list.contacts.begin() + n.firstContact;
  collision.contacts.assign(points, points + n.contactCount);
  if (!toFirst)
    for (Collision::Contact& c : collision.contacts) c.normal = -c.normal;
  return collision;
}

void PhysicsWorld::Impl::deliver(const Notice& n, const NoticeList& list, bool toFirst) {
  const Ref<Collider>& self = toFirst ? n.first : n.second;
  const Ref<Collider>& other = toFirst ? n.second : n.first;
  const Ref<RigidBody>& selfBody = toFirst ? n.bodyFirst : n.bodySecond;
  if (!self || !other) return;
  const std::uint8_t handler = n.kind == Notice::TriggerEntered ? kHandlesTriggerEnter
                               : n.kind == Notice::TriggerLeft  ? kHandlesTriggerExit
                                                                : kHandlesCollisionEnter;
  Ref<SceneObject> targets[2] = {Ref<SceneObject>(&self->sceneObject()), nullptr};
  if (selfBody && &selfBody->sceneObject() != &self->sceneObject())
    targets[1] = Ref<SceneObject>(&selfBody->sceneObject());
  Collision* collision = nullptr;  // made for the first component that takes it
  bool otherGone = false;
  for (const Ref<SceneObject>& target : targets) {
    if (!target || otherGone) continue;
    // The components that take this notice, as they are now: handlers may add or remove some.
    const std::size_t begin = listeners.size();
    for (const auto& c : target->components())
      if (c->typeInfo().handledNotices & handler) listeners.emplace_back(c.get());
    const std::size_t end = listeners.size();
    for (std::size_t i = begin; i < end && !otherGone; ++i) {
      Component* c = listeners[i].get();
      Collider* o = other.get();
      otherGone = !o;
      if (!c || !o) continue;
      switch (n.kind) {
        case Notice::TriggerEntered: c->onTriggerEnter(*o); break;
        case Notice::TriggerLeft: c->onTriggerExit(*o); break;
        case Notice::CollisionBegan:
          if (!collision) collision = &collisionFor(n, list, toFirst);
          c->onCollisionEnter(*collision);
          break;
      }
    }
    listeners.resize(begin);
  }
  if (collision) {
    // Back to the pool, holding nothing.
    collision->collider = nullptr;
    collision->sceneObject = nullptr;
    collision->rigidBody = nullptr;
    --collisionsInUse;
  }
}

}  // namespace engine
