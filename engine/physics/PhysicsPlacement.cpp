// Placement sync: where colliders and bodies are, between the transforms and Bullet.
#include <string>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

using namespace physics_detail;

namespace {

// Walks from the object up to the root. Below `ancestor` it composes position and rotation; from
// `ancestor` upwards only scale counts, since the body's own pose covers the rest. With a null
// `ancestor` nothing is beyond, so the result is in world space. Example: an object at local (1,
// 0, 0) under a body's object of scale 2 ends at (2, 0, 0), unrotated by the body.
Placement placementOf(const SceneObject& object, const SceneObject* ancestor) {
  Placement p;
  Vector3 ancestorScale(1, 1, 1);
  bool beyond = false;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    const Transform& t = o->transform();
    beyond = beyond || o == ancestor;
    if (beyond) {
      ancestorScale = Vector3::scale(t.localScale(), ancestorScale);
    } else {
      p.position = t.localPosition() + t.localRotation() * Vector3::scale(t.localScale(), p.position);
      p.rotation = t.localRotation() * p.rotation;
    }
    p.scale = Vector3::scale(t.localScale(), p.scale);
    // Folds the chain of parent pointers into one number, so that syncFromTransforms notices a new
    // parent at any height by a single comparison.
    p.lineage = p.lineage * 1000003u ^ reinterpret_cast<std::uintptr_t>(o->parent());
  }
  // The body's Bullet frame carries no scale, so the offset has to contain it.
  if (ancestor) p.position = Vector3::scale(ancestorScale, p.position);
  return p;
}

}  // namespace

// ---- Bullet objects following their placements

void PhysicsWorld::Impl::positionOwn(ColliderRecord& r) {
  btCollisionObject& o = *r.own->object;
  if (r.owner) {
    const BodyRecord& b = recordOf(*r.owner);
    // Bullet's body frame sits at the centre of mass, not at the object. With the centre at (0, 1,
    // 0), a shape frame at (0, 3, 0) becomes (0, 2, 0) here. followBody uses the stored result
    // again.
    r.inBody = shiftBy(-b.centerOfMass) * shapeFrame(r);
    o.setWorldTransform(b.rigid().getWorldTransform() * r.inBody);
  } else {
    o.setWorldTransform(shapeFrame(r));
  }
  refreshBox(*r.own);
}

// Only triggers need this: a body's solid colliders have no collision object of their own. It
// relies on `inBody` as positionOwn left it.
void PhysicsWorld::Impl::followBody(BodyRecord& b) {
  for (Collider* c : b.triggers) {
    const ColliderRecord& r = recordOf(*c);
    r.own->object->setWorldTransform(b.rigid().getWorldTransform() * r.inBody);
    refreshBox(*r.own);
  }
}

void PhysicsWorld::Impl::teleport(BodyRecord& b) {
  btRigidBody& rigid = b.rigid();
  const btTransform pose = frameOf(b.position, b.rotation) * shiftBy(b.centerOfMass);
  // A kinematic body keeps its previous frame, from which Bullet works out how fast it moved.
  if (rigid.isKinematicObject())
    rigid.setWorldTransform(pose);
  else
    rigid.setCenterOfMassTransform(pose);
  // Both calls read the pose set above, so they have to come after it.
  refreshBox(*b.proxy);
  followBody(b);
}

// ---- placing colliders

RigidBody* PhysicsWorld::Impl::ownerOf(const Collider& c) const {
  // The nearest body wins, beginning with the collider's own object. Bodies that are not in this
  // world are passed over, which is how colliders of a removed body find one further up.
  for (const SceneObject* o = &c.sceneObject(); o; o = o->parent())
    for (const auto& component : o->components())
      if (auto* body = dynamic_cast<RigidBody*>(component.get()); body && body->world_ == &self) return body;
  return nullptr;
}

