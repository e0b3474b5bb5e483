/*
 * Runs the physics world: colliders and bodies join and leave through records, and changes are
 * only flagged until prepare carries them out, before a step or a query. A step takes over moved
 * transforms, prepares, lets Bullet simulate, writes poses back, then finds trigger overlaps and
 * delivers notices. Solids live in Bullet's world and in the engine's own trees, triggers in the
 * trees alone. Each component stores the index of its record, which has to be corrected whenever a
 * record moves.
 */
#include "engine/physics/PhysicsWorld.h"

#include <cstdint>
#include <string>
#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/reflect/Value.h"

namespace engine {

using namespace physics_detail;

// Makes the world on first use and hooks its step into the engine at the same time. The lambda
// holds a plain pointer, so it may be called only while `physics_` keeps that world.
PhysicsWorld& Engine::physics() {
  if (!physics_) {
    physics_ = std::make_shared<PhysicsWorld>();
    physics_->setLayerCollisions(buildList_.layerCollisions());
    PhysicsWorld* world = physics_.get();
    physicsStep = [world](float dt) { world->step(dt); };
  }
  return *physics_;
}

namespace {

// The table is symmetric: static and kinematic solids meet only dynamic ones, and dynamic ones
// meet all three groups. Group 0, a body without solid colliders, meets nothing.
int maskOf(int group) {
  switch (group) {
    case kStaticSolid: return kDynamicSolid;
    case kDynamicSolid: return kStaticSolid | kDynamicSolid | kKinematicSolid;
    case kKinematicSolid: return kDynamicSolid;
    default: return 0;
  }
}

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& self) : self(self) {
  world.setGravity(toBullet(gravity));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // These callbacks are global to Bullet, not tied to one world.
  gContactStartedCallback = &Impl::contactStarted;
  gContactEndedCallback = &Impl::contactEnded;
  // Static colliders only get new boxes when they move.
  world.setForceUpdateAllAabbs(false);
}

// Objects leave Bullet's world before the records that own them go. Components may outlive the
// world, so their pointers and slots are reset.
PhysicsWorld::Impl::~Impl() {
  for (ColliderRecord& r : colliders) {
    if (r.own) removeFromWorld(*r.own);
    r.collider->world_ = nullptr;
    r.collider->physicsSlot_ = SIZE_MAX;
  }
  for (BodyRecord& b : bodies) {
    removeFromWorld(*b.proxy);
    b.body->world_ = nullptr;
    b.body->bullet_ = nullptr;
    b.body->physicsSlot_ = SIZE_MAX;
  }
}

void PhysicsWorld::Impl::addToWorld(Proxy& p) {
  if (p.inWorld) return;
  // Worked out afresh at each joining from the recorded layers, so a change of layer takes effect
  // only when the proxy leaves and joins again.
  p.layers = LayerMask();
  for (const Collider* c : p.colliders) p.layers.value |= LayerMask::of(recordOf(*c).layer).value;
  p.meets = layerCollisions.meetsAny(p.layers);
  if (auto* rigid = btRigidBody::upcast(p.object.get()))
    world.addRigidBody(rigid, p.group, maskOf(p.group));
  else if (!p.trigger)
    world.addCollisionObject(p.object.get(), p.group, maskOf(p.group));
  // A body without solid colliders meets nothing: only its triggers are leaves.
  if (p.trigger || p.group != 0) p.leaf = treeOf(p).insert(boxOf(*p.object), &p);
  p.inWorld = true;
}

// treeOf has to name the tree the leaf was put into, so whatever it goes by may change only while
// the proxy is out of the world.
void PhysicsWorld::Impl::removeFromWorld(Proxy& p) {
  if (!p.inWorld) return;
  if (!p.trigger) world.removeCollisionObject(p.object.get());
  if (p.leaf) treeOf(p).remove(p.leaf);
  p.leaf = nullptr;
  p.inWorld = false;
}

// Needed after each move made outside the simulation, because Bullet was told not to update all
// boxes itself. A proxy outside the world gets its box on joining.
void PhysicsWorld::Impl::refreshBox(Proxy& p) {
  if (!p.inWorld) return;
  if (!p.trigger) world.updateSingleAabb(p.object.get());
  refreshLeaf(p);
}

void PhysicsWorld::Impl::refreshLeaf(Proxy& p) {
  if (!p.leaf) return;
  // A box that still holds the proxy stays: its leaf is left where it is in the tree.
  btDbvtVolume box = boxOf(*p.object);
  treeOf(p).update(p.leaf, box, btScalar(0));
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(Vector3 gravity) {
  // A refused value leaves the old gravity in force.
  if (!isFinite(gravity)) {
    Log::error("gravity " + formatValue(Value(gravity)) + " refused, it must be finite");
    return;
  }
  Impl& w = *impl_;
  w.gravity = gravity;
  w.world.setGravity(toBullet(gravity));
  for (BodyRecord& b : w.bodies) w.applyGravity(b);
}

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  w.syncFromTransforms();
  prepare();
  // Saved before the solver changes the velocities, so that contacts can be told with the speed
  // before the impact.
  for (BodyRecord& b : w.bodies) b.impactVelocity = fromBullet(b.rigid().getLinearVelocity());
  // With zero substeps Bullet advances once by exactly `dt`, without splitting or interpolating.
  w.world.stepSimulation(dt, 0);
  w.writeBack();
  // Makes the shape forms cached for the last step stale; it has to happen before the overlap pass
  // asks formsOf for them.
  ++w.stepCount;
  w.findTriggerOverlaps();
  w.gatherContacts();
  // Comes last, when poses, overlaps and contacts of this step are settled.
  w.deliverNotices();
}

const LayerCollisions& PhysicsWorld::layerCollisions() const { return impl_->layerCollisions; }

void PhysicsWorld::setLayerCollisions(const LayerCollisions& layers) {
  Impl& w = *impl_;
  w.layerCollisions = layers;
  // Everything joins again, so that no pair cache keeps a pair that no longer meets.
  const auto rejoin = [&w](Proxy& p) {
    // A proxy not yet in the world needs nothing: it reads the new table on joining.
    if (!p.inWorld) return;
    w.removeFromWorld(p);
    w.addToWorld(p);
  };
  for (ColliderRecord& r : w.colliders)
    if (r.own) rejoin(*r.own);
  for (BodyRecord& b : w.bodies) rejoin(*b.proxy);
}

std::size_t PhysicsWorld::triggerOverlapCount() const { return impl_->overlapCount; }

// The passes build on each other: placing may ask for a new shape or a build, and a body can be
// built only when its colliders have their shapes. Costs one test when nothing is pending.
void PhysicsWorld::prepare() {
  Impl& w = *impl_;
  if (!w.pending) return;
  for (ColliderRecord& r : w.colliders)
    if (r.needsPlacement) w.resolvePlacement(r);
  for (ColliderRecord& r : w.colliders)
    if (r.placed && r.needsShape) w.reshape(r);
  for (BodyRecord& b : w.bodies)
    if (b.needsBuild) w.build(b);
  w.pending = false;
}

// ---- joining and leaving

void PhysicsWorld::add(Collider& collider) {
  Impl& w = *impl_;
  // Given once and kept when the collider leaves and returns, unlike the serial, which changes
  // each time.
  if (collider.order_ == 0) collider.order_ = ++w.nextOrder;
  collider.serial_ = ++w.nextSerial;
  collider.world_ = this;
  collider.physicsSlot_ = w.colliders.size();
  w.colliders.emplace_back().collider = &collider;
  w.pending = true;
}

void PhysicsWorld::remove(Collider& collider) {
  Impl& w = *impl_;
  const std::size_t slot = collider.physicsSlot_;
  // Has to come first, since it finds its data through the record.
  w.unplace(w.colliders[slot]);
  collider.serial_ = ++w.nextSerial;
  collider.world_ = nullptr;
  collider.physicsSlot_ = SIZE_MAX;
  // The last record fills the gap: of five, removing slot 1 moves record 4 there and sets its
  // collider's slot to 1. References to records do not survive this.
  if (slot + 1 != w.colliders.size()) {
    w.colliders[slot] = std::move(w.colliders.back());
    w.colliders[slot].collider->physicsSlot_ = slot;
  }
  w.colliders.pop_back();
}

void PhysicsWorld::changed(Collider& collider) {
  Impl& w = *impl_;
  ColliderRecord& r = w.recordOf(collider);
  // The new shape also makes the collider leave and rejoin the world, even if its placement turns
  // out the same.
  r.needsShape = true;
  r.needsPlacement = true;
  w.pending = true;
}

void PhysicsWorld::add(RigidBody& body) {
  Impl& w = *impl_;
  for (const auto& c : body.sceneObject().components())
    if (auto* other = dynamic_cast<RigidBody*>(c.get()); other && other->world_ == this) {
      Log::error("RigidBody on \"" + body.sceneObject().path() +
                 "\": the object already has a rigid body, this one is ignored");
      return;
    }
  BodyRecord b;
  b.body = &body;
  // On the heap, so its address holds while body records move within their vector; Bullet's user
  // pointer and the tree leaves refer to it.
  b.proxy = std::make_unique<Proxy>();
  b.proxy->world = this;
  b.proxy->id = ++w.nextProxyId;
  b.proxy->body = &body;
  auto rigid =
      std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(body.mass(), nullptr, &w.placeholder));
  rigid->setUserPointer(b.proxy.get());
  // Bodies never sleep: a resting body still meets what moves into it.
  rigid->forceActivationState(DISABLE_DEACTIVATION);
  rigid->setLinearVelocity(toBullet(body.velocity_));
  rigid->setAngularVelocity(toBullet(body.angularVelocity_));
  const Transform& t = body.transform();
  b.position = t.position();
  b.rotation = t.rotation();
  if (!isFinite(b.position) || !isFinite(b.rotation)) {
    Log::error("RigidBody on \"" + body.sceneObject().path() + "\": placement " + formatValue(Value(b.position)) +
               " refused, it must be finite; the body starts at the origin");
    b.position = Vector3();
    b.rotation = Quaternion();
    b.badPlacementReported = true;
  }
  // A borrowed pointer; the proxy owns the rigid body from the next line on.
  body.bullet_ = rigid.get();
  b.proxy->object = std::move(rigid);
  body.world_ = this;
  body.physicsSlot_ = w.bodies.size();
  w.bodies.push_back(std::move(b));
  w.pending = true;
  // Colliders at and below the body's object may belong to it now.
  for (Collider* c : body.sceneObject().getComponentsInChildren<Collider>(true))
    if (c->world_ == this) w.recordOf(*c).needsPlacement = true;
}

