// Cost of the physics layer over plain Bullet: the same scene is run once
// through the engine (components, transforms, notices) and once as a bare
// Bullet world set up the way the engine sets up its own (bodies never sleep,
// static objects rest and keep their boxes until moved). The ratio of each
// pair of figures is the layer's overhead.
//
//   PhysicsTriggerStep_*: one fixed step of 1 000 dynamic spheres flying to and
//     fro through 1 000 static trigger boxes; the engine delivers the enter and
//     leave notices, the bare world counts the overlapping pairs.
//   PhysicsRaycast_*: 10 000 nearest-hit ray casts against 2 000 static boxes.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/describe/Describe.h"

namespace engine {

// Counts the trigger notices its object receives.
class BenchNoticeCounter : public Component {
  ZURO_COMPONENT(BenchNoticeCounter)
 public:
  static inline long notices = 0;
  void onTriggerEnter(Collider&) override { ++notices; }
  void onTriggerExit(Collider&) override { ++notices; }
};
ZURO_DEFINE_COMPONENT(BenchNoticeCounter)
void BenchNoticeCounter::describe(TypeBuilder<BenchNoticeCounter>&) {}

namespace {

constexpr float kStep = 0.02f;

// ---- the scenes, shared by both runs

struct Sphere {
  Vector3 position;
  Vector3 velocity;
};
struct Box {
  Vector3 position;
  Vector3 size;
  float yaw;  // degrees
};
struct Ray {
  Vector3 origin;
  Vector3 direction;
};

// A 10 x 10 x 10 grid of unit trigger boxes, 3 apart; 10 spheres (radius 0.25)
// in each of the 100 lanes along x, between the boxes, all at 15 units per
// second the same way, so that they never meet each other. Half of the spheres
// are inside a box at any moment.
constexpr int kGrid = 10;
constexpr float kSpacing = 3;
constexpr float kSpeed = 15;
constexpr int kStepsPerTurn = 20;  // each sphere turns back after 6 units

std::vector<Box> triggerGrid() {
  std::vector<Box> boxes;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j)
      for (int k = 0; k < kGrid; ++k) boxes.push_back({{i * kSpacing, j * kSpacing, k * kSpacing}, {1, 1, 1}, 0});
  return boxes;
}

std::vector<Sphere> sphereLanes() {
  std::vector<Sphere> spheres;
  for (int j = 0; j < kGrid; ++j)
    for (int k = 0; k < kGrid; ++k)
      for (int i = 0; i < kGrid; ++i)
        spheres.push_back({{i * kSpacing + 1.5f, j * kSpacing, k * kSpacing}, {kSpeed, 0, 0}});
  return spheres;
}

// Small deterministic generator, so that both runs see the same boxes and rays.
class Draws {
 public:
  float next(float lo, float hi) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
  }

 private:
  std::uint64_t state_ = 12345;
};

std::vector<Box> scatteredBoxes(Draws& d) {
  std::vector<Box> boxes;
  for (int i = 0; i < 2000; ++i)
    boxes.push_back({{d.next(0, 100), d.next(0, 20), d.next(0, 100)},
                     {d.next(0.5f, 3), d.next(0.5f, 3), d.next(0.5f, 3)},
                     d.next(0, 360)});
  return boxes;
}

std::vector<Ray> scatteredRays(Draws& d) {
  std::vector<Ray> rays;
  for (int i = 0; i < 10000; ++i)
    rays.push_back({{d.next(0, 100), d.next(0, 20), d.next(0, 100)},
                    Vector3(d.next(-1, 1), d.next(-0.3f, 0.3f), d.next(-1, 1)).normalized()});
  return rays;
}

constexpr float kRayLength = 50;

// ---- through the engine

SceneObject& placeBox(const Box& b, bool trigger) {
  SceneObject& o = SceneObject::create("Box");
  o.transform().setPosition(b.position);
  o.transform().setEulerAngles({0, b.yaw, 0});
  auto& c = o.addComponent<BoxCollider>();
  c.setSize(b.size);
  c.setIsTrigger(trigger);
  return o;
}

