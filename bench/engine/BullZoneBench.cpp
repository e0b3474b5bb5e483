// Bulls with danger zones: each bull is a kinematic body (a solid box 1 x 1 x 2) with three
// nested trigger zones (5 x 1 x 6, 3.5 x 1 x 4.5 and 2 x 1 x 3) that meet other bulls' zones
// and bodies. Bulls start on a ring of radius 14 about the centre of a 40 x 40 floor and charge
// inward at 8 m/s for 4 s, then start again elsewhere on the ring; their ages are spread, so
// that the herd is always as dense. Nothing handles the notices.
//
//   PhysicsBullZones_Engine/N: one frame tick (one physics step of 0.02 s) with N live bulls.
//   PhysicsBullZones_Bullet/N: the same trigger workload on a plain Bullet collision world: the
//     same objects, a filter that keeps only the pairs the engine looks at (a zone and a
//     collider of another bull, or the floor), Bullet's broadphase pair cache and narrowphase,
//     then a count of the pairs whose shapes overlap.
// Figures: the median and 99th percentile of the steps, and the mean count of overlapping pairs
// (of a zone and another collider) after them; the plain run also counts the pairs of two zones.
// Bulls head for the very centre, so the herd is densest there: about 200 000 pairs at 500 bulls.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;
constexpr float kRing = 14;
constexpr float kSpeed = 8;
constexpr float kCharge = 4;    // seconds
constexpr float kHeight = 0.6f;  // the bulls' centres, their boxes just clear of the floor
const Vector3 kBodySize(1, 1, 2);
const Vector3 kZoneSizes[3] = {{5, 1, 6}, {3.5f, 1, 4.5f}, {2, 1, 3}};
constexpr int kWarmUpSteps = 50;

// Where each bull is: its start on the ring, its heading to the centre, its age in the charge.
class Herd {
 public:
  explicit Herd(int count) {
    for (int i = 0; i < count; ++i) {
      Bull& b = bulls_.emplace_back();
      restart(b);
      b.age = draw() * kCharge;
    }
  }

  void advance(float dt) {
    for (Bull& b : bulls_) {
      b.age += dt;
      if (b.age >= kCharge) {
        b.age -= kCharge;
        restart(b);
      }
    }
  }

  std::size_t size() const { return bulls_.size(); }
  Vector3 position(std::size_t i) const {
    const Bull& b = bulls_[i];
    return b.start + b.heading * (kSpeed * b.age);
  }
  Quaternion rotation(std::size_t i) const { return bulls_[i].rotation; }

 private:
  struct Bull {
    Vector3 start;
    Vector3 heading;
    Quaternion rotation;
    float age = 0;
  };

  void restart(Bull& b) {
    const float angle = draw() * 2 * 3.14159265f;
    b.start = Vector3(std::cos(angle) * kRing, kHeight, std::sin(angle) * kRing);
    b.heading = Vector3(-b.start.x, 0, -b.start.z).normalized();
    b.rotation = Quaternion::lookRotation(b.heading);
  }
  // A small deterministic generator: both runs see the same herd.
  float draw() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
  }

  std::vector<Bull> bulls_;
  std::uint64_t state_ = 2024;
};

double percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, static_cast<std::size_t>(fraction * samples.size()))];
}

// Times each step, the herd's moves included, and reports the figures; `step` returns the overlapping pairs.
template <class Step>
void timeSteps(benchmark::State& state, Step step) {
  for (int i = 0; i < kWarmUpSteps; ++i) step();
  std::vector<double> steps;
  double pairs = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const std::size_t overlapping = step();
    steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    pairs += static_cast<double>(overlapping);
  }
  state.counters["median_ms"] = percentile(steps, 0.5);
  state.counters["p99_ms"] = percentile(steps, 0.99);
  state.counters["overlapping_pairs"] = pairs / static_cast<double>(steps.size());
}

