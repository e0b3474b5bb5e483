// The shooter headless.
//
//   ShooterFrameTick: one frame tick (1/60 s) of the Shooter scene with 100 enemies standing
//     inside the character's range (all of them in its list), 200 bouncing bullets in flight
//     (passing through the enemies, which stand) and the aim joystick-held with its ray at 8
//     reflections. Bullets that the tick used up are made again outside the timing.
//   ShooterAimStep: Zuro_Aim's own frame-tick work in that world (no bullets): the list pruned, the nearest
//     of the 100 found, the marker moved, the ray's 8 ray casts drawn, the visuals.
//   HideFiftyInTheWay: Zuro_Hide's frame-tick work with 50 walls on its sight lines (the main
//     line and one offset): 50 own materials given back, 2 ray casts reporting every hit, 50
//     see-through copies made. Run 100 000 times; the counters give the process's resident
//     memory after the first 1 000 ticks and after all of them (it must not grow).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "kit/damage/BulletControl.h"
#include "kit/damage/Zuro_Damage.h"
#include "kit/hide/Zuro_Hide.h"
#include "kit/movement/Zuro_Aim.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr float kStep = 1.0f / 60;

double residentKilobytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

struct ShooterWorld {
  explicit ShooterWorld(int bullets) : bullets(bullets) {
    for (const char* sound : {"Hit", "Lose", "Music"}) engine::AudioClip::define(sound, 0.5f);
    engine.loadSceneFileNow(ZURO_SOURCE_DIR "/content/scenes/Shooter.json");
    engine.random().seed(3);
    engine.tick(kStep);
    SceneObject& character = *engine.activeScene().findByPath("Character_Shoot");
    character.getComponent<Zuro_Damage>()->Health = 1e30f;              // the crowd never ends the game
    character.getComponent<engine::RigidBody>()->setIsKinematic(true);  // nor pushes it out of range
    aim = character.getComponent<Zuro_Aim>();
    aim->AimType = Zuro_Aim::AimSystem::AimOnTouch;
    aim->EnableAimRay = true;
    aim->NumberOfReflections = 8;
    aim->MaxLenght = 200;
    aim->StunDuration = 0;
    aim->DelayBetweenShots = 1e6f;  // the bullets in flight are the benchmark's own
    aim->EnableState(true);
    aim->OnExceedMinRange({0.6f, 0.8f});
    topUp();
    for (int i = 0; i < 10; ++i) engine.tick(kStep);
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& root : engine.activeScene().roots()) n += root->name() == name;
    return n;
  }
  // Enemies standing on a ring inside the range, bullets anywhere in the arena.
  void topUp() {
    const SceneObject& bullet = *engine.activeScene().findTemplate("Bullet");
    engine::Random& random = engine.random();
    for (int n = count("Standing Enemy"); n < 100; ++n) {
      const float angle = random.range(0.0f, 6.2831853f), radius = random.range(3.0f, 7.0f);
      // The scene's enemy without its walk: bullets pass through it, counting hits, instead of popping it.
      SceneObject& e = SceneObject::create("Standing Enemy");
      e.setTag("Enemy");
      e.setLayer(9);
      e.transform().setPosition({radius * std::sin(angle), 0, radius * std::cos(angle)});
      e.addComponent<engine::RigidBody>().setIsKinematic(true);
      auto& box = e.addComponent<engine::BoxCollider>();
      box.setCenter({0, 0.8f, 0});
      box.setSize({0.8f, 1.6f, 0.8f});
    }
    for (int n = count("Bullet(Clone)"); n < bullets; ++n) {
      const float angle = random.range(0.0f, 6.2831853f);
      SceneObject& b = *engine.instantiate(bullet, {random.range(-9.0f, 9.0f), 0.9f, random.range(-9.0f, 9.0f)},
                                          engine::Quaternion::identity());
      auto* control = b.getComponent<BulletControl>();
      control->Target = Vector3(std::sin(angle), 0, std::cos(angle));
      control->LifeTime = 1e6f;
      control->MaxReflections = 1 << 30;
    }
  }

  engine::Engine engine;
  int bullets;
  Zuro_Aim* aim = nullptr;
};

void ShooterFrameTick(benchmark::State& state) {
  ShooterWorld world(200);
  double inRange = 0;
  for (auto _ : state) {
    world.engine.tick(kStep);
    state.PauseTiming();
    inRange += static_cast<double>(world.aim->OnRangeEnemyList.size());
    world.topUp();
    state.ResumeTiming();
  }
  state.counters["enemies_in_range"] = benchmark::Counter(inRange, benchmark::Counter::kAvgIterations);
  state.counters["bullets"] = world.count("Bullet(Clone)");
}
BENCHMARK(ShooterFrameTick)->Unit(benchmark::kMillisecond)->UseRealTime();

void ShooterAimStep(benchmark::State& state) {
  ShooterWorld world(0);
  for (auto _ : state) world.aim->update();
  state.counters["enemies_in_range"] = static_cast<double>(world.aim->OnRangeEnemyList.size());
}
BENCHMARK(ShooterAimStep)->Unit(benchmark::kMicrosecond);

void HideFiftyInTheWay(benchmark::State& state) {
  engine::Engine engine;
  SceneObject& camera = SceneObject::create("Camera");
  camera.transform().setPosition({0, 1, -60});
  SceneObject& player = SceneObject::create("Player");
  auto& hide = SceneObject::create("Hide").addComponent<Zuro_Hide>();
  auto glass = std::make_shared<engine::Material>();
  glass->color = {1, 1, 1, 0.3f};
  hide.TransparentMaterial = glass;
  hide.WatcherTransform = &camera.transform();
  hide.WatchedTransform = &player.transform();
  hide.TargetLayers = engine::LayerMask::of(12);
  hide.Up = 1;
  for (int i = 0; i < 50; ++i) {
    SceneObject& wall = SceneObject::create("Wall " + std::to_string(i));
    wall.setLayer(12);
    wall.transform().setPosition({0, 1, -55.0f + i});
    wall.addComponent<engine::BoxCollider>().setSize({3, 3, 0.2f});
    auto& look = wall.addComponent<engine::MeshRenderer>();
    auto own = std::make_shared<engine::Material>();
    own->color = {0.8f, 0.3f, 0.2f, 1};
    own->mainTexture = "Checker";
    look.setMaterial(own);
  }
  engine.tick(kStep);
  double afterWarmUp = 0;
  std::int64_t ticks = 0;
  for (auto _ : state) {
    hide.update();
    if (++ticks == 1000) afterWarmUp = residentKilobytes();
  }
  if (hide.CollectedTransforms.size() != 50) state.SkipWithError("not all 50 walls were in the way");
  state.counters["rss_kb_after_1000"] = afterWarmUp;
  state.counters["rss_kb_at_end"] = residentKilobytes();
}
BENCHMARK(HideFiftyInTheWay)->Iterations(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Velk::ZURO_KIT