void PhysicsWorld::remove(RigidBody& body) {
  Impl& w = *impl_;
  const std::size_t slot = body.physicsSlot_;
  {
    BodyRecord& b = w.bodies[slot];
    btRigidBody& rigid = b.rigid();
    // Kept in the component, so that a body added again starts with the velocity it had.
    body.velocity_ = fromBullet(rigid.getLinearVelocity());
    body.angularVelocity_ = fromBullet(rigid.getAngularVelocity());
    w.removeFromWorld(*b.proxy);
    // The rigid body must stop pointing to the compound before that is freed.
    rigid.setCollisionShape(&w.placeholder);
    b.compound.reset();
    // Its colliders find their place again: on a body further up, or static.
    w.releaseColliders(b);
  }
  w.pending = true;
  body.bullet_ = nullptr;
  body.world_ = nullptr;
  body.physicsSlot_ = SIZE_MAX;
  // As with colliders, the last record takes the free slot; the scope above ends first because its
  // reference would then name another body.
  if (slot + 1 != w.bodies.size()) {
    w.bodies[slot] = std::move(w.bodies.back());
    w.bodies[slot].body->physicsSlot_ = slot;
  }
  w.bodies.pop_back();
}

void PhysicsWorld::changed(RigidBody& body) {
  Impl& w = *impl_;
  // Only flagged, so several changes before the next step or query cost one build.
  w.recordOf(body).needsBuild = true;
  w.pending = true;
}

}  // namespace engine
