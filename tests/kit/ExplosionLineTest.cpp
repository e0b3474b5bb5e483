// ExplosionLine: measuring the four arms one cell short of obstacles, stretching the
// bars, the flash rhythm (1, 1, 0.75, ... down to MinFlashTime), the explosion's
// effects, volumes, event and removal, and the faults it is guarded against: the
// spawner refilling its list, a second activation during a warning, missing parts,
// flash settings that would hang the warning.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "kit/hazards/ExplosionLine.h"
#include "kit/spawn/Zuro_Spawn.h"
#include "tests/kit/ControllerRig.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {

// Follows ExplosionLine from a list of spawned crosses to their removal, in an engine stepped at
// 60 frames a second. LineRig stands in for the spawner's cycle: spawn() clones the cross template
// and puts the clone in the spawner's current list, and ActivateNewExplosion() measures what the
// list holds at that moment and stretches its warning bars. The ticks then run the flashes until
// OnExplosion, whose times the rig records, and go on to end the damage and remove the objects.
// Objects, obstacles and settings must therefore be in place before the activation. The flash
// length and the remaining delay are read through ExplosionLineTestAccess.
struct ExplosionLineTestAccess {
  // The length of the current flash. It is set during the activation itself, and the value left by
  // one explosion is the starting point of the next.
  static float currentTime(const ExplosionLine& l) { return l._currentTime; }
  // Falls by a whole flash length when a flash ends, not frame by frame, so each change marks the
  // end of one flash.
  static float remainTime(const ExplosionLine& l) { return l._remainTime; }
};

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr float kStep = 1.0f / 60;
constexpr int kObstacleLayer = 6;
// The flash test compares the green part alone, which moves between 0.2 here and 0.3 in kFlash.
constexpr Color kMain{0.2f, 0.2f, 0.2f, 1};
constexpr Color kFlash{1, 0.3f, 0, 1};

// A line-explosion template (kept far off) with its six parts, a spawner whose current
// list the test fills, and the component under test, measuring a 10 x 6 cross on a grid of 1.
struct LineRig {
  LineRig() {
    // The template has the same bars and volumes as its clones, so it stands far from the places
    // the tests measure.
    cross.transform().setPosition({1000, 0, 1000});
    // Clones keep the names of these children, which is how the tests find the matching part in
    // each clone.
    auto part = [this](const char* name) -> SceneObject& {
      return SceneObject::create(name, &cross.transform());
    };
    for (const char* name : {"Warning H", "Warning V"}) {
      SceneObject& bar = part(name);
      bar.addComponent<engine::MeshRenderer>();
      // The measured length is added to this unit length: a row of 8 makes the bar 9 long. The
      // thickness of 0.1 must come through unchanged.
      bar.transform().setLocalScale({1, 0.1f, 1});
    }
    for (const char* name : {"Fire H", "Fire V"}) {
      SceneObject& fire = part(name);
      // Inactive until the explosion, so an active fire object in a clone shows that this clone
      // exploded.
      fire.setActive(false);
      auto& effect = fire.addComponent<engine::ParticleEffect>();
      // Starting amounts for one unit of line; the explosion multiplies the count and the z of the
      // shape by the measured length.
      effect.burst0Count = 10;
      effect.shapeScale = {0.5f, 0.5f, 1};
      // Differs from the damage time of 0.5 s, so the test can see that the explosion replaces it.
      effect.startLifetime = 9;
      // A plain child effect, which must be rescaled with its parent, unlike the smoke below.
      SceneObject& sparks = SceneObject::create("Sparks", &fire.transform());
      sparks.addComponent<engine::ParticleEffect>().burst0Count = 4;
      SceneObject& smoke = SceneObject::create("Smoke", &fire.transform());
      auto& sub = smoke.addComponent<engine::ParticleEffect>();
      sub.burst0Count = 3;
      sub.startLifetime = 9;
      // Being listed here is what sets the smoke apart from the sparks: both are children, but a
      // sub-emitter must keep its own count, lifetime and shape.
      effect.subEmitters.emplace_back(&sub);
      // A child without a particle effect, which the rescaling has to pass over.
      SceneObject::create("Label", &fire.transform());
    }
    for (const char* name : {"Area H", "Area V"}) {
      auto& area = part(name).addComponent<engine::BoxCollider>();
      area.setIsTrigger(true);
      // The depth starts at 0, so any length found there later was written by the component.
      area.setSize({0.8f, 1, 0});
    }
    line.SpawnMain = &spawner;
    // These six fields point at the parts of the template, not at those of a clone. The component
    // has to find the matching part in each spawned object.
    line.HorizontalWarning = &cross.transform().find("Warning H")->sceneObject();
    line.VertictalWarning = &cross.transform().find("Warning V")->sceneObject();
    line.ExplosionHorizontal = cross.transform().find("Fire H")->sceneObject().getComponent<engine::ParticleEffect>();
    line.ExplosionVertictal = cross.transform().find("Fire V")->sceneObject().getComponent<engine::ParticleEffect>();
    line.ExploisonEffectAreaH = cross.transform().find("Area H")->sceneObject().getComponent<engine::BoxCollider>();
    line.ExploisonEffectAreaV = cross.transform().find("Area V")->sceneObject().getComponent<engine::BoxCollider>();
    line.obstacleLayers = engine::LayerMask::of(kObstacleLayer);
    line.GridSize = {1, 1};
    line.MaxScale = {10, 6};
    line.MainColor = kMain;
    line.FlashColor = kFlash;
    line.DamageAreaActiveTime = 0.5f;
    // The listener holds the address of this rig, so a rig must stay where it was built.
    line.OnExplosion.addListener([this] { explosions.push_back(engine.time().time); });
  }

