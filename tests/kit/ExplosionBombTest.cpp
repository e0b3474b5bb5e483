// ExplosionBomb: the warning beats, the countdown and ExplodeNow, the spreading cross
// with blocked arms and brief cells, the sphere, a bomb stopped in flight, and the
// spread speed held above zero at load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleEffect.h"
#include "kit/damage/ProjectileGenerator.h"
#include "kit/damage/Projectile_Movement.h"
#include "kit/hazards/ExplosionBomb.h"
#include "tests/kit/ControllerRig.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

// Runs bombs in an engine stepped at 60 frames a second and judges them by what appears in the
// scene: fire cells among the root objects, colliders switched off, objects gone. BombRig supplies
// a cell template and an armed bomb; a test changes the settings first and then advances the time,
// since countdown, spreading and removal progress only with the ticks. The frame counts follow
// from the rig's settings: 60 for the delay, 6 for each ring, 30 for the burning of a cell and 90
// from the end of the spreading to the bomb's removal. Most runs add a frame or two of margin.
constexpr float kStep = 1.0f / 60;
constexpr int kWallLayer = 6;

struct BombRig {
  BombRig() {
    // The template is itself a cell with a live trigger volume, so it is kept far below the bomb.
    cell.transform().setPosition({0, -100, 0});
    auto& area = cell.addComponent<engine::BoxCollider>();
    area.setIsTrigger(true);
    // Unlike the 0.5 s collision duration on purpose, so a clone that shows 0.5 proves that the
    // bomb set it.
    cell.addComponent<engine::ParticleEffect>().startLifetime = 9;
    bombObject.addComponent<engine::SphereCollider>();
    bomb.SquareExplosionPrefab = &cell;
    bomb.ExplosionScale = 4;
    bomb.ExplosionStartDelay = 1;
    // Ten rings a second, which is one every 6 frames.
    bomb.ExplosionSpeed = 10;
    bomb.ExplosionCollisionDuration = 0.5f;
    bomb.BlockLayers = engine::LayerMask::of(kWallLayer);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(kStep);
  }
  // Fire cells alive now, as "x z" -> count.
  std::map<std::string, int> cells() const {
    // Counts clones by exact name, so the template is left out, as are cells already removed. The
    // height is ignored, and two cells at one spot give a count of 2.
    std::map<std::string, int> found;
    for (const auto& root : engine.activeScene().roots())
      if (root->name() == "Cell(Clone)") {
        const Vector3 p = root->transform().position();
        ++found[engine::formatNumber(p.x) + " " + engine::formatNumber(p.z)];
      }
    return found;
  }
  // Compares all three coordinates, unlike cells(). It returns the first match, or null when there
  // is none.
  SceneObject* cellAt(Vector3 p) const {
    for (const auto& root : engine.activeScene().roots())
      if (root->name() == "Cell(Clone)" && Vector3::distance(root->transform().position(), p) < 1e-4f) return root.get();
    return nullptr;
  }

  engine::Engine engine;
  SceneObject& cell = SceneObject::create("Cell");
  SceneObject& bombObject = SceneObject::create("Bomb");
  ExplosionBomb& bomb = bombObject.addComponent<ExplosionBomb>();
  // Lets a test ask whether the bomb still exists after its removal, when the references above may
  // no longer be used.
  engine::Ref<SceneObject> alive{&bombObject};
};

TEST(ExplosionBomb, BeatsItsWarningAtShorteningIntervalsAndExplodesAfterTheDelay) {
  BombRig rig;
  rig.bomb.ExplosionStartDelay = 4;
  auto& warning = rig.bombObject.addComponent<engine::Animation>();
  warning.playAutomatically = false;
  // The clip is far shorter than a frame, so each beat shows as playing in a single frame and each
  // sample taken in the loop counts one beat.
  warning.clips = {{"Pulse", 0.001f, engine::AnimationClip::WrapMode::Once}};
  warning.clip = "Pulse";
  rig.bomb.WariningAnimation = &warning;
  std::vector<double> beats;
  double explodedAt = -1;
  for (int frame = 1; frame <= 5 * 60; ++frame) {  // the bomb is gone from about 5.8 s
    rig.run(1);
    if (warning.isPlaying()) beats.push_back(rig.engine.time().time);
    if (explodedAt < 0 && rig.bomb.exploded()) explodedAt = rig.engine.time().time;
  }
  // Each wait is two thirds of the one before: 1, 0.667, 0.444, 0.296, 0.198, 0.132. The next
  // would be 0.088, but the waits stop shrinking at 0.1, which gives the last two steps.
  const std::vector<double> first = {1, 1.667, 2.111, 2.407, 2.605, 2.737, 2.837, 2.937};
  ASSERT_GE(beats.size(), first.size());
  // Each wait ends at the first frame tick past it, so the beats drift by up to a frame each.
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(beats[i], first[i], 2 * kStep) << "beat " << i;
  EXPECT_NEAR(explodedAt, 4, 1.5 * kStep);
  EXPECT_GT(beats.back(), 4 - kStep) << "the first beat after the explosion still plays";
  // A wait of 0.1 s can be under way when the bomb explodes at 4 s, so its beat falls at 4.1 s at
  // the latest, plus the frame drift.
  EXPECT_LT(beats.back(), 4.1 + 2 * kStep) << "and starts no further beat";
}

