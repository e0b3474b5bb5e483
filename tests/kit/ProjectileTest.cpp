// ProjectileGenerator and Projectile_Movement: the three overloads and their -1
// defaults, from code and from scene files; the arc, the spin, the landing and the
// removal of the movement; flight times of 0 and below.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/math/Random.h"
#include "kit/damage/ProjectileGenerator.h"
#include "kit/damage/Projectile_Movement.h"
#include "kit/spawn/Zuro_Spawn.h"
#include "tests/kit/ControllerRig.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr float kStep = 1.0f / 60;
constexpr Vector3 kTarget(4, 0, 1);

// A launcher at the origin whose spawn point sits 2 units above it, so a shot that used the
// launcher's own position instead of SpawnPoint would show up as y 0 rather than y 2.
struct LauncherRig {
  LauncherRig() {
    SceneObject& muzzle = SceneObject::create("Muzzle", &launcher.transform());
    muzzle.transform().setLocalPosition({0, 2, 0});
    generator.SpawnPoint = &muzzle.transform();
    generator.Projectile = &projectile;
  }
  // The one live clone of the projectile.
  SceneObject* clone() const { return engine.find("Ball(Clone)"); }
  // Null in two cases: there is no clone, or the clone has lost its movement. Landing tests rely
  // on the second and check the ball's position through their own handle.
  Projectile_Movement* flight() const { return clone() ? clone()->getComponent<Projectile_Movement>() : nullptr; }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(kStep);
  }

  // Must stay the first member: members are initialised in declaration order and destroyed in
  // reverse, so the engine exists before the objects below are created and outlives these
  // references.
  engine::Engine engine;
  SceneObject& launcher = SceneObject::create("Launcher");
  ProjectileGenerator& generator = launcher.addComponent<ProjectileGenerator>();
  SceneObject& projectile = SceneObject::create("Ball");
};

TEST(ProjectileGenerator, EachOverloadTakesTheGeneratorsDefaultWhereMinusOneOrNothingIsGiven) {
  struct Case {
    const char* name;
    void (*shoot)(ProjectileGenerator&);
    float hitTime, height, spin;
  };
  // The generator's defaults show in the first row: 1 second, height 8, spin 20. A -1 picks the
  // default for its own argument alone, so (p, 2, -1, 7) gives 2, 8, 7. The last row shows that 0
  // is a real value and does not select the default.
  const Case cases[] = {
      {"target only", [](ProjectileGenerator& g) { g.SpawnProjectile(kTarget); }, 1, 8, 20},
      {"(p, -1, 3)", [](ProjectileGenerator& g) { g.SpawnProjectile(kTarget, -1, 3); }, 1, 3, 20},
      {"(p, 2, 5)", [](ProjectileGenerator& g) { g.SpawnProjectile(kTarget, 2, 5); }, 2, 5, 20},
      {"(p, 2, -1, 7)", [](ProjectileGenerator& g) { g.SpawnProjectile(kTarget, 2, -1, 7); }, 2, 8, 7},
      {"(p, -1, -1, -1)", [](ProjectileGenerator& g) { g.SpawnProjectile(kTarget, -1, -1, -1); }, 1, 8, 20},
      {"(p, 0.5, 0, 0)", [](ProjectileGenerator& g) { g.SpawnProjectile(kTarget, 0.5f, 0, 0); }, 0.5f, 0, 0},
  };
  for (const Case& c : cases) {
    // A new rig per case keeps one clone alive at a time, so the lookup by name cannot return the
    // shot of an earlier case.
    LauncherRig rig;
    c.shoot(rig.generator);
    Projectile_Movement* flight = rig.flight();
    ASSERT_NE(flight, nullptr) << c.name;
    EXPECT_EQ(flight->TargetPosition, kTarget) << c.name;
    EXPECT_EQ(flight->HitTime, c.hitTime) << c.name;
    EXPECT_EQ(flight->MaxHeight, c.height) << c.name;
    EXPECT_EQ(flight->RandomRotationSpeed, c.spin) << c.name;
    // The clone starts at the muzzle's world position but is a root itself, so later moves of the
    // launcher do not carry it along.
    EXPECT_EQ(rig.clone()->transform().position(), Vector3(0, 2, 0)) << c.name;
    EXPECT_EQ(rig.clone()->transform().parent(), nullptr) << c.name;
  }
}

