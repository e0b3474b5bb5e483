#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

PhysicsWorld& Engine::physics() {
  if (!physics_) {
    physics_ = std::make_shared<PhysicsWorld>();
    PhysicsWorld* world = physics_.get();
    physicsStep = [world](float dt) { world->step(dt); };
  }
  return *physics_;
}

namespace {

// Which kinds of Bullet objects may meet. Pairs that could neither push nor give
// a notice (static with static, a kinematic solid with a static or kinematic
// solid) are never looked at.
constexpr int kStaticSolid = 1;
constexpr int kStaticTrigger = 2;
constexpr int kDynamicSolid = 4;
constexpr int kKinematicSolid = 8;
constexpr int kBodyTrigger = 16;
constexpr int kOnBody = kDynamicSolid | kKinematicSolid | kBodyTrigger;

int maskOf(int group) {
  switch (group) {
    case kStaticSolid: return kDynamicSolid | kBodyTrigger;
    case kStaticTrigger: return kOnBody;
    case kDynamicSolid: return kStaticSolid | kStaticTrigger | kOnBody;
    case kKinematicSolid: return kStaticTrigger | kDynamicSolid | kBodyTrigger;
    case kBodyTrigger: return kStaticSolid | kStaticTrigger | kOnBody;
    default: return 0;
  }
}

bool isFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isFinite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

btTransform frameOf(Vector3 position, Quaternion rotation) {
  return btTransform(toBullet(rotation), toBullet(position));
}
btTransform shiftBy(Vector3 offset) { return btTransform(btQuaternion::getIdentity(), toBullet(offset)); }

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

// One Bullet object and the colliders it carries: a static collider, a trigger
// following its body, or a body's solid colliders (child i of a compound shape
// is colliders[i]).
struct Proxy {
  std::uint32_t id = 0;
  RigidBody* body = nullptr;
  bool trigger = false;
  std::vector<Collider*> colliders;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a body's solid colliders
  int group = 0;
  bool inWorld = false;

  Collider* colliderAt(int child) const {
    return child >= 0 && static_cast<std::size_t>(child) < colliders.size() ? colliders[child] : colliders.front();
  }
};

Proxy* proxyOf(const btCollisionObject* o) { return static_cast<Proxy*>(o->getUserPointer()); }
Proxy* proxyOf(const btBroadphaseProxy* p) { return proxyOf(static_cast<const btCollisionObject*>(p->m_clientObject)); }

// Where an object is relative to an ancestor (nullptr: the world), in the
// ancestor's unscaled frame, worked out from local values alone: unchanged local
// values give identical results, so any difference is a real move.
struct Placement {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale{1, 1, 1};   // the object's world scale
  std::uintptr_t lineage = 0;  // its chain of ancestors, to notice reparenting

  bool sameAs(const Placement& o) const {
    return position == o.position && rotation == o.rotation && scale == o.scale && lineage == o.lineage;
  }
  bool finite() const { return isFinite(position) && isFinite(rotation) && isFinite(scale); }
};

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
    p.lineage = p.lineage * 1000003u ^ reinterpret_cast<std::uintptr_t>(o->parent());
  }
  if (ancestor) p.position = Vector3::scale(ancestorScale, p.position);
  return p;
}

struct ColliderRecord {
  Collider* collider = nullptr;
  RigidBody* owner = nullptr;  // the body it belongs to while placed
  bool placed = false;
  bool placedAsTrigger = false;
  bool needsPlacement = true;  // its body and trigger flag are to be worked out again
  bool needsShape = true;
  bool badPlacementReported = false;
  Placement placement;  // relative to the owner's object, or to the world
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<Proxy> own;                          // a static collider's, or a trigger following its body
  btTransform inBody = btTransform::getIdentity();  // the shape's frame in its body's Bullet frame
};

