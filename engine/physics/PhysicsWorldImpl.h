#pragma once
// The physics world's inside, shared by its sources (engine/physics only): the
// records it keeps per collider and per body, and the state of each job.
//   PhysicsWorld.cpp    the step, joining and leaving, the Bullet world;
//   PhysicsPlacement.cpp  placement sync: transforms to Bullet and back, colliders to their bodies;
//   PhysicsBodies.cpp   body building: shape, mass, centre of mass, inertia, gravity;
//   PhysicsTriggers.cpp the trigger pass: overlaps of triggers, outside Bullet;
//   PhysicsContacts.cpp contacts and notices;
//   PhysicsQueries.cpp  ray casts.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

class SceneObject;

namespace physics_detail {

// Which kinds of solid Bullet objects may meet (triggers are not Bullet's: the
// trigger pass finds them). Pairs that could neither push nor give a notice
// (static with static, a kinematic solid with a static or kinematic solid) are
// never looked at.
constexpr int kStaticSolid = 1;
constexpr int kDynamicSolid = 2;
constexpr int kKinematicSolid = 4;

inline bool isFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool isFinite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline btTransform frameOf(Vector3 position, Quaternion rotation) {
  return btTransform(toBullet(rotation), toBullet(position));
}
inline btTransform shiftBy(Vector3 offset) { return btTransform(btQuaternion::getIdentity(), toBullet(offset)); }

// A trigger and a collider of another proxy that overlap: one per pair of proxies,
// kept by the trigger (of two triggers, by the one with the lower proxy id). The
// trigger's own collider is the proxy's, live as long as the proxy is.
struct Overlap {
  std::uint32_t partner;  // the other proxy's id
  std::uint32_t serialOther;
  const Collider* other;  // only compared: `otherRef` says whether it is still there
  Ref<Collider> otherRef;
};
// A pair found by this step's pass, before it is compared with the last step's.
struct FoundOverlap {
  std::uint32_t partner;
  std::uint32_t serialOther;
  Collider* other;
};

// One Bullet object and the colliders it carries: a static collider, a trigger
// following its body, or a body's solid colliders (child i of a compound shape
// is colliders[i]). Solids are in the Bullet world; a trigger's object only
// holds its shape and frame. Every proxy is also a leaf of one of the trigger
// pass's trees, which say where it is.
struct Proxy {
  PhysicsWorld* world = nullptr;  // for Bullet's contact events, which know only the objects
  std::uint32_t id = 0;
  RigidBody* body = nullptr;
  bool trigger = false;
  std::vector<Collider*> colliders;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a body's solid colliders
  int group = 0;
  bool inWorld = false;
  btDbvtNode* leaf = nullptr;
  LayerMask layers;  // its colliders' layers, and the layers they meet, while in the world
  LayerMask meets;
  // A trigger's pairs: found in this step (appended as met, so that the search writes in
  // sequence), and overlapping after the last step, by partner id.
  std::vector<FoundOverlap> found;
  std::vector<Overlap> overlaps;
  std::vector<Overlap> nextOverlaps;  // the buffer the next step's overlaps are written to
  // Its colliders' shapes where the trigger pass of step `formStep` found them (form i is collider i's).
  std::vector<ShapeForm> forms;
  std::uint32_t formStep = UINT32_MAX;