TEST(ProjectileGenerator, ScenesBindTheOverloadsWithOneThreeOrFourArguments) {
  const std::string path = (std::filesystem::temp_directory_path() / "zuro_projectile_bindings.json").string();
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before the engine reads it.
  std::ofstream(path) << R"({
    "name": "Bindings",
    "templates": { "Ball": { "name": "Ball" } },
    "objects": [
      { "name": "Launcher", "components": [ { "type": "ProjectileGenerator", "Projectile": { "template": "Ball" } } ] },
      { "name": "One", "components": [ { "type": "Button", "onClick": [
          { "target": "Launcher", "op": "ProjectileGenerator.SpawnProjectile", "args": [[1, 0, 0]] } ] } ] },
      { "name": "Three", "components": [ { "type": "Button", "onClick": [
          { "target": "Launcher", "op": "ProjectileGenerator.SpawnProjectile", "args": [[2, 0, 0], -1, 3] } ] } ] },
      { "name": "Four", "components": [ { "type": "Button", "onClick": [
          { "target": "Launcher", "op": "ProjectileGenerator.SpawnProjectile", "args": [[3, 0, 0], 2, -1, 9] } ] } ] },
      { "name": "Spawner", "components": [ { "type": "Zuro_Spawn", "OnSpawnCalledEvent": [
          { "target": "Launcher", "op": "ProjectileGenerator.SpawnProjectile" } ] } ] }
    ]
  })";
  engine::Engine engine;
  engine.loadSceneFileNow(path);
  for (const char* button : {"One", "Three", "Four"}) engine.find(button)->getComponent<engine::Button>()->onClick.invoke();
  // This binding lists no arguments in the scene, so the position passed to the event becomes the
  // target, and the other values come from the defaults: (4, 0, 0) 1 8 20.
  engine.find("Spawner")->getComponent<Zuro_Spawn>()->OnSpawnCalledEvent.invoke(Vector3(4, 0, 0));

  std::vector<std::string> flights;
  // Flights are gathered in the order of the scene's roots, and the expected list counts on that
  // being the order of the shots.
  for (const auto& root : engine.activeScene().roots())
    if (auto* flight = root->getComponent<Projectile_Movement>())
      flights.push_back(engine::formatValue(flight->TargetPosition) + " " + engine::formatNumber(flight->HitTime) + " " +
                        engine::formatNumber(flight->MaxHeight) + " " + engine::formatNumber(flight->RandomRotationSpeed));
  EXPECT_EQ(flights, (std::vector<std::string>{"(1, 0, 0) 1 8 20", "(2, 0, 0) 1 3 20", "(3, 0, 0) 2 8 9",
                                               "(4, 0, 0) 1 8 20"}));
  std::filesystem::remove(path);
}

TEST(ProjectileGenerator, TheShotEffectAppearsAtTheSpawnPointForFiveSecondsAndNoProjectileIsAnError) {
  LauncherRig rig;
  SceneObject& flash = SceneObject::create("Flash");
  rig.generator.OnShootEffect = &flash;
  // Without a projectile the shot logs an error, yet the effect must still appear, so the effect
  // does not depend on a clone being made.
  rig.generator.Projectile = nullptr;
  testing_support::LogCapture log;
  rig.generator.SpawnProjectile(Vector3(1, 0, 0));
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "has no Projectile"));
  // The handle turns false once the object is destroyed, which lets the test ask about the effect
  // after its removal without touching a dead object.
  engine::Ref<SceneObject> shown(rig.engine.find("Flash(Clone)"));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->transform().position(), Vector3(0, 2, 0));
  // After 298 ticks, about 4.97 s, the effect must still be there; after 301 ticks, about 5.02 s,
  // it must be gone. The gap of a few ticks absorbs rounding in the summed steps.
  rig.run(5 * 60 - 2);
  EXPECT_TRUE(shown);
  rig.run(3);
  EXPECT_FALSE(shown);
}