  // Fills the list by hand, so no spawner timing enters the tests. Another template can be passed,
  // as the test of the missing part does.
  SceneObject& spawn(Vector3 at, const SceneObject* original = nullptr) {
    SceneObject& clone = *engine.instantiate(original ? *original : cross, at, engine::Quaternion::identity());
    spawner.CurrentSpawnObjects.emplace_back(&clone);
    return clone;
  }
  SceneObject& obstacle(Vector3 at, int layer = kObstacleLayer) {
    SceneObject& o = SceneObject::create("Obstacle");
    o.setLayer(layer);
    o.transform().setPosition(at);
    // Slightly narrower than a cell: at x = 3 it spans 2.55 to 3.45 and does not reach into the
    // neighbouring cells.
    o.addComponent<engine::BoxCollider>().setSize({0.9f, 1, 0.9f});
    return o;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(kStep);
  }
  // Runs until the next explosion, at most `seconds`; false if none came.
  bool runToExplosion(float seconds) {
    // Compares with the number at the start, so it can be called again for a later explosion in
    // the same rig.
    const std::size_t before = explosions.size();
    for (int i = 0; i < seconds * 60 && explosions.size() == before; ++i) engine.tick(kStep);
    return explosions.size() > before;
  }

  // Declared first so that it exists before the members below create their scene objects, and
  // outlives them.
  engine::Engine engine;
  SceneObject& cross = SceneObject::create("Cross");
  Zuro_Spawn& spawner = SceneObject::create("Spawner").addComponent<Zuro_Spawn>();
  ExplosionLine& line = SceneObject::create("Lines").addComponent<ExplosionLine>();
  std::vector<double> explosions;  // game times of OnExplosion
};

// The result of the search is used unchecked, so the name must be that of an existing child.
SceneObject& child(SceneObject& o, const char* name) { return o.transform().find(name)->sceneObject(); }
engine::ParticleEffect& effectOf(SceneObject& o, const char* path) {
  return *child(o, path).getComponent<engine::ParticleEffect>();
}