  Collider* colliderAt(int child) const {
    return child >= 0 && static_cast<std::size_t>(child) < colliders.size() ? colliders[child] : colliders.front();
  }
};

// The box around a Bullet object's shape where its frame puts it.
inline btDbvtVolume boxOf(const btCollisionObject& o) {
  btVector3 lo;
  btVector3 hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  return btDbvtVolume::FromMM(lo, hi);
}

inline Proxy* proxyOf(const btCollisionObject* o) { return static_cast<Proxy*>(o->getUserPointer()); }
inline Proxy* proxyOf(const btBroadphaseProxy* p) {
  return proxyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// Where an object is relative to an ancestor (nullptr: the world), in the
// ancestor's unscaled frame, worked out from local values alone: unchanged local
// values give identical results, so any difference is a real move.
struct Placement {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale{1, 1, 1};      // the object's world scale
  std::uintptr_t lineage = 0;  // its chain of ancestors, to notice reparenting

  bool sameAs(const Placement& o) const {
    return position == o.position && rotation == o.rotation && scale == o.scale && lineage == o.lineage;
  }
  bool finite() const { return isFinite(position) && isFinite(rotation) && isFinite(scale); }
};

struct ColliderRecord {
  Collider* collider = nullptr;
  RigidBody* owner = nullptr;  // the body it belongs to while placed
  bool placed = false;
  bool placedAsTrigger = false;
  bool needsPlacement = true;  // its body and trigger flag are to be worked out again
  bool needsShape = true;
  bool badPlacementReported = false;
  int layer = 0;        // its object's layer when it was last placed
  Placement placement;  // relative to the owner's object, or to the world
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<Proxy> own;                       // a static collider's, or a trigger following its body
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

// A pair of solid proxies in touch: `touching` of their manifolds have contact points.
// Once told, `a` and `b` are the colliders that the collision notice named.
struct Contact {
  int touching = 0;
  bool told = false;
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
  Vector3 relativeVelocity;  // the second's relative to the first's
  // Its contact points in the step's list of them, normals toward the first.
  std::uint32_t firstContact;
  std::uint32_t contactCount;
};

// Where a notice comes in the step's stable order.
struct NoticeRank {
  Notice::Kind kind;
  std::uint32_t orderFirst;
  std::uint32_t orderSecond;
  std::uint32_t index;  // in the step's notices
  bool operator<(const NoticeRank& o) const {
    if (kind != o.kind) return kind < o.kind;
    if (orderFirst != o.orderFirst) return orderFirst < o.orderFirst;
    return orderSecond < o.orderSecond;
  }
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  using Proxy = physics_detail::Proxy;
  using Placement = physics_detail::Placement;
  using ColliderRecord = physics_detail::ColliderRecord;
  using BodyRecord = physics_detail::BodyRecord;
  using Contact = physics_detail::Contact;
  using Notice = physics_detail::Notice;
  using NoticeRank = physics_detail::NoticeRank;
  // A step's notices, their contact points and their order; handed over whole to delivery.
  struct NoticeList {
    std::vector<Notice> notices;
    std::vector<Collision::Contact> contacts;
    std::vector<NoticeRank> order;
    void clear() {
      notices.clear();
      contacts.clear();
      order.clear();
    }
  };
  using Overlap = physics_detail::Overlap;
  using FoundOverlap = physics_detail::FoundOverlap;

  // Which solid Bullet objects may meet.
  struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  };
  struct RayQuery;       // PhysicsQueries.cpp
  struct TriggerSearch;  // PhysicsTriggers.cpp

  explicit Impl(PhysicsWorld& self);
  ~Impl();

  ColliderRecord& recordOf(const Collider& c) { return colliders[c.physicsSlot_]; }
  const ColliderRecord& recordOf(const Collider& c) const { return colliders[c.physicsSlot_]; }
  BodyRecord& recordOf(const RigidBody& b) { return bodies[b.physicsSlot_]; }

  // ---- Bullet objects and the trigger pass's trees (PhysicsWorld.cpp)
  void addToWorld(Proxy& p);
  void removeFromWorld(Proxy& p);
  // A proxy that moved gets its new box, in Bullet and in its tree.
  void refreshBox(Proxy& p);
  void refreshLeaf(Proxy& p);
  // The tree a proxy is a leaf of: triggers with and without a body, static solids, bodies.
  btDbvt& treeOf(const Proxy& p) {
    if (p.trigger) return p.body ? bodyTriggers : bodilessTriggers;
    return p.body ? bodySolids : staticSolids;
  }

  // ---- placement sync (PhysicsPlacement.cpp)
  // Reads every transform before the Bullet step: bodies moved by game code are
  // teleported, colliders follow their objects or are marked to be placed again.
  void syncFromTransforms();
  // After the Bullet step: dynamic bodies write their placement to their transforms.
  void writeBack();
  // Works out a collider's body and trigger flag, and places it accordingly.
  void resolvePlacement(ColliderRecord& r);
  // A collider's shape made again for its present scale.
  void reshape(ColliderRecord& r);
  // Its colliders leave a body that leaves the world, to find their place again.
  void releaseColliders(BodyRecord& b);
  RigidBody* ownerOf(const Collider& c) const;
  bool acceptable(ColliderRecord& r, const Placement& p);
  void place(ColliderRecord& r, RigidBody* owner, const Placement& p);
  void unplace(ColliderRecord& r);
  // A placed collider whose body and trigger flag stay: follows a new placement.
  void move(ColliderRecord& r, const Placement& p);
  // Puts a collider's own Bullet object where its placement (and its body) say.
  void positionOwn(ColliderRecord& r);
  // A body's triggers go where the body is.
  void followBody(BodyRecord& b);
  // Places a body where its transform was put.
  void teleport(BodyRecord& b);
  static btTransform shapeFrame(const ColliderRecord& r) {
    return physics_detail::frameOf(r.placement.position, r.placement.rotation) *
           physics_detail::shiftBy(Vector3::scale(r.collider->center(), r.placement.scale));
  }

  // ---- body building (PhysicsBodies.cpp)
  // A body's shape, mass, centre of mass and inertia from its solid colliders.
  void build(BodyRecord& b);
  void applyGravity(BodyRecord& b);
  // Takes a body out of Bullet until its next build, so that Bullet keeps no collider shape it holds.
  void detachShape(BodyRecord& b);

  // ---- the trigger pass (PhysicsTriggers.cpp)
  // After the Bullet step: which triggers overlap which colliders, tested exactly
  // on candidates from the trees, and the pairs that began or ended overlapping
  // since the last step as notices. Two triggers without a body, and the
  // colliders of one body, are never paired.
  void findTriggerOverlaps();
  // Tests a trigger against the colliders of another proxy; the first that overlaps makes the pair.
  void testOverlap(Proxy& trigger, Proxy& other);
  // A proxy's colliders' shapes where they are in this step.
  const std::vector<physics_detail::ShapeForm>& formsOf(Proxy& p);
  // After the search: a trigger's pairs of this step against the last step's.
  void settleOverlaps(Proxy& trigger);
  // An entered or left notice of a trigger's pair.
  void tell(Notice::Kind kind, Collider& trigger, Collider& other);
  bool isLive(const Overlap& o) const { return o.otherRef && o.otherRef->serial_ == o.serialOther; }

  // ---- contacts and notices (PhysicsContacts.cpp)
  // Bullet's events of a manifold getting its first contact point and losing its last: contacts
  // are kept from them, so that a step costs what changed, not a walk over every manifold.
  static void contactStarted(btPersistentManifold* const& manifold);
  static void contactEnded(btPersistentManifold* const& manifold);
  static Impl* worldOf(const btPersistentManifold& m) {
    const Proxy* p = physics_detail::proxyOf(m.getBody0());
    return p && p->world ? p->world->impl_.get() : nullptr;
  }
  static std::uint64_t keyOf(const btPersistentManifold& m);
  // After the Bullet step: the solid pairs that began touching, as notices; then every notice of the step in its stable order.
  void gatherContacts();
  // Hands the gathered notices to the components; handlers may change anything.
  void deliverNotices();
  bool isLive(const Contact& c) const {
    return c.a && c.b && c.a->serial_ == c.serialA && c.b->serial_ == c.serialB;
  }
  bool isLive(const Notice& n) const {
    return n.first && n.second && n.first->serial_ == n.serialFirst && n.second->serial_ == n.serialSecond;
  }
  Vector3 impactVelocityOf(const Proxy& p) {
    return p.body && !p.trigger ? recordOf(*p.body).impactVelocity : Vector3();
  }
  Notice notice(Notice::Kind kind, Collider* first, Collider* second);
  // To the components of one party that handle the notice's kind.
  void deliver(const Notice& n, const NoticeList& list, bool toFirst);
  // A Collision for one party, from the pool (one per nested delivery).
  Collision& collisionFor(const Notice& n, const NoticeList& list, bool toFirst);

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
  LayerCollisions layerCollisions;
  std::uint32_t nextProxyId = 0;
  std::uint32_t nextOrder = 0;
  std::uint32_t nextSerial = 0;
  bool pending = false;  // something joined or changed since the last prepare()
  // The trigger pass: its trees (leaf data: the Proxy).
  btDbvt bodilessTriggers;
  btDbvt bodyTriggers;
  btDbvt staticSolids;
  btDbvt bodySolids;
  btNodeStack nodeStack;
  std::size_t overlapCount = 0;
  // Contacts and notices.
  std::unordered_map<std::uint64_t, Contact> contacts;  // solid pairs in touch, by the pair of proxy ids
  std::vector<const btPersistentManifold*> startedManifolds;  // since the last gathering
  std::vector<std::uint64_t> endedPairs;  // pairs whose touching count fell to 0 since then (some touch again)
  NoticeList gathered;  // in this step
  NoticeList spare;     // a delivered list, kept for its buffers
  std::vector<Ref<Component>> listeners;  // a stack: each delivery uses the part above where it began
  std::vector<std::unique_ptr<Collision>> collisions;
  std::size_t collisionsInUse = 0;
  std::uint32_t stepCount = 0;
};

}  // namespace engine
