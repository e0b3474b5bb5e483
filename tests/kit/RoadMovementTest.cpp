/*
 * Drives a runner with scripted touches at a fixed 60 ticks a second and checks its sideways
 * position, lean and camera after chosen ticks. RoadRig owns the engine, runner and camera; play()
 * installs a script and run() advances time, so a test that needs a value per tick plays 0 frames
 * first and then ticks one by one. The number at the start of a script line is the tick in which
 * the touch arrives, counted from 1. The last test runs a whole scene file in the same way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/input/InputScript.h"
#include "engine/math/Mathf.h"
#include "kit/movement/Zuro_RoadMovement.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

void expectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A running runner at the origin (0.1 units forward a frame tick at 60 per second,
// 6 units sideways per screen-width drag on the 1080 pixel wide screen, road from
// -10 to 10) with a camera behind it, driven by scripted touches; no controller.
class RoadRig {
 public:
  // The references are filled from objects created here, and road needs runner to exist already,
  // which the declaration order of the members ensures.
  RoadRig()
      : runner(SceneObject::create("Runner")),
        camera(SceneObject::create("Camera")),
        road(runner.addComponent<Zuro_RoadMovement>()) {
    camera.transform().setPosition({0, 5, -8});
    road.Enable = true;
    road.ForwardSpeed = 6;
    road.TouchSenstivity = 6;
    road.RoadConsetrains = {-10, 10};
  }

  // Replaces the script and ticks on. With 0 frames it installs the input without advancing time,
  // so the first run(1) afterwards is the script's tick 1.
  void play(std::string_view script, int frames) {
    input_.emplace(engine::InputScript::parse(script, "road script"));
    engine.setInputSource(&*input_);
    run(frames);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(1.0f / 60);
  }
  // The lean in degrees, negative to the left.
  float yaw() const { return engine::Mathf::deltaAngle(0, runner.transform().eulerAngles().y); }
  Vector3 position() const { return runner.transform().position(); }

  // First in the class because the constructor's initialisers follow declaration order, and the
  // objects need a living engine.
  engine::Engine engine;
  SceneObject& runner;
  SceneObject& camera;
  Zuro_RoadMovement& road;

 private:
  // Kept in the rig because the engine is handed its address and reads touches from it during
  // later ticks. A local in play() would be gone by the next run().
  std::optional<engine::ScriptedInput> input_;
};

TEST(RoadMovement, DragsMoveTheRunnerSidewaysWithinTheRoad) {
  struct Case {
    const char* name;
    const char* script;
    float expectedX;
    Vector2 road{-10, 10};
  };
  // Sideways distance is pixels / 1080 * 6, summed over moves. For the lift case: 540 pixels give
  // 3, the new finger's start at 900 adds nothing, and its move to 720 gives -1, which leaves 2.
  // For the way back from beyond the edge: the target goes 6, 3, 2.5 while the runner is held at 3
  // until the last step.
  const Case cases[] = {
      {"a full screen-width drag moves TouchSenstivity units, in its own frame tick",
       "1 touch began 0 0 500\n2 touch moved 0 1080 500", 6},
      {"a drag to the left", "1 touch began 0 1080 500\n2 touch moved 0 810 500", -1.5f},
      {"drags add up across moves", "1 touch began 0 0 500\n2 touch moved 0 270 500\n3 touch moved 0 540 500", 3},
      {"a lift and a new touch start from the new finger",
       "1 touch began 0 0 500\n2 touch moved 0 540 500\n3 touch ended 0 540 500\n4 touch began 1 900 500\n"
       "5 touch moved 1 720 500",
       2},
      {"held at the right edge", "1 touch began 0 0 500\n2 touch moved 0 1080 500", 3, {-3, 3}},
      {"held at the left edge", "1 touch began 0 1080 500\n2 touch moved 0 0 500", -3, {-3, 3}},
      // The target is not clamped: 3 units past the edge must be undone first.
      {"coming back 3 units past the edge: still at the edge",
       "1 touch began 0 0 500\n2 touch moved 0 1080 500\n3 touch moved 0 540 500", 3, {-3, 3}},
      {"only then it leaves the edge",
       "1 touch began 0 0 500\n2 touch moved 0 1080 500\n3 touch moved 0 540 500\n4 touch moved 0 450 500", 2.5f,
       {-3, 3}},
      // All fingers share one last position: finger 0's move is measured from finger 1.
      {"a second finger moves the base of the first",
       "1 touch began 0 100 500\n2 touch began 1 900 500\n3 touch moved 0 150 500", -750.0f / 1080 * 6},
      {"road limits left at zero pin the runner to x 0", "1 touch began 0 0 500\n2 touch moved 0 1080 500", 0,
       {0, 0}},
  };
  for (const Case& c : cases) {
    RoadRig rig;
    rig.road.RoadConsetrains = c.road;
    // Six ticks cover the longest script and give the z expected below: 6 * 0.1 = 0.6 in each
    // case, whatever the drag does.
    rig.play(c.script, 6);
    EXPECT_NEAR(rig.position().x, c.expectedX, 1e-4f) << c.name;
    EXPECT_NEAR(rig.position().z, 0.6f, 1e-4f) << c.name << ": runs on at ForwardSpeed";
  }
}

TEST(RoadMovement, SideJumpLandsInTheDragFrameTickUnlessSmoothed) {
  const char* drag = "1 touch began 0 0 500\n2 touch moved 0 1080 500";
  {
    RoadRig jump;
    jump.play(drag, 1);
    // Tick 1 holds just the touch's start, which sets the base for the drag and must not move the
    // runner.
    EXPECT_EQ(jump.position().x, 0.0f);
    jump.run(1);
    EXPECT_EQ(jump.position().x, 6.0f);
  }
  RoadRig glide;
  glide.road.SmoothMovement = true;
  glide.road.MaxSideSpeed = 3;  // 0.05 a frame tick
  glide.play(drag, 1);
  std::vector<float> xs;
  for (int frame = 2; frame <= 5; ++frame) {
    glide.run(1);
    xs.push_back(glide.position().x);
  }
  // The drag arrives in tick 2 and the glide starts in that same tick, so xs[0] is already 0.05
  // and not 0.
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], 0.05f * (i + 1), 1e-5f) << "frame " << i + 2;
  // At 0.05 a tick the 6 units take 120 ticks, so 200 more are plenty. The exact comparison below
  // shows that the last step is cut short at the target instead of swinging around it.
  glide.run(200);
  EXPECT_EQ(glide.position().x, 6.0f) << "lands on the target";
}

TEST(RoadMovement, OffCentreRunnerJumpsToTheZeroTargetOnItsFirstFrameTick) {
  RoadRig rig;
  rig.runner.transform().setPosition({2, 0, 0});
  rig.run(1);
  // The target is an absolute x that starts at 0 and is not read from the runner's position, so a
  // runner placed at x 2 snaps to the middle in one tick while still moving 0.1 forward.
  expectNear(rig.position(), {0, 0, 0.1f}, "the sideways target starts at 0");
}

TEST(RoadMovement, LeanGrowsWithTheDragAndLevelsFromTheFingerLift) {
  RoadRig rig;
  rig.road.EnableRotation = true;
  rig.road.MaxSideSpeed = 1;       // with TouchSenstivity 6: 6 degrees a frame tick
  rig.road.ToIdleAngleSpeed = 4;   // 4 degrees a frame tick
  // One second is far longer than the nine ticks of this test, so the levelling seen here can come
  // from the finger lift alone.
  rig.road.ToIdleDelay = 1;
  rig.road.MaxAngleOffset = 15;
  rig.play("1 touch began 0 540 500\n2 touch moved 0 600 500\n5 touch ended 0 600 500", 0);
  std::vector<float> yaws;
  for (int frame = 1; frame <= 9; ++frame) {
    rig.run(1);
    yaws.push_back(rig.yaw());
  }
  // The offset is held while the finger rests; the lift zeroes it in its own frame tick.
  const std::vector<float> expected = {0, 6, 12, 15, 11, 7, 3, 0, 0};
  ASSERT_EQ(yaws.size(), expected.size());
  for (std::size_t i = 0; i < yaws.size(); ++i) EXPECT_NEAR(yaws[i], expected[i], 1e-3f) << "frame " << i + 1;
}

TEST(RoadMovement, HeldLeanLevelsOnlyAfterTheIdleDelayHasDecayedTheDrag) {
  RoadRig rig;
  rig.road.EnableRotation = true;
  rig.road.MaxSideSpeed = 1;  // the drag offset also decays by 1 a frame tick
  rig.road.ToIdleAngleSpeed = 4;
  // Five ticks after the move make 0.083 s, still under the delay; six make 0.1 s, which is past
  // it.
  rig.road.ToIdleDelay = 0.09f;  // decay from the 6th frame tick after the last move
  rig.road.MaxAngleOffset = 15;
  // A small drag to the left, then the finger rests.
  rig.play("1 touch began 0 540 500\n2 touch moved 0 486 500", 0);
  std::vector<float> yaws;
  for (int frame = 1; frame <= 12; ++frame) {
    rig.run(1);
    yaws.push_back(rig.yaw());
  }
  // The drag is 54 pixels, an offset of -54 / 1080 * 6 = -0.3, so one decay step of 1 takes it to
  // 0 in tick 8. The lean reacts from tick 9 on: -15, -11, -7, -3, 0. Its rate while dragging is
  // still 6 a tick, so the drag's size does not set the turning speed.
  const std::vector<float> expected = {0, -6, -12, -15, -15, -15, -15, -15, -11, -7, -3, 0};
  ASSERT_EQ(yaws.size(), expected.size());
  for (std::size_t i = 0; i < yaws.size(); ++i) EXPECT_NEAR(yaws[i], expected[i], 1e-3f) << "frame " << i + 1;
}

TEST(RoadMovement, LeanSteersWhenItAffectsTheMoveDirection) {
  RoadRig rig;
  rig.road.EnableRotation = true;
  rig.road.RatateAffectMoveDirection = true;
  rig.road.MaxSideSpeed = 1;
  rig.road.MaxAngleOffset = 30;
  rig.play("1 touch began 0 540 500\n2 touch moved 0 630 500", 2);
  const float lean = 6 * engine::Mathf::Deg2Rad;
  // Tick 1 goes 0.1 straight ahead, tick 2 goes 0.1 along a facing of 6 degrees, which gives x
  // 0.0105. The 90 pixel drag would otherwise have put the runner at x 0.5.
  expectNear(rig.position(), {0.1f * std::sin(lean), 0, 0.1f + 0.1f * std::cos(lean)},
             "along the leaned facing; the drag target is not used");
}

TEST(RoadMovement, CameraKeepsItsOffsetPlacedBeforeTheRunnerMoves) {
  struct Case {
    bool followOnSideMove;
    Vector3 afterFrame[3];
  };
  // Runner from (1, 0, 0), camera from (3, 5, -8): offset (2, 5, -8). The runner
  // jumps to the zero target in frame tick 1 and is dragged to x 1 in frame tick 2.
  const Case cases[] = {
      {false, {{2, 5, -8}, {2, 5, -7.9f}, {2, 5, -7.8f}}},  // x pinned to the offset's x
      {true, {{3, 5, -8}, {2, 5, -7.9f}, {3, 5, -7.8f}}},
  };
  for (const Case& c : cases) {
    RoadRig rig;
    rig.runner.transform().setPosition({1, 0, 0});
    rig.camera.transform().setPosition({3, 5, -8});
    rig.road.FollowedCamera = &rig.camera;
    rig.road.FollowOnSideMove = c.followOnSideMove;
    rig.play("1 touch began 0 540 500\n2 touch moved 0 720 500", 0);
    for (int frame = 0; frame < 3; ++frame) {
      rig.run(1);
      expectNear(rig.camera.transform().position(), c.afterFrame[frame],
                 std::string(c.followOnSideMove ? "follows sideways" : "pinned") + ", frame " +
                     std::to_string(frame + 1));
    }
  }
}

TEST(RoadMovement, StoppedRunnerNeitherMovesNorReadsDrags) {
  RoadRig rig;
  rig.road.FollowedCamera = &rig.camera;
  rig.road.EnableRotation = true;
  rig.road.MaxSideSpeed = 1;
  rig.road.MaxAngleOffset = 30;
  rig.road.Enable = false;
  // The whole drag is played while the component is disabled; at 540 pixels it would be worth 3
  // units sideways.
  rig.play("1 touch began 0 0 500\n2 touch moved 0 540 500", 3);
  expectNear(rig.position(), {}, "stopped");
  EXPECT_EQ(rig.yaw(), 0.0f);
  expectNear(rig.camera.transform().position(), {0, 5, -8}, "camera untouched");
  rig.road.Enable = true;  // as the runner games start it
  rig.run(1);
  // After enabling, the runner goes forward from x 0, so touches seen while stopped are dropped
  // and not saved up for the start.
  expectNear(rig.position(), {0, 0, 0.1f}, "the drag made while stopped is not counted");
  EXPECT_EQ(rig.yaw(), 0.0f);
}

TEST(RoadRunnerDemoScene, DraggedRunnerGlidesToTheRoadEdgeAndRunsOn) {
  testing_support::LogCapture log;
  // Lives outside the inner block, like the log, so that the engine is destroyed before the lines
  // are checked and messages from its shutdown count too.
  std::vector<std::string> problems;
  {
    engine::Engine engine;
    engine.loadSceneFileNow(ZURO_SOURCE_DIR "/content/scenes/RoadRunnerDemo.json");
    engine::ScriptedInput input(engine::InputScript::parse(R"(
1 touch began 0 100 1000
2 touch moved 0 400 1000
3 touch moved 0 700 1000
4 touch moved 0 1000 1000
6 touch ended 0 1000 1000
)",
                                                           "road runner demo"));
    engine.setInputSource(&input);
    SceneObject& runner = *engine.activeScene().findByPath("Runner");
    SceneObject& camera = *engine.activeScene().findByPath("Main Camera");
    for (int frame = 1; frame <= 5; ++frame) engine.tick(1.0f / 60);
    EXPECT_NEAR(engine::Mathf::deltaAngle(0, runner.transform().eulerAngles().y), 25, 1e-3f) << "leaning right";
    for (int frame = 6; frame <= 90; ++frame) engine.tick(1.0f / 60);
    // Dragged 5 units right, the runner glides to the edge at 3 and stays there.
    EXPECT_NEAR(runner.transform().position().x, 3, 1e-4f);
    // Ninety ticks are 1.5 s; the expected 12 units mean a forward speed of 8 a second, so one
    // tick is 8 / 60.
    EXPECT_NEAR(runner.transform().position().z, 12, 1e-3f);
    EXPECT_NEAR(runner.transform().eulerAngles().y, 0, 1e-3f) << "level again after the lift";
    const Vector3 cameraAt = camera.transform().position();
    EXPECT_NEAR(cameraAt.x, 3, 1e-4f);
    EXPECT_NEAR(cameraAt.y, 6, 1e-4f);
    // The camera keeps 9 units behind the runner, measured from where the runner stood before its
    // last move: 12 - 0.133 - 9 = 2.867.
    EXPECT_NEAR(cameraAt.z, 12 - 8.0f / 60 - 9, 1e-3f) << "placed before the runner's last move";
  }
  for (const engine::LogLine& line : log.lines())
    if (line.level != engine::LogLevel::Info) problems.push_back(line.text);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace Velk::ZURO_KIT