TEST(Projectile_Movement, FliesTheArcThroughHalfTheControlHeightAndRestsAtTheTargetWithoutItsMovement) {
  LauncherRig rig;
  rig.generator.SpawnPoint = nullptr;  // from the launcher's own origin
  rig.generator.SpawnProjectile(Vector3(10, 0, 0), 1, 8, 0);
  engine::Ref<SceneObject> ball(rig.clone());
  rig.run(30);
  // A quadratic curve passes its middle at a quarter of each end plus half of the control point.
  // With both ends at y 0 and the control height at 8 that gives 0.5 * 8 = 4, so MaxHeight is not
  // the height reached.
  expectNear(ball->transform().position(), Vector3(5, 4, 0), "half time");
  rig.run(29);
  // At tick 59 the ball should be near 10 * 59 / 60 = 9.83, so a flight that ended early would
  // already be past 9.9.
  EXPECT_LT(ball->transform().position().x, 9.9f) << "still flying before the last ticks";
  // Sixty float steps of 1/60 may fall short of 1 by a rounding: the flight ends at tick 60 or 61.
  rig.run(2);
  expectNear(ball->transform().position(), Vector3(10, 0, 0), "landed");
  EXPECT_EQ(rig.flight(), nullptr) << "the movement removes itself";
  rig.run(10);
  expectNear(ball->transform().position(), Vector3(10, 0, 0), "rests");
}

TEST(Projectile_Movement, SpinsByThreeDrawsInHalfToOneTimesTheSpeedAtEveryFrameTick) {
  LauncherRig rig;
  rig.engine.random().seed(77);
  engine::Random same(77);
  // Declarators in one declaration are initialised from left to right, so the three draws are
  // taken in a fixed order. As arguments of a single call their order would be open.
  const float r1 = same.range(0.5f, 1.0f), r2 = same.range(0.5f, 1.0f), r3 = same.range(0.5f, 1.0f);
  rig.generator.SpawnProjectile(Vector3(10, 0, 0), 1, 8, 10);
  rig.run(1);
  // The expected angle has no factor of 1/60: a speed of 10 turns an axis by 5 to 10 degrees per
  // tick, depending on its draw, however long the tick is.
  expectNear(rig.clone()->transform().eulerAngles(), Vector3(r1, r2, r3) * 10, "one tick");
  rig.run(1);
  expectNear(rig.clone()->transform().eulerAngles(), Vector3(r1, r2, r3) * 20, "two ticks, whatever the frame step");
}

TEST(Projectile_Movement, AFlightTimeOfZeroOrBelowLandsAtTheFirstTickWithoutNaN) {
  for (const float hitTime : {0.0f, -2.0f, -0.001f}) {  // -1 would select the default
    LauncherRig rig;
    rig.generator.SpawnProjectile(Vector3(3, 1, -2), hitTime, 8, 5);
    engine::Ref<SceneObject> ball(rig.clone());
    // One tick must reach the target exactly. The comparison below also catches NaN, because NaN
    // is unequal to every number.
    rig.run(1);
    const Vector3 at = ball->transform().position();
    EXPECT_EQ(at, Vector3(3, 1, -2)) << "HitTime " << hitTime;
    EXPECT_EQ(rig.flight(), nullptr) << "HitTime " << hitTime;
  }
  // A paused frame (a step of 0) with HitTime 0 lands as well.
  LauncherRig rig;
  rig.generator.SpawnProjectile(Vector3(3, 1, -2), 0, 8, 5);
  // Elapsed time and flight time are both 0 here, so a bare division of the two would be 0 / 0 and
  // give NaN instead of a landing.
  rig.engine.tick(0);
  EXPECT_EQ(rig.clone()->transform().position(), Vector3(3, 1, -2));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
