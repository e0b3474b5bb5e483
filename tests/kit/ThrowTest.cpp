/*
 * Drives Zuro_Throw through a real engine, from aiming input to preview to release, and checks
 * what it leaves in the scene. The handlers are called directly, by a scripted controller, or by
 * the demo scene's own wiring. In the direct tests a tick follows the input, because the curve,
 * the marker and the target are worked out during the tick. The release data is then read from a
 * recording listener, in which the tick number shows any delay. Objects are created in the current
 * engine, so an engine has to exist before the parts and outlive them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "kit/movement/Zuro_Throw.h"
#include "tests/kit/ControllerRig.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using Rotation = Zuro_Throw::RotationSettings;

// The three coordinates differ and the height is not 0, so a swapped axis shows up, and so does a
// target that wrongly keeps the start's height. The expected targets are x and z of this point
// plus ten times the push, with y at 0.
constexpr Vector3 kStart{1, 2, 3};

// Compares each axis on its own with an absolute tolerance, so a failure names the axis that is
// off, and "what" tells which case or step it belongs to.
void expectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// One call of OnReleaseData, stamped with the frame count at the moment the listener ran, so that
// a test can check when the data came as well as what it held.
struct Release {
  std::uint64_t frame;
  Vector3 target;
  float strength;
  float height;
};

// A thrower at the origin whose curve starts at kStart (10 units at full push, arc
// height 4, 4 segments), with a marker template, a model with an animator and the
// releases recorded; built in the current engine, enabled on start.
struct ThrowParts {
  ThrowParts()
      : thrower(SceneObject::create("Thrower")),
        drawer(SceneObject::create("Drawer").addComponent<engine::LineRenderer>()),
        marker(SceneObject::create("Marker")),
        model(SceneObject::create("Model")),
        animator(model.addComponent<engine::Animator>()),
        throw_(thrower.addComponent<Zuro_Throw>()) {
    SceneObject& start = SceneObject::create("Start");
    start.transform().setPosition(kStart);
    // Starts switched off, so that finding it enabled later proves that an aim turned it on.
    drawer.setEnabled(false);
    // The template stands far from both the thrower and the targets, and is turned by 45 degrees,
    // so a clone's position can be told from the template's while its rotation can be recognised
    // as inherited.
    marker.transform().setPosition({50, 0, 50});
    marker.transform().setEulerAngles({0, 45, 0});
    throw_.EnableOnStart = true;
    throw_.StartTransform = &start.transform();
    throw_.Drawer = &drawer;
    // Four segments make five points, since the start point is counted too.
    throw_.DrawSegments = 4;
    throw_.HitPointSpot = &marker;
    throw_.MaxDistance = 10;
    throw_.MaxHight = 4;
    throw_.RotateModel = &model;
    throw_.AnimationControl = &animator;
    throw_.Throw_Bool = "Throw";
    // The listener captures this object's address, so a ThrowParts has to stay where it was built:
    // a copy's throws would still be recorded in the original.
    throw_.OnReleaseData.addListener([this](Vector3 target, float strength, float height) {
      releases.push_back({engine::Time::frameCount(), target, strength, height});
    });
  }

  // The live marker clones, active or not.
  std::vector<SceneObject*> markers() const {
    std::vector<SceneObject*> found;
    // Searches the scene's roots only and matches the full clone name, which leaves out the
    // template "Marker" itself.
    for (const auto& root : engine::Engine::current().activeScene().roots())
      if (root->name() == "Marker(Clone)") found.push_back(root.get());
    return found;
  }

  // Members are initialised in this order, whatever the constructor's list says: thrower has to
  // come before throw_, and model before animator, because the later ones are components added to
  // the earlier ones.
  SceneObject& thrower;
  engine::LineRenderer& drawer;
  SceneObject& marker;
  SceneObject& model;
  engine::Animator& animator;
  Zuro_Throw& throw_;
  std::vector<Release> releases;
};

// The common setup: one engine and one set of parts for each test. Nothing has ticked yet when a
// test body begins, so settings such as EnableOnStart can still be changed before the first run.
class ThrowTest : public ::testing::Test {
 protected:
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(1.0f / 60);
  }
  // Aims with the given push from one frame tick to the next, as the controller would.
  void aim(Vector2 push) {
    // Both handlers are called before the tick, so the preview drawn in that tick already sees the
    // new direction and the new push length.
    t.OnExceedMinRange(push.normalized());
    t.OnRawValueUpdated(push);
    run(1);
  }

  // Declared before the parts, which create their objects in the current engine, and therefore
  // destroyed after them.
  engine::Engine engine;
  ThrowParts parts;
  Zuro_Throw& t = parts.throw_;
};

// The curve is a quadratic Bezier whose control point is the middle of start and target, raised by
// the arc height. For the full push forward the control point is (1, 1, 8) + (0, 4, 0) = (1, 5,
// 8), so the curve's middle point is (1, 3, 8): it climbs only part of the way to the control
// point.
TEST(ThrowPreview, CurveRunsFromTheStartOverTheArcToTheTarget) {
  struct Case {
    const char* name;
    Vector2 push;
    bool dynamicHeight;
    int segments;
    Vector3 target;
    float height;
  };
  const Case cases[] = {
      {"full push forward", {0, 1}, false, 4, {1, 0, 13}, 4},
      {"half push right", {0.5f, 0}, false, 4, {6, 0, 3}, 4},
      {"half push halves a dynamic height", {0.5f, 0}, true, 4, {6, 0, 3}, 2},
      {"diagonal push", {0.6f, -0.8f}, true, 2, {7, 0, -5}, 4},
      {"no segments: only the start point", {0, 1}, false, 0, {1, 0, 13}, 4},
  };
  for (const Case& c : cases) {
    // A new engine and new parts for each case, so that markers, releases and the last preview
    // don't carry over into the next one.
    engine::Engine engine;
    ThrowParts parts;
    Zuro_Throw& t = parts.throw_;
    t.DynamicHight = c.dynamicHeight;
    t.DrawSegments = c.segments;
    engine.tick(1.0f / 60);
    t.OnExceedMinRange(c.push.normalized());
    t.OnRawValueUpdated(c.push);
    engine.tick(1.0f / 60);

    const std::vector<Vector3>& points = parts.drawer.positions;
    // Ends the test on a mismatch, which keeps the reads of front() and points[i] below within the
    // vector.
    ASSERT_EQ(points.size(), static_cast<std::size_t>(c.segments + 1)) << c.name;
    expectNear(points.front(), kStart, std::string(c.name) + ": first point");
    const Vector3 control = (kStart + c.target) / 2 + Vector3(0, c.height, 0);
    // With 0 segments the loop doesn't run, so the division by the segment count is never reached.
    for (int i = 1; i <= c.segments; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(c.segments);
      const Vector3 bezier = kStart * ((1 - s) * (1 - s)) + control * (2 * s * (1 - s)) + c.target * (s * s);
      expectNear(points[i], bezier, std::string(c.name) + ": point " + std::to_string(i));
    }
    ASSERT_EQ(parts.markers().size(), 1u) << c.name;
    EXPECT_TRUE(parts.markers()[0]->activeSelf()) << c.name;
    expectNear(parts.markers()[0]->transform().position(), c.target, std::string(c.name) + ": marker");

    t.OnInputReleased(true);
    engine.tick(1.0f / 60);
    ASSERT_EQ(parts.releases.size(), 1u) << c.name;
    expectNear(parts.releases[0].target, c.target, std::string(c.name) + ": released target");
    EXPECT_FLOAT_EQ(parts.releases[0].strength, c.push.magnitude()) << c.name;
    // The height is the one used for the curve. With a dynamic height it is scaled by the push
    // length: 0.5 * 4 = 2 for the half push, while the diagonal push has length 1 (0.36 + 0.64)
    // and keeps the full 4.
    EXPECT_FLOAT_EQ(parts.releases[0].height, c.height) << c.name;
  }
}

// Follows the marker through two steps: OnExceedMinRange makes the clone at once, still inactive,
// and the next tick's preview places and shows it. The thrower is moved away from the origin so
// that its position differs from the start, the template and the target.
TEST_F(ThrowTest, MarkerIsClonedHiddenAtTheThrowerAndShownByTheFirstPreview) {
  parts.thrower.transform().setPosition({-4, 0, 2});
  run(1);
  t.OnExceedMinRange({0, 1});
  ASSERT_EQ(parts.markers().size(), 1u);
  SceneObject& marker = *parts.markers()[0];
  EXPECT_FALSE(marker.activeSelf());
  expectNear(marker.transform().position(), {-4, 0, 2}, "clone placed at the thrower");
  EXPECT_NEAR(marker.transform().eulerAngles().y, 45, 1e-3f) << "the template's own rotation";
  EXPECT_TRUE(parts.drawer.enabled());
  run(1);
  EXPECT_TRUE(marker.activeSelf());
  expectNear(marker.transform().position(), {1, 0, 13}, "moved to the target");
}

// The bool and the drawer change inside OnInputReleased, while the data waits for the delay. Half
// a second is 30 ticks, counted from the release after frame 10, so frame 39 must still be silent
// and frame 40 must deliver. The bool stays set until then and is cleared with the call.
TEST_F(ThrowTest, ReleaseSetsTheThrowBoolThenRaisesTheDataAfterTheDelay) {
  t.EnableAnimationControl = true;
  t.DelayBeforeCall = 0.5f;
  run(9);
  aim({0, 1});  // frame 10
  t.OnInputReleased(true);
  EXPECT_TRUE(parts.animator.getBool("Throw"));
  EXPECT_FALSE(parts.drawer.enabled());
  run(1);
  EXPECT_TRUE(parts.markers().empty()) << "the marker is destroyed at the release";
  run(28);  // frame 39
  EXPECT_TRUE(parts.releases.empty());
  EXPECT_TRUE(parts.animator.getBool("Throw"));
  run(1);  // frame 40: 0.5 s after frame 10
  ASSERT_EQ(parts.releases.size(), 1u);
  EXPECT_EQ(parts.releases[0].frame, 40u);
  EXPECT_FALSE(parts.animator.getBool("Throw"));
}

TEST_F(ThrowTest, ReleaseInsideTheDeadZoneHidesThePreviewAndThrowsNothing) {
  t.EnableAnimationControl = true;
  run(1);
  aim({0, 1});
  // The argument tells whether the push was outside the dead zone when the finger lifted. With
  // false the aim is only cleaned up, and the animator's bool is not set either.
  t.OnInputReleased(false);
  run(5);
  EXPECT_FALSE(parts.drawer.enabled());
  EXPECT_TRUE(parts.markers().empty());
  EXPECT_TRUE(parts.releases.empty());
  EXPECT_FALSE(parts.animator.getBool("Throw"));
}

TEST_F(ThrowTest, ReenteringTheDeadZoneLeavesTheEarlierMarkerBehindHidden) {
  run(1);
  aim({0, 1});
  // Each OnExceedMinRange clones a marker of its own, and the preview and the release deal with
  // the latest one only.
  aim({1, 0});  // exceeds again in the same drag: a second marker
  ASSERT_EQ(parts.markers().size(), 2u);
  SceneObject* first = parts.markers()[0];
  EXPECT_FALSE(first->activeSelf()) << "the first marker is no longer placed by the preview";
  t.OnInputReleased(true);
  run(1);
  ASSERT_EQ(parts.markers().size(), 1u);
  EXPECT_EQ(parts.markers()[0], first) << "only the latest marker is destroyed";
}

// Target and height come from the last preview, but the strength comes from the last raw value.
// The third throw pushes left, which a preview would have turned into the target (-9, 0, 3);
// without a tick between aim and release it repeats (1, 0, 8).
TEST_F(ThrowTest, ReleaseBeforeAnyPreviewCarriesThePreviousThrow) {
  run(1);
  // First ever throw, released in the exceed's own frame tick: nothing previewed yet.
  t.OnExceedMinRange({1, 0});
  t.OnRawValueUpdated({1, 0});
  t.OnInputReleased(true);
  run(1);
  aim({0, 0.5f});
  t.OnInputReleased(true);
  run(1);
  t.OnExceedMinRange({-1, 0});
  t.OnRawValueUpdated({-1, 0});
  t.OnInputReleased(true);
  run(1);
  ASSERT_EQ(parts.releases.size(), 3u);
  expectNear(parts.releases[0].target, {}, "first throw: zero target");
  EXPECT_EQ(parts.releases[0].height, 0.0f);
  EXPECT_EQ(parts.releases[0].strength, 1.0f) << "the push strength is the latest input";
  expectNear(parts.releases[1].target, {1, 0, 8}, "previewed throw");
  expectNear(parts.releases[2].target, {1, 0, 8}, "unpreviewed throw repeats the last preview");
}

TEST_F(ThrowTest, ZeroRawValueIsIgnoredSoTheReleaseKeepsThePushStrength) {
  run(1);
  aim({0, 0.75f});
  // The controller's release ends with a (0, 0) raw value after OnRelease.
  t.OnInputReleased(true);
  t.OnRawValueUpdated({0, 0});
  run(1);
  ASSERT_EQ(parts.releases.size(), 1u);
  EXPECT_FLOAT_EQ(parts.releases[0].strength, 0.75f);
}

// A yaw of 90 degrees turns screen-up into world +x. The camera is also pitched by 30 degrees,
// which must not shorten the aim: the target stays 10 units from the start, where a heading merely
// flattened to the ground would reach about 8.7.
TEST_F(ThrowTest, CameraHeadingTurnsTheAimKeepingThePushLength) {
  SceneObject& camera = SceneObject::create("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<engine::Camera>();
  camera.transform().setEulerAngles({30, 90, 0});
  t.FixDirectionOnCameraAngle = true;
  run(1);
  // No raw value has been sent yet, so this preview uses the unit direction itself as a full push:
  // 1 + 10 = 11 on x.
  t.OnExceedMinRange({0, 1});
  run(1);
  expectNear(parts.drawer.positions.back(), {11, 0, 3}, "screen-up is the camera's heading, world +x");
  t.OnRawValueUpdated({0, 0.5f});
  run(1);
  expectNear(parts.drawer.positions.back(), {6, 0, 3}, "half push along the heading");
  t.OnRawValueUpdated({-0.3f, 0});
  run(1);
  expectNear(parts.drawer.positions.back(), {1, 0, 6}, "screen-left turns to world +z");
}

TEST(ThrowRotation, RotationStateDecidesWhenTheModelFacesTheTarget) {
  struct Case {
    const char* name;
    Rotation state;
    float modelHeight;
    Vector3 forwardWhileAiming;  // the model's forward after the preview of a push right
    Vector3 forwardAfterRelease;
  };
  const Vector3 untouched{0, 0, 1};
  const Vector3 right{1, 0, 0};
  // A model at height 2 looks at the target mirrored below the ground (y -2).
  const Vector3 downRight = Vector3(5, -4, 0).normalized();
  const Case cases[] = {
      {"no rotation", Rotation::NoRotation, 0, untouched, untouched},
      {"every preview", Rotation::ApplyOnDirectionUpdate, 0, right, right},
      {"every preview, raised model", Rotation::ApplyOnDirectionUpdate, 2, downRight, downRight},
      {"once at the release", Rotation::ApplyOnRelease, 0, untouched, right},
  };
  for (const Case& c : cases) {
    engine::Engine engine;
    ThrowParts parts;
    parts.throw_.RotationState = c.state;
    // Directly above or below the start on x and z, so a push right gives a direction with no z
    // part.
    parts.model.transform().setPosition({1, c.modelHeight, 3});
    engine.tick(1.0f / 60);
    parts.throw_.OnExceedMinRange({1, 0});
    parts.throw_.OnRawValueUpdated({0.5f, 0});
    engine.tick(1.0f / 60);
    expectNear(parts.model.transform().forward(), c.forwardWhileAiming, std::string(c.name) + ": aiming");
    parts.throw_.OnInputReleased(true);
    // Checked without another tick: the turn at the release happens inside OnInputReleased.
    expectNear(parts.model.transform().forward(), c.forwardAfterRelease, std::string(c.name) + ": released");
  }
}

// Enable gates the aim and the throw (the handlers for them and the preview);
// a throw already released completes.
TEST_F(ThrowTest, DisabledThrowerNeitherAimsNorThrows) {
  t.EnableOnStart = false;
  run(1);
  ASSERT_FALSE(t.Enable);
  aim({0, 1});
  EXPECT_FALSE(parts.drawer.enabled());
  EXPECT_TRUE(parts.markers().empty());
  t.OnInputReleased(true);
  run(2);
  EXPECT_TRUE(parts.releases.empty());

  t.EnableState(true);
  aim({0, 1});
  // The drawer holds the five points of a four-segment curve, so the same component aims normally
  // once it is enabled.
  EXPECT_EQ(parts.drawer.positions.size(), 5u) << "enabled again, it aims";
}

// EnableState(false) does more than clear the flag: it hides the curve at once and removes the
// marker, and input that arrives later in the same drag can't bring the throw back.
TEST_F(ThrowTest, SwitchingOffEndsTheAimInProgress) {
  run(1);
  aim({0, 1});
  t.EnableState(false);
  EXPECT_FALSE(parts.drawer.enabled());
  run(1);
  EXPECT_TRUE(parts.markers().empty());
  t.OnRawValueUpdated({1, 0});
  run(1);
  t.OnInputReleased(true);
  run(2);
  EXPECT_TRUE(parts.releases.empty());
}

// Clearing the property only pauses the preview. The raw value sent meanwhile is still kept, so
// the first tick after Enable is set again moves the target from (1, 0, 13) to (11, 0, 3).
TEST_F(ThrowTest, PreviewStopsWhileEnableIsClearedAndAThrowInFlightCompletes) {
  t.DelayBeforeCall = 0.1f;
  run(1);
  aim({0, 1});
  t.Enable = false;  // the property, as game code may write it
  t.OnRawValueUpdated({1, 0});
  run(1);
  expectNear(parts.drawer.positions.back(), {1, 0, 13}, "the preview is frozen");
  t.Enable = true;
  run(1);
  t.OnInputReleased(true);
  t.EnableState(false);
  // The delay of 0.1 s is 6 ticks, so ten are enough for the throw to complete although the
  // thrower was switched off right after the release.
  run(10);
  ASSERT_EQ(parts.releases.size(), 1u);
  expectNear(parts.releases[0].target, {11, 0, 3}, "the last preview");
}

// A thrower with no references set goes through a whole aim and release. The log is made before
// the engine and read after the engine's block has ended, so it also covers the shutdown.
TEST(ThrowWarnings, MissingDrawerOrStartIsReportedAndNothingBreaks) {
  testing_support::LogCapture log;
  {
    engine::Engine engine;
    auto& t = SceneObject::create("Lonely").addComponent<Zuro_Throw>();
    t.EnableOnStart = true;
    engine.tick(1.0f / 60);
    t.OnExceedMinRange({0, 1});
    t.OnRawValueUpdated({0, 1});
    engine.tick(1.0f / 60);
    t.OnInputReleased(true);
    engine.tick(1.0f / 60);
  }
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Zuro_Throw on \"Lonely\": no Drawer, so no throw can be aimed"));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                           "Zuro_Throw on \"Lonely\": no StartTransform, so no preview is drawn"));
}

// The same throw driven by touches, where the number that begins each script line is its frame.
// The first drag is 60 pixels long in both directions, which gives a push of 0.5; the second goes
// out to 100 pixels and comes back to 10, inside the dead zone of 20, before it ends.
TEST(ThrowWithController, TouchDragAimsAndReleaseThrows) {
  ControllerRig rig;  // dead zone 20, range 100, rest point (540, 400)
  ThrowParts parts;
  Zuro_Throw& t = parts.throw_;
  // Wires the three controller events to the thrower's handlers. The rig is made before the parts,
  // so they are built in its engine.
  rig.controller.OnExceedMinRange.addListener([&t](Vector2 d) { t.OnExceedMinRange(d); });
  rig.controller.OnRawValueChange.addListener([&t](Vector2 v) { t.OnRawValueUpdated(v); });
  rig.controller.OnRelease.addListener([&t](bool exceeded) { t.OnInputReleased(exceeded); });
  rig.script(R"(
1 touch began 0 540 400
2 touch moved 0 540 460
3 touch moved 0 600 400
4 touch ended 0 600 400
6 touch began 0 540 400
7 touch moved 0 540 500
8 touch moved 0 540 410
9 touch ended 0 540 410
)");
  rig.run(2);
  EXPECT_TRUE(parts.drawer.enabled());
  expectNear(parts.drawer.positions.back(), {1, 0, 8}, "magnitude (60 - 20) / 80 = 0.5 forward");
  rig.run(1);
  expectNear(parts.drawer.positions.back(), {6, 0, 3}, "half push right");
  rig.run(2);
  ASSERT_EQ(parts.releases.size(), 1u);
  expectNear(parts.releases[0].target, {6, 0, 3}, "thrown at the last preview");
  EXPECT_FLOAT_EQ(parts.releases[0].strength, 0.5f);
  // Back inside the dead zone before the release: aimed, but nothing thrown.
  rig.run(5);
  EXPECT_FALSE(parts.drawer.enabled());
  EXPECT_EQ(parts.releases.size(), 1u);
}

// Plays the shipped demo scene, so it checks the wiring stored in the scene file as well as the
// code. The touch ends at tick 5 and the probe reports 35, which is 30 ticks later. A flight of 1
// s from there ends around tick 95, so the stone is still in the air at tick 60 and at rest by
// tick 120.
TEST(ThrowDemoScene, JoystickDragPreviewsAndThrowsAtTheTarget) {
  testing_support::LogCapture log;
  std::vector<std::string> probes, problems;
  {
    engine::Engine engine;
    engine.loadSceneFileNow(ZURO_SOURCE_DIR "/content/scenes/ThrowDemo.json");
    engine::ScriptedInput input(engine::InputScript::parse(R"(
1 touch began 0 540 400
2 touch moved 0 540 520
3 touch moved 0 660 400
4 touch moved 0 720 400
5 touch ended 0 720 400
)",
                                                           "throw demo"));
    engine.setInputSource(&input);
    for (int frame = 1; frame <= 4; ++frame) engine.tick(1.0f / 60);
    const auto* line = engine.activeScene().findByPath("Thrower/Aim Line")->getComponent<engine::LineRenderer>();
    ASSERT_TRUE(line->enabled());
    // One more than the number of segments, as the start point is counted.
    EXPECT_EQ(line->positionCount(), 13);
    expectNear(line->positions.back(), {8, 0, 0}, "full push right: the target");
    SceneObject* marker = SceneObject::find("Target Marker(Clone)");
    ASSERT_NE(marker, nullptr);
    expectNear(marker->transform().position(), {8, 0, 0}, "marker on the target");
    for (int frame = 5; frame <= 40; ++frame) engine.tick(1.0f / 60);
    EXPECT_FALSE(line->enabled());
    EXPECT_EQ(SceneObject::find("Target Marker(Clone)"), nullptr);
    expectNear(engine.activeScene().findByPath("Thrower/Model")->transform().forward(), {1, 0, 0},
               "the model faces the throw");
    // The stone leaves the hand at the release call and lands on the target after the push
    // strength's time in seconds (1 s), where it stays.
    SceneObject* stone = SceneObject::find("Stone(Clone)");
    ASSERT_NE(stone, nullptr);
    for (int frame = 41; frame <= 60; ++frame) engine.tick(1.0f / 60);
    EXPECT_GT(stone->transform().position().y, 1.0f) << "in flight, above the ground";
    for (int frame = 61; frame <= 120; ++frame) engine.tick(1.0f / 60);
    expectNear(stone->transform().position(), {8, 0, 0}, "landed on the target");
  }
  // Splits the captured lines in two: the probe texts have to match exactly, in number and in
  // order, and any line above or below Info level counts as a problem.
  for (const engine::LogLine& line : log.lines()) {
    if (line.text.rfind("probe ", 0) == 0) probes.push_back(line.text);
    if (line.level != engine::LogLevel::Info) problems.push_back(line.text);
  }
  const std::vector<std::string> expected = {"probe Landing (8, 0, 0) 1 3 @35"};
  EXPECT_EQ(probes, expected);
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace Velk::ZURO_KIT