// Reports a bad placement once; the flag is cleared by the next finite one, so a lasting fault
// does not fill the log at every step.
bool PhysicsWorld::Impl::acceptable(ColliderRecord& r, const Placement& p) {
  if (p.finite()) {
    r.badPlacementReported = false;
    return true;
  }
  if (!r.badPlacementReported) {
    const Collider& c = *r.collider;
    Log::error(c.typeInfo().name + " on \"" + c.sceneObject().path() + "\": placement " +
               formatValue(Value(p.position)) + " refused, its position, rotation and scale must be finite; " +
               (r.placed ? "the collider stays where it was" : "the collider takes no part until they are"));
  }
  r.badPlacementReported = true;
  return false;
}

// Undoes place for either form. A placed collider without `own` is a solid part of a body, so
// `r.owner` is set in that branch and must be read before it is cleared.
void PhysicsWorld::Impl::unplace(ColliderRecord& r) {
  if (!r.placed) return;
  Collider& c = *r.collider;
  if (r.own) {
    removeFromWorld(*r.own);
    r.own.reset();
    if (r.owner) std::erase(recordOf(*r.owner).triggers, &c);
  } else {
    BodyRecord& b = recordOf(*r.owner);
    detachShape(b);
    std::erase(b.proxy->colliders, &c);
  }
  r.placed = false;
  r.owner = nullptr;
  // settleOverlaps compares serials, so a new one tells this stay in the world from the one
  // before.
  c.serial_ = ++nextSerial;
}

// Expects an unplaced record and a finite placement. A solid collider of a body only joins the
// body's list and waits for its build; triggers and static colliders get a proxy and a collision
// object of their own.
void PhysicsWorld::Impl::place(ColliderRecord& r, RigidBody* owner, const Placement& p) {
  Collider& c = *r.collider;
  const bool trigger = c.isTrigger();
  r.layer = c.sceneObject().layer();
  r.owner = owner;
  r.placement = p;
  r.placedAsTrigger = trigger;
  // A shape kept from an earlier placement serves again. Clearing the flag stops prepare's next
  // pass from making it twice.
  if (!r.shape || r.needsShape) {
    r.shape = c.makeShape(p.scale);
    r.needsShape = false;
  }
  r.placed = true;
  if (owner && !trigger) {
    BodyRecord& b = recordOf(*owner);
    b.proxy->colliders.push_back(&c);
    b.needsBuild = true;
    return;
  }
  r.own = std::make_unique<Proxy>();
  Proxy& own = *r.own;
  own.world = &self;
  own.id = ++nextProxyId;
  own.body = owner;
  own.trigger = trigger;
  own.colliders = {&c};
  own.object = std::make_unique<btCollisionObject>();
  own.object->setUserPointer(&own);
  own.object->setCollisionShape(r.shape.get());
  if (!trigger) {
    own.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Static objects rest: Bullet looks at them only with a moving partner.
    own.object->forceActivationState(ISLAND_SLEEPING);
    own.group = kStaticSolid;
  }
  if (owner) recordOf(*owner).triggers.push_back(&c);
  // Position first: addToWorld takes the box from the object's pose.
  positionOwn(r);
  addToWorld(own);
}

// For a placed collider whose owner and kind stay the same. A new scale is only noted, because
// reshape makes the shape and positions the object later; a solid part of a body needs the whole
// body built again.
void PhysicsWorld::Impl::move(ColliderRecord& r, const Placement& p) {
  if (p.sameAs(r.placement) || !acceptable(r, p)) return;
  const bool rescaled = !(p.scale == r.placement.scale);
  r.placement = p;
  if (rescaled) {
    r.needsShape = true;
    pending = true;
  } else if (r.own) {
    positionOwn(r);
  } else {
    recordOf(*r.owner).needsBuild = true;
    pending = true;
  }
}

void PhysicsWorld::Impl::resolvePlacement(ColliderRecord& r) {
  r.needsPlacement = false;
  const Collider& c = *r.collider;
  // After a layer change the record needs the new layer before reshape, whose addToWorld works out
  // the proxy's mask from it.
  r.layer = c.sceneObject().layer();
  RigidBody* owner = ownerOf(c);
  const Placement p = placementOf(c.sceneObject(), owner ? &owner->sceneObject() : nullptr);
  // This path keeps proxy and serial, so known overlaps continue without new notices.
  if (r.placed && owner == r.owner && c.isTrigger() == r.placedAsTrigger) {
    move(r, p);
    return;
  }
  unplace(r);
  if (acceptable(r, p)) place(r, owner, p);
}