// Each free arm is half of MaxScale less one cell. With 10 and a cell of 1 that is 5 - 1 = 4 a
// side, a row of 8. An obstacle at 3 leaves 3 - 1 = 2 on its side, so the row is 2 + 4 = 6 and its
// centre moves to (2 - 4) / 2 = -1. Cells of 2 by 0.5 in 12 by 4 give arms of 4 and 1.5, hence 8
// and 3.
TEST(ExplosionLine, MeasuresEachArmOneCellShortOfAnObstacleOrOfTheFreeEndAndStretchesTheBars) {
  struct Case {
    const char* name;
    Vector3 at;
    Vector2 maxScale, grid;
    bool obstacle;  // origin 3 units to +x
    int obstacleLayer;
    float rowLength, columnLength;
    Vector3 rowCentre, columnCentre;
  };
  const Case cases[] = {
      {"free: 8 by 4 around the object", {0, 0, 0}, {10, 6}, {1, 1}, false, 0, 8, 4, {0, 0, 0}, {0, 0, 0}},
      {"an obstacle 3 to +x ends that arm at 2", {0, 0, 0}, {10, 6}, {1, 1}, true, kObstacleLayer, 6, 4, {-1, 0, 0}, {0, 0, 0}},
      {"an obstacle on another layer is no obstacle", {0, 0, 0}, {10, 6}, {1, 1}, true, 3, 8, 4, {0, 0, 0}, {0, 0, 0}},
      {"cells of 2 by 0.5 off the origin", {5, 0, 5}, {12, 4}, {2, 0.5f}, false, 0, 8, 3, {5, 0, 5}, {5, 0, 5}},
  };
  for (const Case& c : cases) {
    LineRig rig;
    rig.line.MaxScale = c.maxScale;
    rig.line.GridSize = c.grid;
    // Placed before the activation, because the arms are measured there and not again at the
    // explosion.
    if (c.obstacle) rig.obstacle(c.at + Vector3(3, 0, 0), c.obstacleLayer);
    SceneObject& spawned = rig.spawn(c.at);
    rig.line.ActivateNewExplosion();
    // The bars are checked with no tick in between: the activation stretches them at once.
    const engine::Transform& row = child(spawned, "Warning H").transform();
    const engine::Transform& column = child(spawned, "Warning V").transform();
    expectNear(row.localScale(), Vector3(1 + c.rowLength, 0.1f, 1), std::string(c.name) + ": row bar scale");
    expectNear(row.position(), c.rowCentre, std::string(c.name) + ": row bar centre");
    expectNear(column.localScale(), Vector3(1, 0.1f, 1 + c.columnLength), std::string(c.name) + ": column bar scale");
    expectNear(column.position(), c.columnCentre, std::string(c.name) + ": column bar centre");
    // The damage volumes are compared only after the explosion, whereas the bars already had their
    // lengths during the warning.
    ASSERT_TRUE(rig.runToExplosion(2)) << c.name;
    EXPECT_NEAR(child(spawned, "Area H").getComponent<engine::BoxCollider>()->size().z, c.rowLength, 1e-4f) << c.name;
    EXPECT_NEAR(child(spawned, "Area V").getComponent<engine::BoxCollider>()->size().z, c.columnLength, 1e-4f) << c.name;
  }
}