void PhysicsBullZones_Engine(benchmark::State& state) {
  Engine engine;
  SceneObject& floor = SceneObject::create("Floor");
  auto& floorBox = floor.addComponent<BoxCollider>();
  floorBox.setSize({40, 1, 40});
  floorBox.setCenter({0, -0.5f, 0});
  Herd herd(static_cast<int>(state.range(0)));
  std::vector<Transform*> bulls;
  for (std::size_t i = 0; i < herd.size(); ++i) {
    SceneObject& bull = SceneObject::create("Bull");
    bull.transform().setPositionAndRotation(herd.position(i), herd.rotation(i));
    bull.addComponent<RigidBody>().setIsKinematic(true);
    bull.addComponent<BoxCollider>().setSize(kBodySize);
    for (const Vector3& size : kZoneSizes) {
      auto& zone = SceneObject::create("Zone", &bull.transform()).addComponent<BoxCollider>();
      zone.setSize(size);
      zone.setIsTrigger(true);
    }
    bulls.push_back(&bull.transform());
  }
  PhysicsWorld& world = engine.physics();
  timeSteps(state, [&] {
    herd.advance(kStep);
    for (std::size_t i = 0; i < bulls.size(); ++i) bulls[i]->setPositionAndRotation(herd.position(i), herd.rotation(i));
    engine.tick(kStep);
    return world.triggerOverlapCount();
  });
}
BENCHMARK(PhysicsBullZones_Engine)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- plain Bullet

btVector3 bt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

// The pairs the engine looks at: a zone with another bull's zone or body, or with the floor.
// Each object's user index is its bull's (-1 for the floor); zones carry no contact response.
struct ZonePairs : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    if (oa->hasContactResponse() && ob->hasContactResponse()) return false;  // two solids
    return oa->getUserIndex() != ob->getUserIndex();
  }
};

class BareHerdWorld {
 public:
  BareHerdWorld() {
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    world_.setForceUpdateAllAabbs(false);
  }
  ~BareHerdWorld() {
    for (auto& o : objects_) world_.removeCollisionObject(o.get());
  }

  btCollisionObject& add(Vector3 size, int bull, bool zone, const btTransform& frame) {
    auto& shape = shapes_.emplace_back(std::make_unique<btBoxShape>(bt(size * 0.5f)));
    auto& o = objects_.emplace_back(std::make_unique<btCollisionObject>());
    o->setCollisionShape(shape.get());
    o->setWorldTransform(frame);
    o->setUserIndex(bull);
    int flags = bull < 0 ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (zone) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->forceActivationState(bull < 0 ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    world_.addCollisionObject(o.get());
    return *o;
  }

  void detect() { world_.performDiscreteCollisionDetection(); }

  // The pairs whose shapes overlap now; `zonePairs` counts those of two zones.
  std::size_t overlaps(std::size_t& zonePairs) {
    std::size_t count = 0;
    zonePairs = 0;
    for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
      const btPersistentManifold& m = *dispatcher_.getManifoldByIndexInternal(i);
      for (int j = 0; j < m.getNumContacts(); ++j)
        if (m.getContactPoint(j).getDistance() <= 0) {
          ++count;
          zonePairs += !m.getBody0()->hasContactResponse() && !m.getBody1()->hasContactResponse();
          break;
        }
    }
    return count;
  }

 private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_{&dispatcher_, &broadphase_, &configuration_};
  ZonePairs filter_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

void PhysicsBullZones_Bullet(benchmark::State& state) {
  BareHerdWorld bare;
  bare.add({40, 1, 40}, -1, false, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  Herd herd(static_cast<int>(state.range(0)));
  std::vector<std::vector<btCollisionObject*>> bulls;
  for (std::size_t i = 0; i < herd.size(); ++i) {
    const btTransform frame(bt(herd.rotation(i)), bt(herd.position(i)));
    auto& parts = bulls.emplace_back();
    parts.push_back(&bare.add(kBodySize, static_cast<int>(i), false, frame));
    for (const Vector3& size : kZoneSizes) parts.push_back(&bare.add(size, static_cast<int>(i), true, frame));
  }
  std::size_t zonePairs = 0;
  double zonePairSum = 0;
  timeSteps(state, [&] {
    herd.advance(kStep);
    for (std::size_t i = 0; i < bulls.size(); ++i) {
      const btTransform frame(bt(herd.rotation(i)), bt(herd.position(i)));
      for (btCollisionObject* o : bulls[i]) o->setWorldTransform(frame);
    }
    bare.detect();
    const std::size_t pairs = bare.overlaps(zonePairs);
    zonePairSum += static_cast<double>(zonePairs);
    return pairs;
  });
  // Of them, pairs of two zones (the rest: a zone and another bull's body), over every step run.
  state.counters["zone_zone_pairs"] = zonePairSum / static_cast<double>(state.iterations() + kWarmUpSteps);
}
BENCHMARK(PhysicsBullZones_Bullet)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace engine
