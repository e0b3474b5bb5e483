// Bullets headless.
//
//   BulletsBouncing/1000: one frame tick (1/60 s) of 1 000 bouncing bullets (kinematic trigger
//     spheres with BulletControl) flying at 8 units a second in a walled arena of 40 x 40,
//     reflecting off its walls: their updates, the physics step with its trigger notices (the
//     bullets' among themselves included) and the reflection ray casts. Figure: the time per
//     bullet per tick.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "kit/damage/BulletControl.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr float kStep = 1.0f / 60;
constexpr int kWallLayer = 6;

void BulletsBouncing(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Engine engine;
  engine.random().seed(7);
  const struct {
    Vector3 centre, size;
  } walls[] = {{{21, 0, 0}, {2, 4, 44}}, {{-21, 0, 0}, {2, 4, 44}}, {{0, 0, 21}, {44, 4, 2}}, {{0, 0, -21}, {44, 4, 2}}};
  for (const auto& w : walls) {
    SceneObject& wall = SceneObject::create("Wall");
    wall.setLayer(kWallLayer);
    wall.transform().setPosition(w.centre);
    wall.addComponent<engine::BoxCollider>().setSize(w.size);
  }
  for (int i = 0; i < count; ++i) {
    SceneObject& bullet = SceneObject::create("Bullet");
    bullet.transform().setPosition({engine.random().range(-18.0f, 18.0f), 0, engine.random().range(-18.0f, 18.0f)});
    bullet.addComponent<engine::RigidBody>().setIsKinematic(true);
    auto& sphere = bullet.addComponent<engine::SphereCollider>();
    sphere.setIsTrigger(true);
    sphere.setRadius(0.1f);
    auto& control = bullet.addComponent<BulletControl>();
    // 30 to 60 degrees off the walls: a grazing bullet's reflection ray (2 units long, from
    // one unit behind it) misses the wall and the bullet flies through.
    const float degrees = 90.0f * static_cast<float>(i % 4) + engine.random().range(30.0f, 60.0f);
    const float angle = degrees * 3.1415927f / 180;
    control.Target = Vector3(std::sin(angle), 0, std::cos(angle));
    control.Speed = 8;
    control.LifeTime = 1e6f;
    control.BouncedBullet = true;
    control.ReflectLayer = engine::LayerMask::of(kWallLayer);
    control.MaxReflections = 1 << 30;
  }
  for (int i = 0; i < 300; ++i) engine.tick(kStep);  // spread over the arena, bouncing
  for (auto _ : state) engine.tick(kStep);
  int escaped = 0;
  for (const auto& root : engine.activeScene().roots()) {
    const Vector3 p = root->transform().position();
    escaped += root->name() == "Bullet" && (std::fabs(p.x) > 20.5f || std::fabs(p.z) > 20.5f);
  }
  if (escaped > 0) state.SkipWithError("bullets left the arena");
  const auto kPerUnit = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
  state.counters["per_bullet"] = benchmark::Counter(count, kPerUnit);
}
BENCHMARK(BulletsBouncing)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace Velk::ZURO_KIT