void PhysicsWorld::Impl::reshape(ColliderRecord& r) {
  r.needsShape = false;
  std::unique_ptr<btCollisionShape> shape = r.collider->makeShape(r.placement.scale);
  if (r.own) {
    // Bullet keeps pair data made for the old shape, so the object leaves the world before the
    // swap. The old shape is freed only once the object points to the new one.
    removeFromWorld(*r.own);
    r.own->object->setCollisionShape(shape.get());
    r.shape = std::move(shape);
    positionOwn(r);
    addToWorld(*r.own);
  } else {
    detachShape(recordOf(*r.owner));
    r.shape = std::move(shape);
  }
}

// Leaves both lists as they are, because remove drops the body record straight afterwards. Shapes
// stay in their records for the next placement.
void PhysicsWorld::Impl::releaseColliders(BodyRecord& b) {
  for (Collider* c : b.proxy->colliders) {
    ColliderRecord& r = recordOf(*c);
    r.placed = false;
    r.owner = nullptr;
    r.needsPlacement = true;
    c->serial_ = ++nextSerial;
  }
  for (Collider* c : b.triggers) {
    ColliderRecord& r = recordOf(*c);
    removeFromWorld(*r.own);
    r.own.reset();
    r.placed = false;
    r.owner = nullptr;
    r.needsPlacement = true;
    c->serial_ = ++nextSerial;
  }
}

// ---- around the Bullet step

void PhysicsWorld::Impl::syncFromTransforms() {
  for (BodyRecord& b : bodies) {
    const Transform& t = b.body->transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    // These are the values last taken over or written back, so only a move made outside the
    // simulation gets past this line.
    if (p == b.position && q == b.rotation) continue;
    if (!isFinite(p) || !isFinite(q)) {
      if (!b.badPlacementReported)
        Log::error("RigidBody on \"" + b.body->sceneObject().path() + "\": placement " + formatValue(Value(p)) +
                   " refused, it must be finite; the body stays where it was");
      b.badPlacementReported = true;
      continue;
    }
    b.badPlacementReported = false;
    b.position = p;
    b.rotation = q;
    if (!b.needsBuild) teleport(b);
  }
  for (ColliderRecord& r : colliders) {
    if (!r.placed) {
      // Also tries again, at each step, a collider whose placement was refused.
      r.needsPlacement = true;
      pending = true;
      continue;
    }
    // A collider whose object changed layer joins again with its new layer.
    if (r.layer != r.collider->sceneObject().layer()) self.changed(*r.collider);
    const Placement p = placementOf(r.collider->sceneObject(), r.owner ? &r.owner->sceneObject() : nullptr);
    // Under a new parent the owner may differ, and only resolvePlacement searches for it.
    if (p.lineage != r.placement.lineage) {
      r.needsPlacement = true;
      pending = true;
    } else {
      move(r, p);
    }
  }
}

void PhysicsWorld::Impl::writeBack() {
  for (BodyRecord& b : bodies) {
    if (!b.proxy->inWorld) continue;
    btRigidBody& rigid = b.rigid();
    if (rigid.isKinematicObject()) {
      // A kinematic body is led by its transform, so nothing is written back. Bullet derives its
      // velocity during the step, hence the reading afterwards.
      b.impactVelocity = fromBullet(rigid.getLinearVelocity());
      continue;
    }
    const btTransform& pose = rigid.getWorldTransform();
    const Quaternion q = fromBullet(pose.getRotation());
    Transform& t = b.body->transform();
    // Takes the centre of mass out again: with it at (0, 1, 0) and no rotation, a Bullet origin of
    // (0, 5, 0) puts the object at (0, 4, 0).
    t.setPositionAndRotation(fromBullet(pose.getOrigin()) - q * b.centerOfMass, q);
    // Read back from the transform, so that rounding on the way does not look like a move at the
    // next sync.
    b.position = t.position();
    b.rotation = t.rotation();
    followBody(b);
  }
}

}  // namespace engine
