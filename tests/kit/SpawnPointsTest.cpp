/*
 * Checks where and at what angle a spawner places its objects: the area shapes, grid snapping,
 * avoidance of occupied places and the rotation modes. Results are compared with a second random
 * generator started from the same seed, which repeats the expected draws in the expected order; a
 * closing check confirms that the spawner took no more and no fewer. Changing the number or order
 * of draws in the spawner therefore breaks these tests even if its points still look right.
 * SpawnRig supplies the engine, the spawner, templates and blockers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "tests/kit/SpawnRig.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::LogLevel;
using engine::Vector3;
using Shape = Zuro_Spawn::SpawnShapeType;
using Rotation = Zuro_Spawn::RotationSettings;

// Compared as whole lines with the captured log, so these texts must match the spawner's output
// letter for letter, spelling and punctuation included.
constexpr const char* kNoPointWarning =
    "The Spawn Generator Can't Find A Point (Most Or All Spawn area filled by IgnoredPoitionsLayers Objects)";
constexpr const char* kBreakWarning = "Error: Point Generator Breaked! return transform.position.....)";
constexpr float kFullTurn = 6.2831855f;
constexpr std::uint32_t kSeed = 11;

// The tolerance is adjustable because angles in degrees reach values around a hundred, where float
// error is larger than the default allows.
void expectNear(Vector3 actual, Vector3 expected, const std::string& what, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// True when the engine's generator has taken exactly as many draws as `replay`.
bool drawsMatch(engine::Engine& engine, engine::Random& replay) {
  // Compares the next raw value of both generators. This uses up one draw on each side, so they
  // stay in step and a test can go on replaying afterwards.
  return engine.random().nextUInt() == replay.nextUInt();
}

// ---------------------------------------------------------------- areas

TEST(SpawnPoints, FallInsideTheAreaAroundTheSpawnerWhateverItsRotationAndScale) {
  struct Case {
    const char* what;
    Shape shape;
    float inner, outer, hight;
    bool (*inside)(Vector3 offset);
  };
  // InnerScale and OuterScale are full widths, so the limits tested are half of them: 4 and 8 mean
  // a ring from 2 to 4. Equal values shrink the ring to a line, a circle of radius 2 in the first
  // row.
  const Case cases[] = {
      {"circle of radius 2", Shape::Circle, 4, 4, 0,
       [](Vector3 o) { return std::fabs(std::hypot(o.x, o.z) - 2) < 1e-4f && o.y == 0; }},
      {"disc of radius 8", Shape::Circle, 0, 16, 0, [](Vector3 o) { return std::hypot(o.x, o.z) <= 8 + 1e-4f; }},
      {"square ring from 2 to 4", Shape::Square, 4, 8, 0,
       [](Vector3 o) {
         const auto band = [](float v) { return std::fabs(v) >= 2 - 1e-4f && std::fabs(v) <= 4 + 1e-4f; };
         const auto across = [](float v) { return std::fabs(v) <= 4 + 1e-4f; };
         // A point in a square ring needs one axis in the band from 2 to 4 and the other anywhere
         // within 4. Asking for both axes in the band would accept the corners alone.
         return o.y == 0 && ((band(o.x) && across(o.z)) || (band(o.z) && across(o.x)));
       }},
      {"raised ring", Shape::Circle, 2, 6, 2.5f,
       [](Vector3 o) {
         const float r = std::hypot(o.x, o.z);
         return r >= 1 - 1e-4f && r <= 3 + 1e-4f && o.y >= -1e-4f && o.y <= 2.5f + 1e-4f;
       }},
  };
  const Vector3 centre(10, 1, -3);
  for (const Case& c : cases) {
    SpawnRig rig(kSeed, centre);
    // Tilt and a scale of 3 are set to show that the area ignores them: if the scale applied, a
    // circle of radius 2 would come out at radius 6 and fail.
    rig.spawnerObject.transform().setEulerAngles(Vector3(0, 37, 20));
    rig.spawnerObject.transform().setLocalScale(Vector3(3, 3, 3));
    Zuro_Spawn& s = rig.spawner;
    s.SpawnShape = c.shape;
    s.InnerScale = c.inner;
    s.OuterScale = c.outer;
    s.Hight = c.hight;
    int outside = 0;
    // Misses are counted and checked once after the loop, so a broken shape gives one failure with
    // a number instead of thousands.
    for (int i = 0; i < 2000; ++i)
      if (!c.inside(s.GeneratePoint() - centre)) ++outside;
    EXPECT_EQ(outside, 0) << c.what;
  }
}

TEST(SpawnPoints, SpreadEvenlyOverTheAreaOfTheRing) {
  SpawnRig rig(kSeed);
  Zuro_Spawn& s = rig.spawner;  // InnerScale 0, OuterScale 16
  int far = 0;
  // Radius 5.66 splits a disc of radius 8 into two equal areas, 32 pi each. If the radius itself
  // were drawn evenly, only (8 - 5.66) / 8, about 29 percent, would lie beyond it. With 4000
  // points chance alone shifts the share by about 0.008, well inside the 0.03 allowed.
  for (int i = 0; i < 4000; ++i)
    if (s.GeneratePoint().magnitude() > 5.66f) ++far;
  // Half the disc's area lies beyond radius 8 / sqrt(2).
  EXPECT_NEAR(far / 4000.0, 0.5, 0.03);
}

// ---------------------------------------------------------------- draw order

TEST(SpawnPoints, MainCycleDrawsTemplatePointHeightAndYawInThatOrder) {
  struct Case {
    Shape shape;
    // The offset of one spawn, from the replayed draws after the template index.
    Vector3 (*offset)(engine::Random& replay);
  };
  const Case cases[] = {
      {Shape::Circle,
       [](engine::Random& r) {
         const float angle = r.range(0.0f, kFullTurn);
         // The square of the radius is drawn and the root taken, which spreads points evenly by
         // area. With scales 2 and 10 the squares run from 1 to 25, so the radius runs from 1 to
         // 5.
         const float radius = std::sqrt(r.range(2 * 2 * 0.25f, 10 * 10 * 0.25f));
         // Height is the one draw inside this argument list, so the open evaluation order of
         // arguments cannot change the replay.
         return Vector3(radius * std::cos(angle), r.range(0.0f, 1.5f), radius * std::sin(angle));
       }},
      {Shape::Square,
       [](engine::Random& r) {
         // The square takes five draws: distance in the band, its sign, which axis carries it, the
         // place along the other axis, and last the height. Each needs its own statement to keep
         // that order.
         float band = r.range(1.0f, 5.0f);
         if (r.value() < 0.5f) band = -band;
         const bool bandOnX = r.value() < 0.5f;
         const float across = r.range(-5.0f, 5.0f);
         const float height = r.range(0.0f, 1.5f);
         return bandOnX ? Vector3(band, height, across) : Vector3(across, height, band);
       }},
  };
  const Vector3 centre(4, 0.5f, -6);
  for (const Case& c : cases) {
    SpawnRig rig(kSeed, centre);
    Zuro_Spawn& s = rig.spawner;
    s.EnableOnStart = true;
    // One swarm of five is enough to show that the order repeats: template, point, height and yaw
    // are finished for one object before the next one starts.
    s.AmountSystem = Zuro_Spawn::SpawnType::SingleSwarm;
    s.SpawnRatePerCycle = 5;
    s.SpawnShape = c.shape;
    s.InnerScale = 2;
    s.OuterScale = 10;
    s.Hight = 1.5f;
    s.TargetRotation = Rotation::LookAtOutSideShape;
    s.RandomRange_Minimum = -30;
    s.RandomRange_Maximum = 30;
    for (const char* name : {"A", "B", "C"}) rig.addTemplate(name);
    rig.runTo(2);
    ASSERT_EQ(s.CurrentSpawnObjects.size(), 5u);

    engine::Random replay(kSeed);
    for (std::size_t i = 0; i < 5; ++i) {
      const std::string what = "shape " + std::to_string(static_cast<int>(c.shape)) + " spawn " + std::to_string(i);
      // The upper bound is exclusive: range(0, 3) gives 0, 1 or 2, matching the templates A, B and
      // C in the order they were added.
      const int index = replay.range(0, 3);
      const Vector3 offset = c.offset(replay);
      const Vector3 away = offset.normalized();
      // The yaw is the direction from the centre to the point, measured from +z towards +x, so a
      // point straight along +x has 90. The random part is drawn after the height and added on
      // top.
      const float yaw = engine::Mathf::angleDegrees(away.x, away.z) + replay.range(-30.0f, 30.0f);
      EXPECT_EQ(s.CurrentSpawnObjects[i]->name(), std::string(1, "ABC"[index]) + "(Clone)") << what;
      expectNear(s.CurrentSpawnPoints[i], centre + offset, what);
      // Uses the wider tolerance, as this yaw is a sum of two angles in degrees.
      expectNear(s.CurrentSpawnAngles[i], Vector3(0, yaw, 0), what, 1e-3f);
    }
    EXPECT_TRUE(drawsMatch(rig.engine, replay));
  }
}

// ---------------------------------------------------------------- snapping

TEST(SpawnSnapping, RoundsHalvesToEvenAndStepsBackIntoTheBand) {
  struct Case {
    const char* what;
    Shape shape;
    float inner, outer, hight;
    Vector3 grid, offset;
    Vector3 firstAxisMoved, secondAxisMoved;  // results for a drawn value below 0.5, else
    bool draws;                               // whether AdjustPosition ran and drew its value
  };
  // Rounding comes first, then the check against the band. Row 1: 2.5 goes to 2 and -3.5 to -4,
  // the even neighbours. Row 2: (1.45, 1.45) rounds to (1, 1), whose length 1.41 is below the
  // inner radius 2, so one axis steps out to 2 and the length becomes 2.24. Which axis moves
  // depends on a draw.
  const Case cases[] = {
      {"halves to even, signs kept", Shape::Circle, 0, 16, 0, {1, 0, 1}, {2.5f, 0, -3.5f}, {2, 0, -4}, {2, 0, -4}, false},
      {"inside the inner circle: one step out", Shape::Circle, 4, 16, 0, {1, 0, 1}, {1.45f, 0, 1.45f}, {2, 0, 1},
       {1, 0, 2}, true},
      // (2, 2) is beyond radius 2; one step in on either axis is still beyond, so the other axis moves.
      {"beyond the outer circle: one step in", Shape::Circle, 0, 4, 0, {1, 0, 1}, {-1.6f, 0, 1.6f}, {-2, 0, 1},
       {-1, 0, 2}, true},
      {"inside the inner square", Shape::Square, 4, 8, 0, {1, 0, 1}, {1.2f, 0, -0.4f}, {2, 0, 0}, {2, 0, 0}, true},
      // The step out overshoots the outer half-side and is taken back: the point stays in the middle.
      {"beyond the outer square after the step", Shape::Square, 4, 4, 0, {3, 0, 3}, {0.4f, 0, 0.4f}, {0, 0, 0},
       {0, 0, 0}, true},
      {"height rounds up", Shape::Circle, 0, 16, 1, {1, 0.5f, 1}, {0, 0.8f, 0}, {0, 1, 0}, {0, 1, 0}, false},
      {"height rounds down", Shape::Circle, 0, 16, 1, {1, 0.5f, 1}, {0, 0.2f, 0}, {0, 0, 0}, {0, 0, 0}, false},
      {"height half to even", Shape::Circle, 0, 16, 1, {1, 0.5f, 1}, {0, 0.25f, 0}, {0, 0, 0}, {0, 0, 0}, false},
      {"height above the area: one step down", Shape::Circle, 0, 16, 0.6f, {1, 0.5f, 1}, {0, 0.8f, 0}, {0, 0.5f, 0},
       {0, 0.5f, 0}, false},
      {"grid y of 0 leaves the height", Shape::Circle, 0, 16, 1, {1, 0, 1}, {0, 0.77f, 0}, {0, 0.77f, 0},
       {0, 0.77f, 0}, false},
  };
  for (const Case& c : cases) {
    SpawnRig rig(kSeed);
    Zuro_Spawn& s = rig.spawner;
    s.SpawnShape = c.shape;
    s.InnerScale = c.inner;
    s.OuterScale = c.outer;
    s.Hight = c.hight;
    s.GridSize = c.grid;
    engine::Random replay(kSeed);
    // The short circuit matters: the replay takes a value just in the cases where the spawner does
    // too. Drawing without that condition would put the two generators out of step for the rows
    // marked false.
    const Vector3 expected = !c.draws || replay.value() < 0.5f ? c.firstAxisMoved : c.secondAxisMoved;
    expectNear(Zuro_SpawnTestAccess::snapVector(s, c.offset), expected, c.what);
    EXPECT_TRUE(drawsMatch(rig.engine, replay)) << c.what;
  }
}

TEST(SpawnSnapping, AppliesToGeneratedPointsOnTheGridAroundTheSpawner) {
  // Deliberately not a multiple of the grid, so points snapped to the world's grid instead of the
  // spawner's would fail the checks below.
  const Vector3 centre(0.3f, 2, -0.7f);
  SpawnRig rig(kSeed, centre);
  Zuro_Spawn& s = rig.spawner;
  s.EnableSnap = true;
  s.GridSize = Vector3(0.5f, 0, 2);
  for (int i = 0; i < 200; ++i) {
    const Vector3 offset = s.GeneratePoint() - centre;
    // std::remainder measures to the nearest multiple, so a value a hair below one gives a tiny
    // negative number. With fmod it would give nearly 0.5 and fail.
    EXPECT_NEAR(std::remainder(offset.x, 0.5f), 0, 1e-4f);
    EXPECT_NEAR(std::remainder(offset.z, 2.0f), 0, 1e-4f);
    EXPECT_EQ(offset.y, 0);
  }
}

// ---------------------------------------------------------------- occupancy

TEST(SpawnOccupancy, AFullAreaGivesUpAfter201CandidatesWithTwoWarnings) {
  testing_support::LogCapture log;
  const Vector3 centre(2, 0, 3);
  SpawnRig rig(kSeed, centre);
  Zuro_Spawn& s = rig.spawner;
  s.IgnoredPositionsLayers = engine::LayerMask::of(8);
  // Forty units wide around the spawner, the box covers more than the area of radius 8, so no
  // candidate can succeed.
  rig.addBlocker(Vector3(2, 0.5f, 3), Vector3(40, 1, 40), 8);
  engine::Random replay(kSeed);

  // After giving up, the method returns the spawner's own position, which a caller cannot tell
  // from a real point by its value alone.
  EXPECT_EQ(s.GeneratePoint(), centre);
  EXPECT_EQ(s.falseTryCounter(), 201);
  // The loop ends when the counter passes 200, which takes 201 candidates of two draws each, 402
  // in all.
  for (int i = 0; i < 201 * 2; ++i) replay.nextUInt();  // angle and radius of each candidate
  EXPECT_TRUE(drawsMatch(rig.engine, replay));
  const std::vector<engine::LogLine> warnings = {{LogLevel::Warning, kNoPointWarning},
                                                 {LogLevel::Warning, kBreakWarning}};
  EXPECT_EQ(log.lines(), warnings);

  // Not reset by a direct call: the first hit fails at once.
  log.clear();
  EXPECT_EQ(s.GeneratePoint(), centre);
  // The counter starts this call at 201, so the first blocked candidate raises it to 202 and ends
  // the search after two draws, with both warnings again.
  EXPECT_EQ(s.falseTryCounter(), 202);
  replay.nextUInt();
  replay.nextUInt();
  EXPECT_TRUE(drawsMatch(rig.engine, replay));
  EXPECT_EQ(log.lines(), warnings);

  // Objects of other layers, or above the three units over the ground, do not block.
  s.IgnoredPositionsLayers = engine::LayerMask::of(9);
  // This box spans y 4 to 5, clear of the three units that are searched, and the box from before
  // is on layer 8, which the new mask leaves out.
  rig.addBlocker(Vector3(2, 4.5f, 3), Vector3(40, 1, 40), 9);
  EXPECT_NE(s.GeneratePoint(), centre);
  // A free point sets the counter back to 0, so the failures above no longer shorten later
  // searches.
  EXPECT_EQ(s.falseTryCounter(), 0);
}

TEST(SpawnOccupancy, CandidatesUnderABlockerAreDrawnAgain) {
  SpawnRig rig(kSeed);
  Zuro_Spawn& s = rig.spawner;
  s.IgnoredPositionsLayers = engine::LayerMask::of(7);
  rig.addBlocker(Vector3(5, 0.5f, 0), Vector3(10, 1, 20), 7);  // covers x from 0 to 10
  for (int i = 0; i < 300; ++i) {
    EXPECT_LE(s.GeneratePoint().x, 1e-4f);
    // About half the area is covered, so refused candidates are common. If a found point did not
    // reset the counter, they would add up over 300 calls and soon push it past 200.
    EXPECT_EQ(s.falseTryCounter(), 0);
  }
}

TEST(SpawnOccupancy, AFullAreaUsesUpTheSlotsOfAMainCycle) {
  testing_support::LogCapture log;
  SpawnRig rig(kSeed);
  Zuro_Spawn& s = rig.spawner;
  s.EnableOnStart = true;
  s.AmountSystem = Zuro_Spawn::SpawnType::SingleSwarm;
  s.SpawnRatePerCycle = 2;
  s.IgnoredPositionsLayers = engine::LayerMask::of(8);
  rig.addTemplate("Bull");
  rig.addBlocker(Vector3(0, 0.5f, 0), Vector3(40, 1, 40), 8);
  rig.runTo(2);
  // The cycle ends and the next one starts although nothing was spawned: a slot without a free
  // point is spent, not retried later, so a full area cannot hold a cycle open.
  EXPECT_EQ(rig.events, (std::vector<std::string>{"start@1", "end@2", "start@2"}));
  EXPECT_TRUE(s.ActiveObjectsInScene.empty());
  // The point and angle lists stay empty along with the object list, so the fallback position of a
  // failed search is not recorded as a spawn.
  EXPECT_TRUE(s.CurrentSpawnPoints.empty());
  EXPECT_TRUE(s.CurrentSpawnAngles.empty());
  EXPECT_EQ(log.lines().size(), 4u);  // two warnings per slot
}

// ---------------------------------------------------------------- rotation

TEST(SpawnRotation, TurnsTowardOrAwayFromTheCentrePlusTheOffset) {
  struct Case {
    Rotation rotation;
    Vector3 offset;  // of the spawn point from the spawner
    float yaw;       // before the random offset of 10
  };
  // Yaw 0 faces +z and 90 faces +x. From (5, 0, 0) the centre lies towards -x, so looking inside
  // gives -90 and looking outside 90. Where the horizontal direction has no length, at the centre
  // or straight above it, the base yaw is 0.
  const Case cases[] = {
      {Rotation::LookAtInsideShape, {5, 0, 0}, -90},  {Rotation::LookAtOutSideShape, {5, 0, 0}, 90},
      {Rotation::LookAtInsideShape, {0, 0, -3}, 0},   {Rotation::LookAtOutSideShape, {0, 0, -3}, 180},
      {Rotation::LookAtInsideShape, {0, 0, 0}, 0},    {Rotation::NoTargetPoint_Random, {5, 0, 0}, 0},
      {Rotation::LookAtOutSideShape, {0, 4, 0}, 0},  // straight up: no horizontal direction
  };
  const Vector3 centre(1, 0, 2);
  for (const Case& c : cases) {
    SpawnRig rig(kSeed, centre);
    Zuro_Spawn& s = rig.spawner;
    s.TargetRotation = c.rotation;
    // Equal bounds make the random part a fixed 10, while the draw itself is still taken and
    // counted below.
    s.RandomRange_Minimum = 10;
    s.RandomRange_Maximum = 10;
    const std::string what = std::to_string(static_cast<int>(c.rotation)) + " at " + std::to_string(c.offset.x) +
                             "," + std::to_string(c.offset.z);
    expectNear(s.GenerateEulerAngle(centre + c.offset), Vector3(0, c.yaw + 10, 0), what, 1e-4f);
    const engine::Quaternion q = s.GenerateQuaternion(centre + c.offset);
    const engine::Quaternion expected = engine::Quaternion::euler(Vector3(0, c.yaw + 10, 0));
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // its absolute value covers both.
    EXPECT_NEAR(std::fabs(engine::Quaternion::dot(q, expected)), 1, 1e-6f) << what;
    engine::Random replay(kSeed);
    // Two draws are skipped, one for the Euler call and one for the quaternion call, which works
    // out its own random offset instead of reusing the first.
    replay.nextUInt();
    replay.nextUInt();
    EXPECT_TRUE(drawsMatch(rig.engine, replay)) << what;  // one draw per call
  }

  SpawnRig rig(kSeed, centre);
  rig.spawner.TargetRotation = Rotation::LookAtInsideShape;
  rig.spawner.RandomRange_Minimum = -30;
  rig.spawner.RandomRange_Maximum = 30;
  engine::Random replay(kSeed);
  // With a real range the result must follow the replay call by call around the base of -90, so it
  // stays between -120 and -60.
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(rig.spawner.GenerateEulerAngle(centre + Vector3(5, 0, 0)).y, -90 + replay.range(-30.0f, 30.0f), 1e-4f);
}

TEST(SpawnRotation, NoRotationCopiesTheTemplateFromIndexOneWithoutDrawing) {
  SpawnRig rig(kSeed);
  Zuro_Spawn& s = rig.spawner;
  rig.addTemplate("Plain", Vector3(0, 45, 0));
  rig.addTemplate("Turned", Vector3(0, 120, 0));
  struct Case {
    int selector;
    Vector3 angles;
  };
  // The first template is turned by 45, yet selector 0 must give 0; selector 1 gives the 120 of
  // the second template. Both templates are turned so that the difference shows.
  for (const Case& c : {Case{0, {0, 0, 0}}, Case{1, {0, 120, 0}}}) {
    Zuro_SpawnTestAccess::setSelector(s, c.selector);
    expectNear(s.GenerateEulerAngle(Vector3(3, 0, 0)), c.angles, "selector " + std::to_string(c.selector), 1e-3f);
  }
  // The selector still holds 1 from the loop, so this checks that an index beyond the list gives
  // zero angles instead of reading past its end.
  s.SpawnObjectList.clear();
  expectNear(s.GenerateEulerAngle(Vector3(3, 0, 0)), Vector3(0, 0, 0), "empty list");
  engine::Random replay(kSeed);
  // The generator is still at its first value after three calls, so this mode does not shift the
  // draws of later spawns.
  EXPECT_TRUE(drawsMatch(rig.engine, replay));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
