/*
 * Checks how directions become steps from cell to cell, by running ticks and comparing positions,
 * the walk flag and the log. Input arrives by two routes: scripted keys and touches pass through
 * the rig's controller, whose events are wired to the mover, while direct calls to OnInputUpdated
 * and OnInputReleased skip the controller. On both routes a step under way still completes after
 * the release, so end positions are read some ticks later. Each row of a table builds its own rig,
 * so no position or held direction carries over. The last test loads a scene file instead and also
 * requires that nothing above Info is logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/LayerMask.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "kit/movement/Zuro_GridMovement.h"
#include "tests/kit/ControllerRig.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using Axis = Zuro_GridMovement::TargetAxis;

// The one layer in the rig's ObstacleLayers mask; a box on another layer must not stop a step.
constexpr int kObstacleLayer = 8;

// A mover with a model on a grid of 1, enabled and wired to the rig's
// controller, which also reads the keys.
struct GridRig {
  GridRig() {
    grid.EnableOnStart = true;
    grid.EnableMove = true;
    grid.RotateModel = &model;
    grid.ObstacleLayers = engine::LayerMask::of(kObstacleLayer);
    grid.EnableAnimationControl = true;
    grid.AnimationControl = &animator;
    // The animator flag that the tests read to tell whether the walk visuals are on.
    grid.OnMove_Bool = "Walk";
    Zuro_Controller& c = rig.controller;
    c.Controls = Zuro_Controller::InputControl::ControlledByBoth;
    c.EnableButtons = true;
    // The handlers are given as strings, so a method renamed in Zuro_GridMovement has to be
    // renamed here as well.
    wire(c.OnInputDetected, grid, "OnInputDetected");
    wire(c.OnDirectionChange, grid, "OnInputUpdated");
    wire(c.OnRelease, grid, "OnInputReleased");
  }

  // A static unit box.
  SceneObject& addObstacle(Vector3 centre, int layer = kObstacleLayer) {
    SceneObject& o = SceneObject::create("Obstacle");
    o.setLayer(layer);
    o.transform().setPosition(centre);
    // The collider keeps its default size: a box centred on (1, 0, 1) covers x from 0.5 to 1.5,
    // the cell to the right of (0, 0, 1). It stays static because no RigidBody is added.
    o.addComponent<engine::BoxCollider>();
    return o;
  }

  // One step in `direction`: held for a tick, then let go so that it completes.
  void step(Vector2 direction) {
    grid.OnInputUpdated(direction);
    rig.run(1);
    grid.OnInputReleased(false);
    // Callers read the position right after this, so the 30 ticks have to be enough for the
    // longest step in use, 2 units on the larger grid.
    rig.run(30);
  }

  Vector3 position() const { return mover.transform().position(); }
  float modelYaw() const { return model.transform().eulerAngles().y; }

  // Initialised from top to bottom, and each line builds on earlier ones: the model needs the
  // mover as its parent, and the animator needs the model.
  ControllerRig rig;
  SceneObject& mover = SceneObject::create("Mover");
  SceneObject& model = SceneObject::create("Model", &mover.transform());
  engine::Animator& animator = model.addComponent<engine::Animator>();
  Zuro_GridMovement& grid = mover.addComponent<Zuro_GridMovement>();
};

// The targets fit one rule: position plus direction × GridSize, rounded on each axis of the plane
// to the nearest multiple of GridSize, with exact halves going to the even cell. From x = 2 on a
// grid of 2, a direction of -0.5 leads to 1, which is half a cell and so rounds to 0. The axis
// outside the plane is not rounded, so a height of 0.7 stays 0.7.
TEST(GridMovement, StepTargetsRoundToCells) {
  struct Case {
    const char* name;
    Vector3 start;
    Vector2 direction;
    Vector3 target;
    // Rows that leave out these two fields use a grid of 1 on the ground plane.
    float gridSize = 1;
    Axis axis = Axis::X_And_Z;
  };
  const Case cases[] = {
      {"a component below one half moves no cell", {0, 0, 0}, {0.3f, 0.95f}, {0, 0, 1}},
      {"a diagonal moves a cell on both axes", {0, 0, 0}, {0.7071f, 0.7071f}, {1, 0, 1}},
      {"an object off the grid lands on it", {0.4f, 0, 0}, {1, 0}, {1, 0, 0}},
      {"backwards from off the grid", {0.4f, 0, 0}, {-1, 0}, {-1, 0, 0}},
      {"an exact half to the even cell below", {0, 0, 0}, {0.5f, 0}, {0, 0, 0}},
      {"an exact half to the even cell above", {1, 0, 0}, {0.5f, 0}, {2, 0, 0}},
      {"a larger grid", {0, 0, 0}, {1, 0}, {2, 0, 0}, 2},
      {"an exact half of a larger grid", {2, 0, 0}, {-0.5f, 0}, {0, 0, 0}, 2},
      {"the ground plane keeps the height", {0, 0.7f, 0}, {1, 0}, {1, 0.7f, 0}},
      {"the vertical plane keeps the depth", {0, 0, 0.3f}, {0, 1}, {0, 1, 0.3f}, 1, Axis::X_And_Y},
  };
  for (const Case& c : cases) {
    GridRig g;
    g.mover.transform().setPosition(c.start);
    g.grid.GridSize = c.gridSize;
    g.grid.MoveAxis = c.axis;
    g.step(c.direction);
    expectNear(g.position(), c.target, c.name);
    // Holds for the rows that move no cell too: a step whose target is the starting cell must also
    // come to an end.
    EXPECT_FALSE(g.grid.IsMoving) << c.name;
  }
}

// At speed 6 a tick covers 6 / 60 = 0.1. The first step runs from tick 1 to tick 10, tick 11 rests
// at x = 1, and the second runs from tick 12 to tick 21. The key comes up at tick 15 in the middle
// of that step, which still ends at 2, and no third step follows.
TEST(GridMovement, HeldKeyStepsCellByCellRestingATickOnEach) {
  GridRig g;
  g.grid.Speed = 6;  // a tenth of a cell per tick
  g.rig.script(R"(
1 key down D
15 key up D
)");
  // Arrival is noticed a tick after landing; the next step starts the tick after that.
  const std::vector<std::pair<int, float>> expected = {
      {1, 0.1f}, {9, 0.9f}, {10, 1}, {11, 1}, {12, 1.1f}, {14, 1.3f}, {20, 1.9f}, {21, 2}, {22, 2}, {40, 2},
  };
  int frame = 0;
  for (const auto& [at, x] : expected) {
    // The table holds absolute ticks while run takes a number of ticks, hence the difference.
    g.rig.run(at - frame);
    frame = at;
    expectNear(g.position(), {x, 0, 0}, "tick " + std::to_string(at));
    // The last sample before the key is let go at tick 15, so the walk flag must still be set.
    if (at == 14) {
      EXPECT_TRUE(g.animator.getBool("Walk"));
    }
  }
  EXPECT_FALSE(g.animator.getBool("Walk")) << "let go: the step completed without the walk visuals";
  EXPECT_FALSE(g.grid.IsMoving);
}

// Both rows have reached x = 0.4 after tick 4 and change keys at tick 5. A turns the mover round
// at once, to 0.3 and on to 0. W lets it go on to 0.5 and reach x = 1 at tick 10, before it steps
// up.
TEST(GridMovement, ReversalTurnsBackAtOnceOtherChangesWaitForTheCell) {
  struct Case {
    const char* name;
    const char* newKey;
    // W is held until tick 13 because the next step starts at tick 12, after the tick of rest; let
    // go earlier, it would give no second step. The reversal acts at once, so A can come up at
    // tick 6.
    int newKeyUp;
    float xAtTick5;
    Vector3 end;
  };
  const Case cases[] = {
      {"reversed: back to the cell just left", "A", 6, 0.3f, {0, 0, 0}},
      {"turned: the step ends first", "W", 13, 0.5f, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    GridRig g;
    g.grid.Speed = 6;
    g.rig.script("1 key down D\n5 key up D\n5 key down " + std::string(c.newKey) + "\n" + std::to_string(c.newKeyUp) +
                 " key up " + c.newKey + "\n");
    g.rig.run(5);
    EXPECT_NEAR(g.position().x, c.xAtTick5, 1e-4f) << c.name;
    g.rig.run(40);
    expectNear(g.position(), c.end, c.name);
  }
}

TEST(GridMovement, PressStepsTheWayTheModelFaces) {
  GridRig g;
  // The touch below ends where it began and so gives no drag direction. The step has to come from
  // the model, whose forward is +x at a yaw of 90.
  g.model.transform().setEulerAngles({0, 90, 0});
  g.rig.play(R"(
1 touch began 0 540 400
5 touch ended 0 540 400
)",
             40);
  expectNear(g.position(), {1, 0, 0}, "one cell along the model's forward");
}

// A refused step leaves the mover where it is, unless the corrector replaces the direction by the
// last one that worked. With no such direction, the mover goes to the nearest cell, from (0.3, 0,
// 0.2) to (0, 0, 0), and counts as walking on the way. The reach is one cell: a box at x = 2
// begins at 1.5, past the target at 1.
TEST(GridMovement, ObstaclesRefuseOrRedirectAStep) {
  struct Case {
    const char* name;
    Vector3 obstacle;
    int layer;
    bool corrector;
    Vector3 end;
    bool walkingAfterTheRequest;
    bool firstStepUp = true;  // else the blocked step is the first one
    Vector3 start{0, 0, 0};
  };
  // After a first step up to (0, 0, 1) the mover asks for a step along +x.
  const Case cases[] = {
      {"blocked: stays and the visuals stop", {1, 0, 1}, kObstacleLayer, false, {0, 0, 1}, false},
      {"blocked with the corrector: goes on up", {1, 0, 1}, kObstacleLayer, true, {0, 0, 2}, true},
      {"a layer outside the mask does not block", {1, 0, 1}, 9, false, {1, 0, 1}, true},
      {"an obstacle beyond one cell does not block", {2, 0, 1}, kObstacleLayer, false, {1, 0, 1}, true},
      {"the corrector with no direction yet snaps in place", {1.3f, 0, 0.2f}, kObstacleLayer, true, {0, 0, 0}, true,
       false, {0.3f, 0, 0.2f}},
  };
  for (const Case& c : cases) {
    GridRig g;
    g.grid.DirectionCorrector = c.corrector;
    g.mover.transform().setPosition(c.start);
    g.addObstacle(c.obstacle, c.layer);
    if (c.firstStepUp) g.step({0, 1});
    g.grid.OnInputUpdated({1, 0});
    g.rig.run(1);
    // Read before the release, because letting go also turns the walk visuals off and would hide
    // the difference between a refused and an accepted step.
    EXPECT_EQ(g.animator.getBool("Walk"), c.walkingAfterTheRequest) << c.name;
    EXPECT_EQ(g.grid.IsMoving, c.walkingAfterTheRequest) << c.name;
    g.grid.OnInputReleased(false);
    g.rig.run(30);
    expectNear(g.position(), c.end, c.name);
  }
}

// RotationSpeed stays at its default of 10, so 10 × 60 = 600 degrees a second brings the model to
// 90 in nine ticks. The tenth tick shows that it does not turn past the target.
TEST(GridMovement, ModelTurnsAtRotationSpeedTimesSixtyDegreesASecond) {
  GridRig g;
  g.grid.EnableRotation = true;
  g.grid.OnInputUpdated({1, 0});
  g.rig.run(3);
  EXPECT_NEAR(g.modelYaw(), 30, 1e-3f) << "10 degrees a tick";
  g.rig.run(6);
  EXPECT_NEAR(g.modelYaw(), 90, 1e-3f);
  g.rig.run(1);
  EXPECT_NEAR(g.modelYaw(), 90, 1e-3f) << "landed exactly";
}

// A yaw of 90 turns the input (0, 1) into +x and 270 turns it into -x; the camera's downward tilt
// of 50 degrees has no part in the expected steps. A zero direction behaves like straight up, so
// it too becomes +x at a yaw of 90.
TEST(GridMovement, CameraHeadingTurnsTheHeldDirection) {
  enum class Heading { Followed, Main, None };
  struct Case {
    const char* name;
    Heading heading;
    float yaw;
    Vector2 input;
    Vector3 end;
  };
  const Case cases[] = {
      {"up is the followed camera's forward", Heading::Followed, 90, {0, 1}, {1, 0, 0}},
      {"the main camera without a followed one", Heading::Main, 270, {0, 1}, {-1, 0, 0}},
      {"no camera: unturned", Heading::None, 0, {0, 1}, {0, 0, 1}},
      {"a zero direction turns into the camera's heading", Heading::Followed, 90, {0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    GridRig g;
    g.grid.FixDirectionOnCameraAngle = true;
    if (c.heading != Heading::None) {
      SceneObject& camera = SceneObject::create("Camera");
      camera.addComponent<engine::Camera>();
      // The mover is still at the origin, so this position is also the camera's offset from it,
      // which is added to the end position below.
      camera.transform().setPosition({0, 8, -6});
      camera.transform().setEulerAngles({50, c.yaw, 0});
      if (c.heading == Heading::Main) camera.setTag("MainCamera");
      if (c.heading == Heading::Followed) g.grid.FollowedCamera = &camera;
    }
    g.step(c.input);
    expectNear(g.position(), c.end, c.name);
    if (c.heading == Heading::Followed)
      expectNear(g.grid.FollowedCamera->transform().position(), c.end + Vector3(0, 8, -6),
                 std::string(c.name) + ": the camera keeps its offset");
  }
}

TEST(GridMovement, DisablingStopsTheGlideInPlace) {
  GridRig g;
  g.grid.Speed = 6;
  g.grid.OnInputUpdated({1, 0});
  g.rig.run(3);
  // Released before the mover is disabled, so that just the rest of this step is left when it is
  // enabled again: 0.7 at 0.1 a tick, which fits in the 10 ticks.
  g.grid.OnInputReleased(false);
  g.grid.EnableState(false);
  EXPECT_FALSE(g.animator.getBool("Walk"));
  g.rig.run(10);
  expectNear(g.position(), {0.3f, 0, 0}, "held where it was");
  g.grid.EnableState(true);
  g.rig.run(10);
  expectNear(g.position(), {1, 0, 0}, "the step completes once enabled");
}

TEST(GridMovement, MissingModelIsReportedAndAPressGivesNoStep) {
  GridRig g;
  // Taken away before the first tick. A press without a drag steps along the model's forward, so
  // without a model it has no direction to use.
  g.grid.RotateModel = nullptr;
  testing_support::LogCapture log;
  g.rig.play("1 touch began 0 540 400\n", 20);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Zuro_GridMovement on \"Mover\": no RotateModel"));
  expectNear(g.position(), {0, 0, 0}, "no step");
}

TEST(GridMovement, AuthoredLimitsAreHeldWhenLoaded) {
  GridRig g;
  g.grid.GridSize = 0;
  g.grid.Speed = -2;
  testing_support::LogCapture log;
  // Applies the limits directly, with no scene file and no tick. GridSize 0 is raised to 0.1 and
  // Speed -2 to 0, while the default RotationSpeed of 10 is left alone.
  engine::holdLowerLimits(g.grid);
  EXPECT_EQ(g.grid.GridSize, 0.1f);
  EXPECT_EQ(g.grid.Speed, 0.0f);
  EXPECT_EQ(g.grid.RotationSpeed, 10.0f) << "valid values stay";
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                           "Zuro_GridMovement on \"Mover\": GridSize 0 is below 0.1; using 0.1"));
}

// ---------------------------------------------------------------- the demo scene

TEST(GridMovementDemoScene, KeysStepAlongTheWallAndTheCorrectorKeepsGoing) {
  engine::AudioClip::define("Step", 0.08f);  // the application's synthesised sounds
  testing_support::LogCapture log;
  // Lives outside the block below, because the engine is gone by the time the positions are
  // compared. The log is also checked after the block, so lines written while the engine shuts
  // down count as well.
  std::vector<Vector3> cells;
  {
    engine::Engine engine;
    engine.loadSceneFileNow(ZURO_SOURCE_DIR "/content/scenes/GridMovementDemo.json");
    // Right into the wall, a cell up, then right into the wall again while going up.
    engine::ScriptedInput input(engine::InputScript::parse(R"(
1 key down D
40 key up D
60 key down W
70 key up W
70 key down D
105 key up D
)",
                                                           "demo"));
    engine.setInputSource(&input);
    SceneObject* mover = engine::SceneObject::find("Mover");
    ASSERT_NE(mover, nullptr);
    for (int frame = 1; frame <= 140; ++frame) {
      engine.tick(1.0f / 60);
      // Tick 59 is the last before W goes down, 97 falls while D is held against the wall, and 140
      // is the end, well after D is let go at 105.
      if (frame == 59 || frame == 97 || frame == 140) cells.push_back(mover->transform().position());
    }
  }
  for (const engine::LogLine& line : log.lines())
    EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
  ASSERT_EQ(cells.size(), 3u);
  expectNear(cells[0], {2, 0.5f, 0}, "stopped by the wall at x = 3");
  expectNear(cells[1], {2, 0.5f, 3}, "up beside the wall, though right is held");
  expectNear(cells[2], {2, 0.5f, 4}, "the step under way at the release completes");
}

}  // namespace
}  // namespace Velk::ZURO_KIT