struct BodyRecord {
  RigidBody* body = nullptr;
  std::unique_ptr<Proxy> proxy;  // its solid colliders, on the btRigidBody
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> triggers;  // its trigger colliders, each on a Bullet object of its own
  Vector3 centerOfMass;             // in the object's unscaled frame: the Bullet frame's origin
  Vector3 position;                 // the object's placement as last read or written
  Quaternion rotation;
  Vector3 impactVelocity;  // linear velocity with which contacts of this step began
  bool needsBuild = true;
  bool badPlacementReported = false;

  btRigidBody& rigid() const { return static_cast<btRigidBody&>(*proxy->object); }
};

struct Contact {
  std::uint32_t seen = 0;  // the last step it was met in
  bool trigger = false;
  Ref<Collider> a;
  Ref<Collider> b;
  std::uint32_t serialA = 0;
  std::uint32_t serialB = 0;
};

struct Notice {
  enum Kind { TriggerEntered, TriggerLeft, CollisionBegan };
  Kind kind;
  // `first` is the collider that took part first.
  Ref<Collider> first;
  Ref<Collider> second;
  std::uint32_t serialFirst;
  std::uint32_t serialSecond;
  std::uint32_t orderFirst;
  std::uint32_t orderSecond;
  Ref<RigidBody> bodyFirst;
  Ref<RigidBody> bodySecond;
  Vector3 relativeVelocity;                  // the second's relative to the first's
  std::vector<Collision::Contact> contacts;  // normals toward the first
};

}  // namespace