TEST(ExplosionLine, FlashesOneOneThreeQuartersAndOnByQuartersDownToTheFloorThenExplodes) {
  LineRig rig;
  rig.line.ExplosionStartDelay = 5;
  SceneObject& spawned = rig.spawn({0, 0, 0});
  engine::MeshRenderer& bar = *child(spawned, "Warning H").getComponent<engine::MeshRenderer>();
  rig.line.ActivateNewExplosion();
  std::vector<float> flashes;  // flash lengths, as the remaining time falls by each
  std::vector<double> ends;    // game times at which they end
  // Read after the activation, which has set it to the full delay; the first drop is then the
  // first flash.
  float remain = ExplosionLineTestAccess::remainTime(rig.line);
  Color atPeak, atRest;
  // The limit of 12 s only ends the loop if no explosion comes; the flashes themselves take a
  // little over 5 s.
  for (int frame = 1; frame <= 12 * 60 && rig.explosions.empty(); ++frame) {
    rig.engine.tick(kStep);
    // Frame 15 is 0.25 s, the top of the first flash of 1 s; frame 45 is 0.75 s, well inside its
    // resting half.
    if (frame == 15) atPeak = bar.material()->color;
    if (frame == 45) atRest = bar.material()->color;
    const float now = ExplosionLineTestAccess::remainTime(rig.line);
    if (now != remain) {
      flashes.push_back(remain - now);
      ends.push_back(rig.engine.time().time);
      remain = now;
    }
  }
  ASSERT_GE(flashes.size(), 8u);
  const std::vector<float> first = {1, 1, 0.75f, 0.5625f, 0.421875f};
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(flashes[i], first[i], 1e-6f) << "flash " << i;
  EXPECT_NEAR(flashes.back(), 0.07f, 1e-6f) << "the floor";
  float total = 0;
  for (float f : flashes) total += f;
  // Together with the next check this pins the end: the flashes use up the delay, and without the
  // last one they would not.
  EXPECT_GE(total, 5);
  EXPECT_LT(total - flashes.back(), 5) << "the explosion follows the flash that uses up the delay";
  // Each phase of a flash ends on a frame, so it can overrun a little, and the allowance for the
  // second flash is twice that for the first.
  EXPECT_NEAR(ends[0], 1, 2.5 * kStep) << "a quarter up, a quarter down, half resting";
  EXPECT_NEAR(ends[1], 2, 5 * kStep);
  EXPECT_EQ(rig.explosions.size(), 1u);
  EXPECT_NEAR(atPeak.g, kFlash.g, 0.05f) << "the bars flash up over a quarter of the first flash";
  EXPECT_NEAR(atRest.g, kMain.g, 1e-5f) << "and rest at MainColor";
  EXPECT_FALSE(child(spawned, "Warning H").activeSelf());
}

// The first flash of a new component depends on the delay: 3 and below start at the floor of 0.07,
// 3.5 starts at 1. A later explosion goes by the flash length left over instead, even when its own
// delay is as short as 1.
TEST(ExplosionLine, AShortWarningFlashesAtTheFloorAtFirstAndALaterOneContinuesTheRhythm) {
  struct Case {
    float delay;
    float firstFlash;
  };
  for (const Case c : {Case{0, 0.07f}, Case{2, 0.07f}, Case{3, 0.07f}, Case{3.5f, 1}}) {
    LineRig rig;
    rig.line.ExplosionStartDelay = c.delay;
    rig.spawn({0, 0, 0});
    rig.line.ActivateNewExplosion();
    // No tick has run yet, so this is the length the activation itself chose.
    EXPECT_NEAR(ExplosionLineTestAccess::currentTime(rig.line), c.firstFlash, 1e-6f) << "delay " << c.delay;
    ASSERT_TRUE(rig.runToExplosion(10)) << "delay " << c.delay;
    if (c.delay == 0) {
      // One flash of 0.07 s is a little over four frames; the limit of 0.12 s leaves room for its
      // phases to round up to whole frames.
      EXPECT_LE(rig.explosions[0], 0.12) << "one flash, then the explosion";
    }
  }
  // A second explosion starts from the flash length the first one left.
  LineRig rig;
  rig.line.ExplosionStartDelay = 3.5f;
  rig.spawn({0, 0, 0});
  rig.line.ActivateNewExplosion();
  ASSERT_TRUE(rig.runToExplosion(10));
  const float left = ExplosionLineTestAccess::currentTime(rig.line);
  // Three quarters of anything above 0.1 is more than 0.07, so the check at the end sees the
  // reduction and not the floor.
  EXPECT_GT(left, 0.1f);
  rig.line.ExplosionStartDelay = 1;
  // The first object is still in the list and would be measured again without this.
  rig.spawner.CurrentSpawnObjects.clear();
  rig.spawn({0, 0, 0});
  rig.line.ActivateNewExplosion();
  EXPECT_NEAR(ExplosionLineTestAccess::currentTime(rig.line), left * 0.75f, 1e-6f);
}