void PhysicsTriggerStep_Engine(benchmark::State& state) {
  Engine engine;
  for (const Box& b : triggerGrid()) placeBox(b, true);
  std::vector<RigidBody*> bodies;
  for (const Sphere& s : sphereLanes()) {
    SceneObject& o = SceneObject::create("Sphere");
    o.transform().setPosition(s.position);
    auto& body = o.addComponent<RigidBody>();
    body.setUseGravity(false);
    body.setVelocity(s.velocity);
    o.addComponent<SphereCollider>().setRadius(0.25f);
    o.addComponent<BenchNoticeCounter>();
    bodies.push_back(&body);
  }
  PhysicsWorld& world = engine.physics();
  int steps = 0;
  BenchNoticeCounter::notices = 0;
  for (auto _ : state) {
    if (++steps % kStepsPerTurn == 0)
      for (RigidBody* b : bodies) b->setVelocity(-b->velocity());
    world.step(kStep);
  }
  state.counters["noticesPerStep"] = static_cast<double>(BenchNoticeCounter::notices) / steps;
}
BENCHMARK(PhysicsTriggerStep_Engine)->Unit(benchmark::kMicrosecond);

void PhysicsRaycast_Engine(benchmark::State& state) {
  Engine engine;
  Draws draws;
  for (const Box& b : scatteredBoxes(draws)) placeBox(b, false);
  const std::vector<Ray> rays = scatteredRays(draws);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Ray& r : rays) {
      RaycastHit hit;
      hits += Physics::raycast(r.origin, r.direction, hit, kRayLength);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(PhysicsRaycast_Engine)->Unit(benchmark::kMillisecond);

// ---- plain Bullet

btVector3 bt(Vector3 v) { return {v.x, v.y, v.z}; }

class BareWorld {
 public:
  BareWorld() { world_.setForceUpdateAllAabbs(false); }
  ~BareWorld() {
    for (auto& o : objects_) world_.removeCollisionObject(o.get());
  }

  void addBox(const Box& b, bool trigger) {
    auto& shape = shapes_.emplace_back(std::make_unique<btBoxShape>(bt(b.size * 0.5f)));
    auto& o = objects_.emplace_back(std::make_unique<btCollisionObject>());
    o->setCollisionShape(shape.get());
    o->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), b.yaw * SIMD_RADS_PER_DEG), bt(b.position)));
    const int response = trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | response);
    o->forceActivationState(ISLAND_SLEEPING);
    world_.addCollisionObject(o.get());
  }

  btRigidBody& addSphere(const Sphere& s) {
    auto& shape = shapes_.emplace_back(std::make_unique<btSphereShape>(0.25f));
    btVector3 inertia;
    shape->calculateLocalInertia(1, inertia);
    auto body =
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, shape.get(), inertia));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(s.position)));
    body->forceActivationState(DISABLE_DEACTIVATION);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
    body->setLinearVelocity(bt(s.velocity));
    btRigidBody& ref = *body;
    world_.addRigidBody(body.get());
    objects_.push_back(std::move(body));
    return ref;
  }

  // The pairs whose shapes overlap after the step.
  int overlaps() {
    int count = 0;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
      const btPersistentManifold& m = *dispatcher_.getManifoldByIndexInternal(i);
      for (int j = 0; j < m.getNumContacts(); ++j)
        if (m.getContactPoint(j).getDistance() <= 0) {
          ++count;
          break;
        }
    }
    return count;
  }

  btDiscreteDynamicsWorld& world() { return world_; }

 private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

void PhysicsTriggerStep_Bullet(benchmark::State& state) {
  BareWorld bare;
  for (const Box& b : triggerGrid()) bare.addBox(b, true);
  std::vector<btRigidBody*> bodies;
  for (const Sphere& s : sphereLanes()) bodies.push_back(&bare.addSphere(s));
  int steps = 0;
  int overlapping = 0;
  for (auto _ : state) {
    if (++steps % kStepsPerTurn == 0)
      for (btRigidBody* b : bodies) b->setLinearVelocity(-b->getLinearVelocity());
    bare.world().stepSimulation(kStep, 0);
    overlapping = bare.overlaps();
    benchmark::DoNotOptimize(overlapping);
  }
  state.counters["overlaps"] = overlapping;
}
BENCHMARK(PhysicsTriggerStep_Bullet)->Unit(benchmark::kMicrosecond);

void PhysicsRaycast_Bullet(benchmark::State& state) {
  BareWorld bare;
  Draws draws;
  for (const Box& b : scatteredBoxes(draws)) bare.addBox(b, false);
  const std::vector<Ray> rays = scatteredRays(draws);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Ray& r : rays) {
      const btVector3 from = bt(r.origin);
      const btVector3 to = bt(r.origin + r.direction * kRayLength);
      btCollisionWorld::ClosestRayResultCallback closest(from, to);
      bare.world().rayTest(from, to, closest);
      hits += closest.hasHit();
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(PhysicsRaycast_Bullet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