struct PhysicsWorld::Impl {
  // A body's own colliders never meet each other.
  struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
      if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask)) return false;
      if (!(b->m_collisionFilterGroup & a->m_collisionFilterMask)) return false;
      if (!(a->m_collisionFilterGroup & kOnBody) || !(b->m_collisionFilterGroup & kOnBody)) return true;
      return proxyOf(a)->body != proxyOf(b)->body;
    }
  };

  // Collects the colliders that a ray enters, from the broadphase's candidates.
  struct RayQuery : btBroadphaseRayCallback {
    struct Hit {
      Collider* collider;
      RigidBody* body;
      float distance;
      btVector3 point;
      btVector3 normal;
    };

    RayQuery(const Impl& world, LayerMask layers, std::vector<Hit>* all) : world(world), layers(layers), all(all) {}

    bool process(const btBroadphaseProxy* candidate) override {
      const auto* object = static_cast<const btCollisionObject*>(candidate->m_clientObject);
      for (Collider* c : proxyOf(object)->colliders) {
        if (!layers.contains(c->sceneObject().layer())) continue;
        const ColliderRecord& r = world.colliders[c->physicsSlot_];
        const btTransform frame = r.own ? object->getWorldTransform() : object->getWorldTransform() * r.inBody;
        const btMatrix3x3 toLocal = frame.getBasis().transpose();
        float distance = 0;
        Vector3 normal;
        if (!c->raycastShape(fromBullet(frame.invXform(from)), fromBullet(toLocal * direction), r.placement.scale,
                             distance, normal) ||
            distance > length)
          continue;
        const Hit hit{c, r.owner, distance, from + direction * distance, frame.getBasis() * toBullet(normal)};
        if (all) {
          all->push_back(hit);
        } else if (!found || distance < best.distance ||
                   (distance == best.distance && c->order_ < best.collider->order_)) {
          best = hit;
          found = true;
        }
      }
      return true;
    }

    const Impl& world;
    LayerMask layers;
    std::vector<Hit>* all;
    btVector3 from;
    btVector3 direction;
    float length = 0;
    Hit best{};
    bool found = false;
  };

  explicit Impl(PhysicsWorld& self) : self(self) {
    world.setGravity(toBullet(gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders only get new boxes when they move.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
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

  ColliderRecord& recordOf(const Collider& c) { return colliders[c.physicsSlot_]; }
  BodyRecord& recordOf(const RigidBody& b) { return bodies[b.physicsSlot_]; }

  // ---- Bullet objects

  void addToWorld(Proxy& p) {
    if (p.inWorld) return;
    if (auto* rigid = btRigidBody::upcast(p.object.get()))
      world.addRigidBody(rigid, p.group, maskOf(p.group));
    else
      world.addCollisionObject(p.object.get(), p.group, maskOf(p.group));
    p.inWorld = true;
  }

  void removeFromWorld(Proxy& p) {
    if (!p.inWorld) return;
    world.removeCollisionObject(p.object.get());
    p.inWorld = false;
  }

  void refreshBox(btCollisionObject& o) {
    if (o.getBroadphaseHandle()) world.updateSingleAabb(&o);
  }

  // Takes a body out of Bullet until its next build, so that Bullet keeps no collider shape it holds.
  void detachShape(BodyRecord& b) {
    removeFromWorld(*b.proxy);
    b.rigid().setCollisionShape(&placeholder);
    b.compound.reset();
    b.needsBuild = true;
    pending = true;
  }

  static btTransform shapeFrame(const ColliderRecord& r) {
    return frameOf(r.placement.position, r.placement.rotation) *
           shiftBy(Vector3::scale(r.collider->center_, r.placement.scale));
  }

  // Puts a collider's own Bullet object where its placement (and its body) say.
  void positionOwn(ColliderRecord& r) {
    btCollisionObject& o = *r.own->object;
    if (r.owner) {
      const BodyRecord& b = recordOf(*r.owner);
      r.inBody = shiftBy(-b.centerOfMass) * shapeFrame(r);
      o.setWorldTransform(b.rigid().getWorldTransform() * r.inBody);
    } else {
      o.setWorldTransform(shapeFrame(r));
    }
    refreshBox(o);
  }

  void followBody(BodyRecord& b) {
    for (Collider* c : b.triggers) {
      const ColliderRecord& r = recordOf(*c);
      btCollisionObject& o = *r.own->object;
      o.setWorldTransform(b.rigid().getWorldTransform() * r.inBody);
      refreshBox(o);
    }
  }

  // ---- placing colliders

  RigidBody* ownerOf(const Collider& c) const {
    for (const SceneObject* o = &c.sceneObject(); o; o = o->parent())
      for (const auto& component : o->components())
        if (auto* body = dynamic_cast<RigidBody*>(component.get()); body && body->world_ == &self) return body;
    return nullptr;
  }

  bool acceptable(ColliderRecord& r, const Placement& p) {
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

  void unplace(ColliderRecord& r) {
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
    c.serial_ = ++nextSerial;
  }

  void place(ColliderRecord& r, RigidBody* owner, const Placement& p) {
    Collider& c = *r.collider;
    r.owner = owner;
    r.placement = p;
    r.placedAsTrigger = c.isTrigger_;
    if (!r.shape || r.needsShape) {
      r.shape = c.makeShape(p.scale);
      r.needsShape = false;
    }
    r.placed = true;
    if (owner && !c.isTrigger_) {
      BodyRecord& b = recordOf(*owner);
      b.proxy->colliders.push_back(&c);
      b.needsBuild = true;
      return;
    }
    r.own = std::make_unique<Proxy>();
    Proxy& own = *r.own;
    own.id = ++nextProxyId;
    own.body = owner;
    own.trigger = c.isTrigger_;
    own.colliders = {&c};
    own.object = std::make_unique<btCollisionObject>();
    own.object->setUserPointer(&own);
    own.object->setCollisionShape(r.shape.get());
    int flags = owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    own.object->setCollisionFlags(flags);
    // Static objects rest: Bullet looks at them only with a moving partner.
    own.object->forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    own.group = owner ? kBodyTrigger : c.isTrigger_ ? kStaticTrigger : kStaticSolid;
    if (owner) recordOf(*owner).triggers.push_back(&c);
    positionOwn(r);
    addToWorld(own);
  }

  // A placed collider whose body and trigger flag stay: follows a new placement.
  void move(ColliderRecord& r, const Placement& p) {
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

  void resolvePlacement(ColliderRecord& r) {
    r.needsPlacement = false;
    const Collider& c = *r.collider;
    RigidBody* owner = ownerOf(c);
    const Placement p = placementOf(c.sceneObject(), owner ? &owner->sceneObject() : nullptr);
    if (r.placed && owner == r.owner && c.isTrigger_ == r.placedAsTrigger) {
      move(r, p);
      return;
    }
    unplace(r);
    if (acceptable(r, p)) place(r, owner, p);
  }

  void reshape(ColliderRecord& r) {
    r.needsShape = false;
    std::unique_ptr<btCollisionShape> shape = r.collider->makeShape(r.placement.scale);
    if (r.own) {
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

  // ---- building bodies

  static Vector3 centreOf(const ColliderRecord& r) {
    return r.placement.position + r.placement.rotation * Vector3::scale(r.collider->center_, r.placement.scale);
  }

  // A body's shape, mass, centre of mass and inertia from its solid colliders.
  void build(BodyRecord& b) {
    b.needsBuild = false;
    RigidBody& body = *b.body;
    btRigidBody& rigid = b.rigid();
    removeFromWorld(*b.proxy);
    rigid.setCollisionShape(&placeholder);
    b.compound.reset();

    const std::vector<Collider*>& members = b.proxy->colliders;
    const float mass = body.mass_.value;
    btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of radius 0.5 when nothing is solid
    btCollisionShape* shape = &placeholder;
    if (members.size() == 1 && recordOf(*members[0]).placement.rotation == Quaternion()) {
      ColliderRecord& r = recordOf(*members[0]);
      b.centerOfMass = centreOf(r);
      r.inBody.setIdentity();
      shape = r.shape.get();
      shape->calculateLocalInertia(mass, inertia);
    } else if (!members.empty()) {
      std::vector<float> volumes;
      float total = 0;
      Vector3 weighted;
      for (Collider* c : members) {
        const ColliderRecord& r = recordOf(*c);
        volumes.push_back(c->volume(r.placement.scale));
        weighted += centreOf(r) * volumes.back();
        total += volumes.back();
      }
      b.centerOfMass = total > 0 ? weighted / total : Vector3();
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(members.size()));
      btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
      for (std::size_t i = 0; i < members.size(); ++i) {
        ColliderRecord& r = recordOf(*members[i]);
        r.inBody = shiftBy(-b.centerOfMass) * shapeFrame(r);
        b.compound->addChildShape(r.inBody, r.shape.get());
        const float share = total > 0 ? mass * volumes[i] / total : mass / static_cast<float>(members.size());
        btVector3 own;
        r.shape->calculateLocalInertia(share, own);
        const btMatrix3x3& turn = r.inBody.getBasis();
        const btVector3& d = r.inBody.getOrigin();
        const btScalar d2 = d.length2();
        // The child's own inertia turned into the body frame, plus its offset from the centre of mass.
        tensor = tensor + turn.scaled(own) * turn.transpose() +
                 btMatrix3x3(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),  //
                             -d.y() * d.x(), d2 - d.y() * d.y(), -d.y() * d.z(),  //
                             -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z()) *
                     share;
      }
      inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
      shape = b.compound.get();
    } else {
      b.centerOfMass = Vector3();
    }
    body.centerOfMass_ = b.centerOfMass;
    rigid.setCollisionShape(shape);

    const bool kinematic = body.isKinematic_;
    const int dynamicFlags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) {
      rigid.setMassProps(0, btVector3(0, 0, 0));
      rigid.setCollisionFlags((rigid.getCollisionFlags() & ~dynamicFlags) | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
      rigid.setCollisionFlags(rigid.getCollisionFlags() & ~dynamicFlags);
      rigid.setMassProps(mass, inertia);
    }
    rigid.setAngularFactor(body.freezeRotation_ ? 0 : 1);
    if (body.freezeRotation_) rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    applyGravity(b);
    rigid.setCenterOfMassTransform(frameOf(b.position, b.rotation) * shiftBy(b.centerOfMass));

    b.proxy->group = members.empty() ? 0 : kinematic ? kKinematicSolid : kDynamicSolid;
    addToWorld(*b.proxy);
    for (Collider* c : b.triggers) positionOwn(recordOf(*c));
  }

  void applyGravity(BodyRecord& b) {
    const RigidBody& body = *b.body;
    b.rigid().setGravity(body.useGravity_ && !body.isKinematic_ ? toBullet(gravity) : btVector3(0, 0, 0));
  }

  // Places a body where its transform was put.
  void teleport(BodyRecord& b) {
    btRigidBody& rigid = b.rigid();
    const btTransform pose = frameOf(b.position, b.rotation) * shiftBy(b.centerOfMass);
    // A kinematic body keeps its previous frame, from which Bullet works out how fast it moved.
    if (rigid.isKinematicObject())
      rigid.setWorldTransform(pose);
    else
      rigid.setCenterOfMassTransform(pose);
    refreshBox(rigid);
    followBody(b);
  }

  // ---- the step

  void syncFromTransforms() {
    for (BodyRecord& b : bodies) {
      const Transform& t = b.body->transform();
      const Vector3 p = t.position();
      const Quaternion q = t.rotation();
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
        r.needsPlacement = true;
        pending = true;
        continue;
      }
      const Placement p = placementOf(r.collider->sceneObject(), r.owner ? &r.owner->sceneObject() : nullptr);
      if (p.lineage != r.placement.lineage) {
        r.needsPlacement = true;
        pending = true;
      } else {
        move(r, p);
      }
    }
  }

  void writeBack() {
    for (BodyRecord& b : bodies) {
      if (!b.proxy->inWorld) continue;
      btRigidBody& rigid = b.rigid();
      if (rigid.isKinematicObject()) {
        b.impactVelocity = fromBullet(rigid.getLinearVelocity());
        continue;
      }
      const btTransform& pose = rigid.getWorldTransform();
      const Quaternion q = fromBullet(pose.getRotation());
      Transform& t = b.body->transform();
      t.setPositionAndRotation(fromBullet(pose.getOrigin()) - q * b.centerOfMass, q);
      b.position = t.position();
      b.rotation = t.rotation();
      followBody(b);
    }
  }

  bool isLive(const Contact& c) const {
    return c.a && c.b && c.a->serial_ == c.serialA && c.b->serial_ == c.serialB;
  }
  bool isLive(const Notice& n) const {
    return n.first && n.second && n.first->serial_ == n.serialFirst && n.second->serial_ == n.serialSecond;
  }

  Vector3 impactVelocityOf(const Proxy& p) {
    return p.body && !p.trigger ? recordOf(*p.body).impactVelocity : Vector3();
  }

  void gatherContacts() {
    ++stepCount;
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
      // A new touch: a trigger is entered once the shapes overlap; a collision
      // begins at its first contact point, as Bullet starts pushing them apart.
      const bool trigger = a.trigger || b.trigger;
      int deepest = 0;
      for (int j = 1; j < points; ++j)
        if (m.getContactPoint(j).getDistance() < m.getContactPoint(deepest).getDistance()) deepest = j;
      const btManifoldPoint& point = m.getContactPoint(deepest);
      if (trigger && point.getDistance() > 0) {
        if (found != contacts.end()) contacts.erase(found);
        continue;
      }
      Collider* ca = a.colliderAt(point.m_index0);
      Collider* cb = b.colliderAt(point.m_index1);
      contacts[key] = {stepCount, trigger, Ref<Collider>(ca), Ref<Collider>(cb), ca->serial_, cb->serial_};

      const bool aFirst = ca->order_ < cb->order_;
      Notice n = notice(trigger ? Notice::TriggerEntered : Notice::CollisionBegan, aFirst ? ca : cb, aFirst ? cb : ca);
      if (!trigger) {
        const Vector3 va = impactVelocityOf(a);
        const Vector3 vb = impactVelocityOf(b);
        n.relativeVelocity = aFirst ? vb - va : va - vb;
        const float toFirst = aFirst ? 1.0f : -1.0f;
        for (int j = 0; j < points; ++j) {
          const btManifoldPoint& p = m.getContactPoint(j);
          n.contacts.push_back({fromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                                fromBullet(p.m_normalWorldOnB) * toFirst, p.getDistance()});
        }
      }
      notices.push_back(std::move(n));
    }
    // Pairs not met in this step have come apart.
    for (auto it = contacts.begin(); it != contacts.end();) {
      const Contact& c = it->second;
      if (c.seen == stepCount) {
        ++it;
        continue;
      }
      if (c.trigger && isLive(c)) {
        const bool aFirst = c.a->order_ < c.b->order_;
        notices.push_back(notice(Notice::TriggerLeft, aFirst ? c.a.get() : c.b.get(), aFirst ? c.b.get() : c.a.get()));
      }
      it = contacts.erase(it);
    }
    std::sort(notices.begin(), notices.end(), [](const Notice& x, const Notice& y) {
      if (x.kind != y.kind) return x.kind < y.kind;
      if (x.orderFirst != y.orderFirst) return x.orderFirst < y.orderFirst;
      return x.orderSecond < y.orderSecond;
    });
  }

  Notice notice(Notice::Kind kind, Collider* first, Collider* second) {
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
  void deliverNotices() {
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

  void deliver(const Notice& n, bool toFirst) {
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

  // ---- queries

  bool castRay(Vector3 origin, Vector3 direction, float maxDistance, RayQuery& query) {
    if (!isFinite(origin) || !isFinite(direction) || std::isnan(maxDistance)) {
      Log::error("ray cast from " + formatValue(Value(origin)) + " along " + formatValue(Value(direction)) +
                 " with maximum distance " + formatNumber(maxDistance) + " refused: the values must be numbers");
      return false;
    }
    const Vector3 unit = direction.normalized();
    if (unit == Vector3() || maxDistance < 0 || colliders.empty()) return false;
    // An unlimited ray ends beyond everything there is.
    btVector3 lo;
    btVector3 hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float reach = 0;
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 c(corner & 1 ? hi.x() : lo.x(), corner & 2 ? hi.y() : lo.y(), corner & 4 ? hi.z() : lo.z());
      reach = std::max(reach, (c - origin).magnitude());
    }
    query.from = toBullet(origin);
    query.direction = toBullet(unit);
    query.length = std::min(maxDistance, reach + 1);
    for (int i = 0; i < 3; ++i) {
      query.m_rayDirectionInverse[i] = query.direction[i] == 0 ? BT_LARGE_FLOAT : 1 / query.direction[i];
      query.m_signs[i] = query.m_rayDirectionInverse[i] < 0;
    }
    // The broadphase drops boxes that the ray only just reaches: it looks a little further.
    const float broadLength = query.length * (1 + 1e-5f) + 1e-4f;
    query.m_lambda_max = broadLength;
    broadphase.rayTest(query.from, query.from + query.direction * broadLength, query);
    return true;
  }

  static RaycastHit hitOf(const RayQuery::Hit& h) {
    return {fromBullet(h.point),   fromBullet(h.normal),
            h.distance,            Ref<Collider>(h.collider),
            Ref<SceneObject>(&h.collider->sceneObject()), Ref<RigidBody>(h.body)};
  }

  PhysicsWorld& self;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btSphereShape placeholder{0.5f};  // the shape of a body without solid colliders; it meets nothing
  Vector3 gravity{0, -9.81f, 0};
  std::vector<ColliderRecord> colliders;  // Collider::physicsSlot_ indexes it
  std::vector<BodyRecord> bodies;         // RigidBody::physicsSlot_ indexes it
  std::unordered_map<std::uint64_t, Contact> contacts;
  std::vector<Notice> notices;
  std::uint32_t nextProxyId = 0;
  std::uint32_t nextOrder = 0;
  std::uint32_t nextSerial = 0;
  std::uint32_t stepCount = 0;
  bool pending = false;  // something joined or changed since the last prepare()
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(Vector3 gravity) {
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
  for (BodyRecord& b : w.bodies) b.impactVelocity = fromBullet(b.rigid().getLinearVelocity());
  w.world.stepSimulation(dt, 0);
  w.writeBack();
  w.gatherContacts();
  w.deliverNotices();
}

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

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask layers) {
  prepare();
  Impl::RayQuery query(*impl_, layers, nullptr);
  if (!impl_->castRay(origin, direction, maxDistance, query) || !query.found) return false;
  hit = Impl::hitOf(query.best);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 LayerMask layers) {
  prepare();
  std::vector<Impl::RayQuery::Hit> found;
  Impl::RayQuery query(*impl_, layers, &found);
  std::vector<RaycastHit> hits;
  if (!impl_->castRay(origin, direction, maxDistance, query)) return hits;
  std::sort(found.begin(), found.end(), [](const Impl::RayQuery::Hit& a, const Impl::RayQuery::Hit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->order_ < b.collider->order_;
  });
  hits.reserve(found.size());
  for (const Impl::RayQuery::Hit& h : found) hits.push_back(Impl::hitOf(h));
  return hits;
}

// ---- joining and leaving

void PhysicsWorld::add(Collider& collider) {
  Impl& w = *impl_;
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
  w.unplace(w.colliders[slot]);
  collider.serial_ = ++w.nextSerial;
  collider.world_ = nullptr;
  collider.physicsSlot_ = SIZE_MAX;
  if (slot + 1 != w.colliders.size()) {
    w.colliders[slot] = std::move(w.colliders.back());
    w.colliders[slot].collider->physicsSlot_ = slot;
  }
  w.colliders.pop_back();
}

void PhysicsWorld::changed(Collider& collider) {
  Impl& w = *impl_;
  ColliderRecord& r = w.recordOf(collider);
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
  b.proxy = std::make_unique<Proxy>();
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
    body.velocity_ = fromBullet(rigid.getLinearVelocity());
    body.angularVelocity_ = fromBullet(rigid.getAngularVelocity());
    w.removeFromWorld(*b.proxy);
    rigid.setCollisionShape(&w.placeholder);
    b.compound.reset();
    // Its colliders find their place again: on a body further up, or static.
    for (Collider* c : b.proxy->colliders) {
      ColliderRecord& r = w.recordOf(*c);
      r.placed = false;
      r.owner = nullptr;
      r.needsPlacement = true;
      c->serial_ = ++w.nextSerial;
    }
    for (Collider* c : b.triggers) {
      ColliderRecord& r = w.recordOf(*c);
      w.removeFromWorld(*r.own);
      r.own.reset();
      r.placed = false;
      r.owner = nullptr;
      r.needsPlacement = true;
      c->serial_ = ++w.nextSerial;
    }
  }
  w.pending = true;
  body.bullet_ = nullptr;
  body.world_ = nullptr;
  body.physicsSlot_ = SIZE_MAX;
  if (slot + 1 != w.bodies.size()) {
    w.bodies[slot] = std::move(w.bodies.back());
    w.bodies[slot].body->physicsSlot_ = slot;
  }
  w.bodies.pop_back();
}

void PhysicsWorld::changed(RigidBody& body) {
  Impl& w = *impl_;
  w.recordOf(body).needsBuild = true;
  w.pending = true;
}

}  // namespace engine