TEST(ExplosionLine, ExplodesEffectsAlongTheLinesLeavesSubEmittersAloneThenSwitchesOffAndRemoves) {
  engine::AudioClip::define("Beep", 0.05f);
  engine::AudioClip::define("Boom", 1);
  LineRig rig;
  SceneObject& sounds = SceneObject::create("Sounds");
  auto& beep = SceneObject::create("Beep", &sounds.transform()).addComponent<engine::AudioSource>();
  auto& boom = SceneObject::create("Boom", &sounds.transform()).addComponent<engine::AudioSource>();
  beep.playOnAwake = boom.playOnAwake = false;
  // The clip lasts only 0.05 s, so it has to loop to sound through the warning, and its silence
  // afterwards shows that the explosion stopped it.
  beep.loop = true;
  beep.clip = engine::AudioClip::find("Beep");
  boom.clip = engine::AudioClip::find("Boom");
  rig.line.WarninigSound = &beep;
  rig.line.ExplosionSound = &boom;
  rig.line.MaxScale = {8, 4};
  // Arms of 4 - 0.25 = 3.75 and 2 - 0.5 = 1.5 give the two lengths. The half in 7.5 shows that
  // lengths are not rounded to whole units before they scale the effects.
  rig.line.GridSize = {0.25f, 0.5f};  // a row of 7.5 and a column of 3
  rig.line.ExplosionStartDelay = 1;
  SceneObject& spawned = rig.spawn({2, 0, 1});
  engine::Ref<SceneObject> alive(&spawned);
  rig.line.ActivateNewExplosion();
  EXPECT_TRUE(beep.isPlaying());
  ASSERT_TRUE(rig.runToExplosion(3));
  EXPECT_FALSE(beep.isPlaying());
  EXPECT_TRUE(boom.isPlaying());

  struct Line {
    const char* fire;
    const char* area;
    float length;
  };
  for (const Line l : {Line{"Fire H", "Area H", 7.5f}, Line{"Fire V", "Area V", 3}}) {
    engine::ParticleEffect& fire = effectOf(spawned, l.fire);
    EXPECT_TRUE(fire.sceneObject().activeSelf()) << l.fire;
    expectNear(fire.transform().position(), Vector3(2, 0, 1), l.fire);
    // 10 per unit gives 75 for the row and 30 for the column.
    EXPECT_EQ(fire.burst0Count, static_cast<int>(10 * l.length)) << l.fire;
    EXPECT_EQ(fire.startLifetime, 0.5f) << l.fire;
    expectNear(fire.shapeScale, Vector3(0.5f, 0.5f, l.length), l.fire);
    engine::ParticleEffect& sparks = *child(fire.sceneObject(), "Sparks").getComponent<engine::ParticleEffect>();
    // 4 per unit gives 30 for the row and 12 for the column.
    EXPECT_EQ(sparks.burst0Count, static_cast<int>(4 * l.length)) << l.fire << ": a plain child is rescaled";
    engine::ParticleEffect& smoke = *child(fire.sceneObject(), "Smoke").getComponent<engine::ParticleEffect>();
    EXPECT_EQ(smoke.burst0Count, 3) << l.fire << ": a sub-emitter is left alone";
    EXPECT_EQ(smoke.startLifetime, 9) << l.fire;
    EXPECT_EQ(smoke.shapeScale, Vector3::one()) << l.fire;
    auto& area = *child(spawned, l.area).getComponent<engine::BoxCollider>();
    expectNear(area.size(), Vector3(0.8f, 1, l.length), l.area);
    EXPECT_TRUE(area.enabled()) << l.area;
  }
  EXPECT_FALSE(child(spawned, "Warning H").activeSelf());
  EXPECT_FALSE(child(spawned, "Warning V").activeSelf());

  // The damage lasts 0.5 s, which is 30 frames; one more lets the switch-off happen.
  rig.run(31);
  EXPECT_FALSE(child(spawned, "Area H").getComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(child(spawned, "Area V").getComponent<engine::BoxCollider>()->enabled());
  // Brings the count to 208 frames after the explosion. The removal is due at 30 + 180 = 210, and
  // the four frames that follow pass it.
  rig.run(3 * 60 - 3);
  EXPECT_TRUE(alive);
  rig.run(4);
  EXPECT_FALSE(alive) << "removed 3 s after the damage ends";
  EXPECT_EQ(rig.explosions.size(), 1u);
}

// The objects are fixed at the activation. Reading the list again at the explosion would light the
// two new crosses, which were never measured, and leave the measured one with its warning showing.
TEST(ExplosionLine, ExplodesTheObjectsItMeasuredWhenTheSpawnerRefillsItsList) {
  LineRig rig;
  rig.line.ExplosionStartDelay = 1;
  SceneObject& measured = rig.spawn({0, 0, 0});
  rig.line.ActivateNewExplosion();
  // Far enough into the warning of 1 s that the change of list falls between measuring and
  // exploding.
  rig.run(10);
  // Empties the list only; the measured object stays in the scene.
  rig.spawner.CurrentSpawnObjects.clear();  // the spawner's next cycle
  SceneObject& later = rig.spawn({3, 0, 3});
  SceneObject& another = rig.spawn({-3, 0, 3});
  ASSERT_TRUE(rig.runToExplosion(3));
  EXPECT_TRUE(child(measured, "Fire H").activeSelf());
  for (SceneObject* o : {&later, &another}) {
    EXPECT_FALSE(child(*o, "Fire H").activeSelf());
    EXPECT_TRUE(child(*o, "Warning H").activeSelf());
    EXPECT_EQ(child(*o, "Warning H").transform().localScale().x, 1) << "never measured";
  }
}

TEST(ExplosionLine, ASecondActivationDuringAWarningLeavesTheFirstBatchToExplodeAndGoOnce) {
  LineRig rig;
  rig.line.ExplosionStartDelay = 2;
  SceneObject& first = rig.spawn({0, 0, 0});
  engine::Ref<SceneObject> firstAlive(&first);
  rig.line.ActivateNewExplosion();
  rig.run(20);
  rig.spawner.CurrentSpawnObjects.clear();
  SceneObject& second = rig.spawn({0, 0, 4});
  engine::Ref<SceneObject> secondAlive(&second);
  rig.line.ActivateNewExplosion();
  // The two chains share the remaining time, so both end early; each explodes its own batch.
  ASSERT_TRUE(rig.runToExplosion(3));
  // The second chain may end some frames after the first, so it gets up to a second of its own.
  for (int i = 0; i < 60 && rig.explosions.size() < 2; ++i) rig.run(1);
  ASSERT_EQ(rig.explosions.size(), 2u);
  for (SceneObject* batch : {&first, &second}) {
    EXPECT_TRUE(child(*batch, "Fire H").activeSelf());
    // A second rescaling by 8 would show here as 640.
    EXPECT_EQ(effectOf(*batch, "Fire H").burst0Count, 80) << "rescaled once: 10 per unit of a row of 8";
    EXPECT_FALSE(child(*batch, "Warning H").activeSelf());
  }
  // Four seconds cover the 0.5 s of damage and the 3 s before the removal for both batches, and
  // would also let a stray third explosion show up.
  rig.run(4 * 60);
  EXPECT_EQ(rig.explosions.size(), 2u);
  EXPECT_FALSE(firstAlive);
  EXPECT_FALSE(secondAlive);
}

TEST(ExplosionLine, ATemplateMissingAPartIsReportedOnceAndItsClonesAreSkipped) {
  LineRig rig;
  rig.line.ExplosionStartDelay = 0;
  SceneObject& broken = *rig.engine.instantiate(rig.cross, Vector3(1000, 0, 900), engine::Quaternion::identity());
  // The error has to name the template at fault, so this one needs a name of its own.
  broken.setName("Broken");
  rig.engine.destroy(child(broken, "Fire V"));
  // The destroyed part has to be gone before the template is cloned, and the tick sees to that.
  rig.run(1);
  testing_support::LogCapture log;
  // Listed ahead of the complete object, so skipping it must not end the pass over the list.
  SceneObject& bad1 = rig.spawn({0, 0, 0}, &broken);
  SceneObject& good = rig.spawn({4, 0, 0});
  rig.line.ActivateNewExplosion();
  ASSERT_TRUE(rig.runToExplosion(1));
  rig.spawner.CurrentSpawnObjects.clear();
  // This time the list holds only a broken clone: the warning still runs and OnExplosion still
  // fires, but the same template is not reported a second time.
  rig.spawn({0, 0, 4}, &broken);
  rig.line.ActivateNewExplosion();
  ASSERT_TRUE(rig.runToExplosion(1));
  std::vector<std::string> errors;
  for (const engine::LogLine& l : log.lines())
    if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"Broken\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("\"Fire V\""), std::string::npos) << errors[0];
  EXPECT_TRUE(child(bad1, "Warning H").activeSelf()) << "skipped";
  EXPECT_TRUE(child(good, "Fire H").activeSelf()) << "the others explode";
}