// An arm holds the whole distances strictly below the scale: 3 gives cells at 1 and 2, 3.5 and 4
// both give 1 to 3, and 1 leaves the centre alone.
TEST(ExplosionBomb, TheCrossReachesEveryWholeCellBelowTheScaleRingByRing) {
  struct Case {
    float scale;
    int armLength;
  };
  for (const Case c : {Case{1, 0}, Case{3, 2}, Case{3.5f, 3}, Case{4, 3}}) {
    BombRig rig;
    rig.bomb.ExplosionScale = c.scale;
    rig.run(61);
    EXPECT_TRUE(rig.bomb.exploded());
    EXPECT_EQ(rig.cells(), (std::map<std::string, int>{{"0 0", 2}})) << "scale " << c.scale << ": centre, twice";
    // At most 19 frames, so the centre cells, which burn for 30, are still there to be counted
    // with the outermost ring.
    rig.run(6 * c.armLength + 1);  // a ring every 0.1 s
    std::map<std::string, int> expected = {{"0 0", 2}};
    for (int j = 1; j <= c.armLength; ++j)
      for (const char* at : {"%d 0", "-%d 0", "0 %d", "0 -%d"}) {
        char key[16];
        std::snprintf(key, sizeof key, at, j);
        expected[key] = 1;
      }
    EXPECT_EQ(rig.cells(), expected) << "scale " << c.scale;
    EXPECT_TRUE(rig.alive);
    // Three durations of 0.5 s are 90 frames, and two more allow for frame rounding.
    rig.run(90 + 2);
    EXPECT_FALSE(rig.alive) << "scale " << c.scale << ": gone three durations after the spreading";
  }
}

// A wall whose face lies 1.5 to +x of the bomb.
void addWall() {
  SceneObject& wall = SceneObject::create("Wall");
  wall.setLayer(kWallLayer);
  wall.transform().setPosition({2, 0, 0});
  // Three units along z keep the wall between -1.5 and 1.5, across the +x arm only; the cell at 1
  // ends short of its face and the one at 2 lies inside it.
  wall.addComponent<engine::BoxCollider>().setSize({1, 1, 3});
}

TEST(ExplosionBomb, AnArmThatMeetsAnObstaclePlacesABriefCellThereAndSpreadsNoFurther) {
  BombRig rig;
  addWall();
  // Time for three rings, so the three free arms are complete and the absence of a cell at 3 on
  // the blocked arm means it stopped, not that it is late.
  rig.run(61 + 6 * 3 + 1);
  const auto cells = rig.cells();
  EXPECT_EQ(cells.count("1 0"), 1u);
  EXPECT_EQ(cells.count("2 0"), 1u) << "the cell meeting the obstacle is placed";
  EXPECT_EQ(cells.count("3 0"), 0u) << "and the arm stops";
  for (const char* end : {"-3 0", "0 3", "0 -3"}) EXPECT_EQ(cells.count(end), 1u) << end;
}

TEST(ExplosionBomb, ABriefCellBurnsTenFrameStepsAndTheOthersTheCollisionDuration) {
  BombRig rig;
  addWall();
  rig.run(61 + 12 + 1);  // the second ring is placed
  SceneObject* brief = rig.cellAt({2, 0, 0});
  SceneObject* normal = rig.cellAt({0, 0, 2});
  ASSERT_NE(brief, nullptr);
  ASSERT_NE(normal, nullptr);
  // The brief cell gets the same particle lifetime as the others; only its collider is switched
  // off sooner.
  EXPECT_EQ(brief->getComponent<engine::ParticleEffect>()->startLifetime, 0.5f);
  EXPECT_EQ(normal->getComponent<engine::ParticleEffect>()->startLifetime, 0.5f);
  rig.run(11);
  EXPECT_FALSE(brief->getComponent<engine::Collider>()->enabled());
  EXPECT_TRUE(normal->getComponent<engine::Collider>()->enabled());
  // With the 11 frames before, 31 have passed since the ring was placed, just over the 30 of the
  // collision duration.
  rig.run(20);
  EXPECT_FALSE(normal->getComponent<engine::Collider>()->enabled());
}