// Checked at load, before any activation. The whole list of warnings is compared, so their order,
// their wording and the absence of a fourth all count.
TEST(ExplosionLine, FlashSettingsThatWouldHangTheWarningAreRaisedAtLoadWithOneWarningEach) {
  const std::string path = (std::filesystem::temp_directory_path() / "zuro_explosion_line_limits.json").string();
  std::ofstream(path) << R"({ "name": "Limits", "objects": [
    { "name": "Lines", "components": [ { "type": "ExplosionLine", "ExplosionStartDelay": 2,
      "MaxFlashTime": 0, "MinFlashTime": 0, "ReductionSpeed": 0 } ] } ] })";
  testing_support::LogCapture log;
  engine::Engine engine;
  engine.loadSceneFileNow(path);
  std::filesystem::remove(path);
  std::vector<std::string> warnings;
  for (const engine::LogLine& l : log.lines())
    if (l.level == engine::LogLevel::Warning) warnings.push_back(l.text);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "ExplosionLine on \"Lines\": MaxFlashTime 0 is below 0.01; using 0.01",
                          "ExplosionLine on \"Lines\": MinFlashTime 0 is below 0.01; using 0.01",
                          "ExplosionLine on \"Lines\": ReductionSpeed 0 is below 1; using 1"}));
  auto& line = *engine.find("Lines")->getComponent<ExplosionLine>();
  int explosions = 0;
  line.OnExplosion.addListener([&] { ++explosions; });
  line.ActivateNewExplosion();
  // At 0.01 s a flash, the delay of 2 s takes about 200 flashes, each shorter than a frame. The
  // warning can thus last well beyond 2 s, and the limit of 20 s allows for that while still
  // ending a run that hangs.
  for (int i = 0; i < 20 * 60 && explosions == 0; ++i) engine.tick(kStep);
  EXPECT_EQ(explosions, 1) << "an empty spawner list still runs its warning and explodes";
  // Comparisons with NaN are false, so a flash length that became NaN would upset every later test
  // against the delay or the floor.
  EXPECT_FALSE(std::isnan(ExplosionLineTestAccess::currentTime(line)));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