TEST(ExplosionBomb, ExplodeNowExplodesOneFrameLaterAndOnlyOnce) {
  BombRig rig;
  rig.bomb.ExplosionScale = 1;
  rig.run(10);
  rig.bomb.ExplodeNow();
  EXPECT_FALSE(rig.bomb.exploded());
  rig.run(1);
  EXPECT_TRUE(rig.bomb.exploded());
  EXPECT_EQ(rig.cells().at("0 0"), 2);
  rig.bomb.ExplodeNow();
  // The explosion came at frame 11, so its cells are out by about frame 41. Had the countdown
  // exploded again at frame 60, its cells would still burn now, at frame 71. The bomb itself lasts
  // until about frame 101.
  rig.run(60);  // past the countdown; the first cells burnt out after 0.5 s
  EXPECT_TRUE(rig.cells().empty()) << "neither the countdown nor a later ExplodeNow explodes again";
}

TEST(ExplosionBomb, TheSphereGrowsByTheScaleDamagesForTheDurationAndTheBombGoesAfterThree) {
  BombRig rig;
  rig.bomb.ExplosionDirection = ExplosionBomb::ExplosionType::Sphere;
  rig.bomb.ExplosionScale = 2;
  SceneObject& model = SceneObject::create("Model", &rig.bombObject.transform());
  rig.bomb.Model = &model;
  SceneObject& sphere = SceneObject::create("Sphere", &rig.bombObject.transform());
  sphere.setActive(false);
  rig.bomb.SphereDamage = &sphere;
  engine::Ref<SceneObject> sphereAlive(&sphere);
  // Tilted on all axes so that the levelling at the explosion can be seen.
  rig.bombObject.transform().setEulerAngles({10, 20, 30});
  rig.run(61);
  EXPECT_TRUE(sphere.activeSelf());
  EXPECT_EQ(sphere.transform().localScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(model.activeSelf());
  EXPECT_FALSE(rig.bombObject.getComponent<engine::Collider>()->enabled());
  expectNear(rig.bombObject.transform().eulerAngles(), Vector3::zero(), "levelled");
  EXPECT_TRUE(rig.cells().empty());
  // Ends the 0.5 s of damage: the sphere is gone while the bomb remains. The 60 frames that follow
  // pass the bomb's own limit of 90 after the explosion.
  rig.run(31);
  EXPECT_FALSE(sphereAlive);
  EXPECT_TRUE(rig.alive);
  rig.run(60);
  EXPECT_FALSE(rig.alive);
}

TEST(ExplosionBomb, AFlyingBombStopsWhereItExplodes) {
  BombRig rig;
  rig.bombObject.setActive(false);  // the bomb above is not used here
  SceneObject& bombTemplate = SceneObject::create("Flying Bomb");
  bombTemplate.transform().setPosition({0, -50, 0});
  bombTemplate.addComponent<engine::SphereCollider>();
  auto& armed = bombTemplate.addComponent<ExplosionBomb>();
  armed.ExplosionScale = 1;
  armed.ExplosionStartDelay = 0.5f;
  armed.ExplosionSpeed = 10;
  armed.ExplosionCollisionDuration = 0.5f;
  armed.SquareExplosionPrefab = &rig.cell;
  SceneObject& launcher = SceneObject::create("Launcher");
  auto& generator = launcher.addComponent<ProjectileGenerator>();
  generator.Projectile = &bombTemplate;
  // The template explodes at 30 frames and would be removed at about 120, so at 60 its fire is out
  // but it still exists to be cloned. The clone starts a countdown of its own.
  rig.run(60);  // the template's own countdown is over
  generator.SpawnProjectile(Vector3(10, 0, 0), 1, 4, 0);
  SceneObject* flying = rig.engine.find("Flying Bomb(Clone)");
  ASSERT_NE(flying, nullptr);
  // Half a second of flight at 10 units a second, so the clone should stop near x = 5, without its
  // movement component.
  rig.run(31);
  EXPECT_EQ(flying->getComponent<Projectile_Movement>(), nullptr);
  const Vector3 stopped = flying->transform().position();
  EXPECT_GT(stopped.x, 4);
  EXPECT_LT(stopped.x, 6);
  EXPECT_NE(rig.cellAt(stopped), nullptr) << "the fire starts where it stopped";
  rig.run(20);
  EXPECT_EQ(flying->transform().position(), stopped);
}

TEST(ExplosionBomb, ASpreadSpeedBelowATenthIsRaisedAtLoadWithAWarning) {
  const std::string path = (std::filesystem::temp_directory_path() / "zuro_explosion_bomb_speed.json").string();
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(path) << R"({ "name": "Speed", "objects": [
    { "name": "Bomb", "components": [ { "type": "ExplosionBomb", "ExplosionSpeed": 0, "ExplosionStartDelay": 9 } ] } ] })";
  testing_support::LogCapture log;
  engine::Engine engine;
  engine.loadSceneFileNow(path);
  std::filesystem::remove(path);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                           "ExplosionBomb on \"Bomb\": ExplosionSpeed 0 is below 0.1; using 0.1"));
  EXPECT_EQ(engine.find("Bomb")->getComponent<ExplosionBomb>()->ExplosionSpeed, 0.1f);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
