/*
 * Drives a free-moving character with scripted touches, keys and direct handler calls, then checks
 * the velocity, model heading, visuals and log that result. Input reaches the movement through
 * controller events that a shared fixture binds by handler name; the movement writes the rigid
 * body's velocity during a tick, and the tests read it between ticks. Settings are made before the
 * first tick runs, because start-up state such as the camera offset is taken then. The dash tests
 * count ticks exactly, at 60 a second. The last test plays a whole demo scene without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "kit/movement/Zuro_FreeMovement.h"
#include "tests/kit/ControllerRig.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using Axis = Zuro_FreeMovement::TargetAxis;

// Which movement handlers hear the controller's moves, beside OnExceedMinRange.
enum class Listen { RawAndDirection, RawOnly, DirectionOnly, ExceedOnly };

// A script line for finger 0 at frame tick `frame`, counted from the engine's first tick.
std::string touchAt(int frame, const char* phase, Vector2 p) {
  // Script ticks are absolute, so a touch added after some ticks have run must use a later number.
  // The finger id is fixed at 0, which limits a script built from these lines to one finger.
  return std::to_string(frame) + " touch " + phase + " 0 " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

// A floating character (no gravity) with a model, its free movement enabled
// and wired to the rig's controller: a Static joystick at (540, 400) with a
// dead zone of 20 and a range of 100 pixels.
struct FreeRig {
  // By the time this body runs, the member initialisers have already built the objects and
  // components. No tick has run yet, so a test can still change any setting after construction and
  // before its first run.
  explicit FreeRig(Listen listen = Listen::RawAndDirection) {
    body.setUseGravity(false);
    // Physics contacts cannot turn the character, and with it the child model whose heading the
    // tests read.
    body.setFreezeRotation(true);
    character.addComponent<engine::SphereCollider>();
    move.EnableOnStart = true;
    move.EnableMove = true;
    move.EnableDash = true;
    move.RotateModel = &model;
    Zuro_Controller& c = rig.controller;
    // Handlers are bound by their names as text, so renaming one in the movement class means
    // changing the string here too. Event and handler names differ in places: OnRawValueChange
    // goes to OnRawValueUpdated, and OnDirectionChange to OnInputUpdated.
    wire(c.OnInputDetected, move, "OnInputDetected");
    wire(c.OnExceedMinRange, move, "OnExceedMinRange");
    if (listen == Listen::RawAndDirection || listen == Listen::RawOnly)
      wire(c.OnRawValueChange, move, "OnRawValueUpdated");
    if (listen == Listen::RawAndDirection || listen == Listen::DirectionOnly)
      wire(c.OnDirectionChange, move, "OnInputUpdated");
    wire(c.OnSwipeDetected, move, "OnSwipeDetected");
    wire(c.OnRelease, move, "OnInputReleased");
  }

  void enableSwipes() {
    // Swipes have to be switched on per test; the other tests leave the controller's own setting
    // alone.
    rig.controller.EnableSwipe = true;
    rig.controller.SwipeSinstivity = 5;  // 50 pixels
    rig.controller.SwipeDisableDelta = 1;
  }

  // An enabled camera tagged as the main one, turned by `yaw` degrees.
  SceneObject& addCamera(float yaw, bool main) {
    // The returned reference is to a scene object that this fixture does not own. The position
    // matters only to a test that follows the camera; for turning the stick, the yaw is what
    // counts, and the 40 degree pitch must not shorten or tilt the walk.
    SceneObject& camera = SceneObject::create("Camera");
    if (main) camera.setTag("MainCamera");
    camera.addComponent<engine::Camera>();
    camera.transform().setPosition({0, 10, -8});
    camera.transform().setEulerAngles({40, yaw, 0});
    return camera;
  }

  float modelYaw() const { return model.transform().eulerAngles().y; }

  // Members are initialised in this order: the rig comes first, the character exists before the
  // model is parented to it, and the body is on the character before the movement is added.
  // Reordering them would use references before they are bound.
  ControllerRig rig;
  SceneObject& character = SceneObject::create("Character");
  SceneObject& model = SceneObject::create("Model", &character.transform());
  engine::RigidBody& body = character.addComponent<engine::RigidBody>();
  Zuro_FreeMovement& move = character.addComponent<Zuro_FreeMovement>();
};

TEST(FreeMovement, WalkVelocityFollowsTheStick) {
  // Followed assigns the camera to the movement directly, while Main relies on the MainCamera tag
  // being found. NotFixed adds a tagged camera but leaves the angle correction off, to show that a
  // camera's presence alone changes nothing.
  enum class Heading { None, Followed, Main, NotFixed };
  struct Case {
    const char* name;
    Listen listen;
    Vector2 finger;  // where the touch that began at the rest point moves to
    Vector3 velocity;
    Axis axis = Axis::X_And_Z;
    Heading heading = Heading::None;
    float cameraYaw = 0;
  };
  // Must match the movement's default Speed, which the fixture does not set.
  const float s = 5;  // Speed
  // The raw value is (distance - 20) / (100 - 20), capped at 1. A finger at x = 600 is 60 pixels
  // out, giving 40 / 80 = 0.5 and a speed of 2.5; at x = 550 it is 10 pixels out, giving -10 / 80
  // = -0.125, hence the reversed walk. With both handlers wired the unit direction has the last
  // word, so the same 60 pixels give the full 5. The diagonal offset (36, 48) is 60 long, so its
  // direction is (0.6, 0.8).
  const Case cases[] = {
      {"unit direction last", Listen::RawAndDirection, {600, 400}, {s, 0, 0}},
      {"direction alone", Listen::DirectionOnly, {600, 400}, {s, 0, 0}},
      {"raw value alone scales with the magnitude", Listen::RawOnly, {600, 400}, {s * 0.5f, 0, 0}},
      {"full range gives full speed", Listen::RawOnly, {540, 700}, {0, 0, s}},
      {"inside the dead zone the character walks against the stick", Listen::RawOnly, {550, 400},
       {-s * 0.125f, 0, 0}},
      {"diagonal on the ground", Listen::RawAndDirection, {576, 448}, {s * 0.6f, 0, s * 0.8f}},
      {"vertical plane", Listen::RawAndDirection, {540, 500}, {0, s, 0}, Axis::X_And_Y},
      {"followed camera turns up into its heading", Listen::RawAndDirection, {540, 500}, {s, 0, 0}, Axis::X_And_Z,
       Heading::Followed, 90},
      {"main camera without a followed one", Listen::RawAndDirection, {540, 500}, {-s, 0, 0}, Axis::X_And_Z,
       Heading::Main, -90},
      {"turned raw value keeps its length", Listen::RawOnly, {600, 400}, {0, 0, -s * 0.5f}, Axis::X_And_Z,
       Heading::Followed, 90},
      {"leaving the dead zone alone gives the unit direction", Listen::ExceedOnly, {600, 400}, {s, 0, 0}},
      {"leaving the dead zone is turned as well", Listen::ExceedOnly, {600, 400}, {-s, 0, 0},
       Axis::X_And_Z, Heading::Main, 180},
      {"camera ignored unless asked", Listen::RawAndDirection, {540, 500}, {0, 0, s}, Axis::X_And_Z,
       Heading::NotFixed, 90},
  };
  for (const Case& c : cases) {
    // A fresh rig per case keeps the held touch and the tick count of one case out of the next.
    FreeRig f(c.listen);
    f.move.MoveAxis = c.axis;
    if (c.heading == Heading::Followed) f.move.FollowedCamera = &f.addCamera(c.cameraYaw, false);
    if (c.heading == Heading::Main || c.heading == Heading::NotFixed) f.addCamera(c.cameraYaw, true);
    // On for Followed and Main only; the yaw then rotates the stick, so up at yaw 90 becomes +x
    // and right at yaw 90 becomes -z.
    f.move.FixDirectionOnCameraAngle = c.heading != Heading::None && c.heading != Heading::NotFixed;
    f.rig.play(touchAt(1, "began", ControllerRig::kStart) + touchAt(2, "moved", c.finger), 2);
    EXPECT_TRUE(f.move.IsMoving) << c.name;
    expectNear(f.body.velocity(), c.velocity, c.name);
  }
}

TEST(FreeMovement, HeldTouchWalksTheWayTheModelFacesUntilReleased) {
  FreeRig f;
  // The touch never leaves the rest point, so the stick gives no direction and the model's heading
  // decides: yaw 90 turns forward from +z to +x.
  f.model.transform().setEulerAngles({0, 90, 0});
  f.rig.script(touchAt(1, "began", ControllerRig::kStart) + touchAt(30, "ended", ControllerRig::kStart));
  f.rig.run(29);
  expectNear(f.body.velocity(), {5, 0, 0}, "walking along the model's forward");
  // 29 ticks are about 0.48 s, or roughly 2.4 units at speed 5; the lower bound leaves room for
  // physics advancing in fixed steps.
  EXPECT_GT(f.character.transform().position().x, 2.0f) << "and the body moved";
  f.rig.run(1);
  EXPECT_FALSE(f.move.IsMoving);
  expectNear(f.body.velocity(), {0, 0, 0}, "released");
}

TEST(FreeMovement, KeysWalkThroughTheDirectionEvents) {
  FreeRig f;
  f.rig.controller.Controls = Zuro_Controller::InputControl::ControlledByBoth;
  f.rig.controller.EnableButtons = true;
  f.rig.script(R"(
1 key down D
3 key down W
5 key up D
5 key up W
)");
  f.rig.run(1);
  expectNear(f.body.velocity(), {5, 0, 0}, "D");
  f.rig.run(2);
  // Two keys make a direction of length 1, not 2, so each axis gets 5 * 0.707, about 3.54, and
  // walking diagonally is no faster.
  const float diagonal = 5 * std::sqrt(0.5f);
  expectNear(f.body.velocity(), {diagonal, 0, diagonal}, "W and D");
  f.rig.run(2);
  EXPECT_FALSE(f.move.IsMoving);
  expectNear(f.body.velocity(), {0, 0, 0}, "keys let go");
}

TEST(FreeMovement, ModelTurnsBySlerpTowardsTheWalk) {
  struct Case {
    const char* name;
    float rotationSpeed;
    Axis axis;
    float yawAfterOneTick;
    float yawAfterTwoTicks;
  };
  // The fraction per tick is RotationSpeed / 60. At 15 it is 0.25: 90 * 0.25 = 22.5, then 22.5 +
  // 67.5 * 0.25 = 39.375. At 120 it would be 2, which is capped at 1 so that the model lands on 90
  // instead of overshooting.
  const Case cases[] = {
      // A quarter of the remaining turn per tick at 60 ticks a second.
      {"fraction of the turn", 15, Axis::X_And_Z, 22.5f, 39.375f},
      {"fraction limited to the whole turn", 120, Axis::X_And_Z, 90, 90},
      {"yaw from the 2D direction in the vertical plane too", 15, Axis::X_And_Y, 22.5f, 39.375f},
  };
  for (const Case& c : cases) {
    FreeRig f;
    f.move.EnableRotation = true;
    f.move.RotationSpeed = c.rotationSpeed;
    f.move.MoveAxis = c.axis;
    f.rig.script(touchAt(1, "began", ControllerRig::kStart) + touchAt(2, "moved", {640, 400}));
    // Tick 1 has only the touch at the rest point, so the walk follows the model's own heading and
    // there is nothing to turn towards yet.
    f.rig.run(1);
    EXPECT_NEAR(f.modelYaw(), 0, 1e-3f) << c.name << ": facing its own forward";
    f.rig.run(1);
    EXPECT_NEAR(f.modelYaw(), c.yawAfterOneTick, 1e-3f) << c.name;
    f.rig.run(1);
    EXPECT_NEAR(f.modelYaw(), c.yawAfterTwoTicks, 1e-3f) << c.name;
  }
}

TEST(FreeMovement, SwipeDashesForDashDurationThenStops) {
  FreeRig f;
  f.enableSwipes();
  f.move.EnableAnimationControl = true;
  auto& animator = f.model.addComponent<engine::Animator>();
  f.move.AnimationControl = &animator;
  f.move.OnMove_Bool = "Run";
  f.move.OnSwipe_Bool = "Dash";
  // The finger is 100 pixels out at tick 2, beyond the 50 needed, but the swipe is reported only
  // when the touch ends at tick 3. Tick 2 is therefore still a plain walk.
  f.rig.script(touchAt(1, "began", ControllerRig::kStart) + touchAt(2, "moved", {640, 400}) +
               touchAt(3, "ended", {640, 400}));
  f.rig.run(2);
  expectNear(f.body.velocity(), {5, 0, 0}, "walking");
  f.rig.run(1);
  EXPECT_TRUE(f.move.IsDashing);
  // The release clears the walking state but must not cancel the dash that the swipe has just
  // started.
  EXPECT_FALSE(f.move.IsMoving) << "the release came right after the swipe";
  EXPECT_TRUE(animator.getBool("Dash"));
  EXPECT_FALSE(animator.getBool("Run"));
  expectNear(f.model.transform().forward(), {1, 0, 0}, "the model looks along the dash");
  // 0.9 s from tick 3 is tick 57, where the wait ends after the movement's update.
  f.rig.run(54);
  expectNear(f.body.velocity(), {10, 0, 0}, "last tick of the dash");
  // The flag is already down although the velocity is still 10: that tick's velocity was written
  // before the wait ended. The stop shows one tick later.
  EXPECT_FALSE(f.move.IsDashing);
  EXPECT_FALSE(animator.getBool("Dash"));
  EXPECT_FALSE(animator.getBool("Run")) << "no direction held after the dash";
  f.rig.run(1);
  expectNear(f.body.velocity(), {0, 0, 0}, "after the dash");
}

TEST(FreeMovement, DashSuppressesTheWalkWhichResumesAfterIt) {
  struct Case {
    const char* name;
    // Switches off only the dash velocity. The dash state and its wait still run, so the walk is
    // held back just as long.
    bool enableDash;
    Vector3 velocityWhileDashing;
  };
  const Case cases[] = {
      {"auto dash the way the model faces", true, {0, 0, 10}},
      {"a dash without dash velocity stands still", false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    FreeRig f;
    f.move.EnableDash = c.enableDash;
    f.move.EnableAnimationControl = true;
    auto& animator = f.model.addComponent<engine::Animator>();
    f.move.AnimationControl = &animator;
    f.move.OnMove_Bool = "Run";
    f.rig.play(touchAt(1, "began", ControllerRig::kStart) + touchAt(2, "moved", {640, 400}), 5);
    // Called between ticks while the finger is still held to the right. The model still faces +z,
    // so the dash goes forward and not along the stick. The wait of 54 ticks ends at tick 59.
    f.move.OnAutoSwipeDetected();  // after tick 5
    EXPECT_FALSE(animator.getBool("Run")) << c.name;
    f.rig.run(54);
    EXPECT_TRUE(f.move.IsMoving) << c.name;
    expectNear(f.body.velocity(), c.velocityWhileDashing, std::string(c.name) + ", last tick of the dash");
    EXPECT_TRUE(animator.getBool("Run")) << c.name << ": the walk visuals resume with a direction held";
    f.rig.run(1);
    expectNear(f.body.velocity(), {5, 0, 0}, std::string(c.name) + ", walking again");
  }
}

TEST(FreeMovement, ASecondSwipeEndsWhenTheFirstDashEnds) {
  FreeRig f;
  f.rig.run(1);
  // The handler is called directly, so no touch or release is involved and the dash states are the
  // only thing in play.
  f.move.OnSwipeDetected({1, 0});  // after tick 1: due at tick 55
  f.rig.run(20);
  f.move.OnSwipeDetected({0, 1});  // after tick 21: due at tick 75
  f.rig.run(1);
  expectNear(f.body.velocity(), {0, 0, 10}, "the second dash's direction");
  // Brings the count to tick 54, one before the first wait is due.
  f.rig.run(32);
  EXPECT_TRUE(f.move.IsDashing) << "tick 54";
  f.rig.run(1);
  EXPECT_FALSE(f.move.IsDashing) << "tick 55: the first wait is over";
  f.rig.run(1);
  // Each swipe starts its own wait, and a later one does not cancel an earlier one. Whichever ends
  // first clears the shared dash state, so the second dash lasts 34 ticks instead of 54.
  expectNear(f.body.velocity(), {0, 0, 0}, "the first routine ended the dash state");
}

TEST(FreeMovement, DashWithoutADirectionWarnsAndKeepsThePreviousOne) {
  struct Case {
    const char* name;
    bool withModel;
    const char* warning;
  };
  const Case cases[] = {
      {"a swipe of a tap that never moved", true, "There is no input direction for swip = vector2.zero"},
      {"an auto swipe without a model", false, "There is no RotateModel for auto direction swip"},
  };
  for (const Case& c : cases) {
    FreeRig f;
    f.enableSwipes();
    if (!c.withModel) f.move.RotateModel = nullptr;
    // Starts a dash that has no direction of its own and runs up to the tick whose velocity shows
    // it. It is used twice per case: once with no earlier dash to fall back on, and once after a
    // dash to the left.
    const auto dashWithoutDirection = [&] {
      if (c.withModel) {
        // Ends 100 pixels away without a move: the swipe carries the zero direction.
        const int next = static_cast<int>(engine::Time::frameCount()) + 1;
        f.rig.play(touchAt(next, "began", ControllerRig::kStart) + touchAt(next + 1, "ended", {640, 400}), 2);
      } else {
        f.move.OnAutoSwipeDetected();
        f.rig.run(1);
      }
    };
    testing_support::LogCapture log;
    dashWithoutDirection();
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.warning)) << c.name;
    EXPECT_TRUE(f.move.IsDashing) << c.name;
    expectNear(f.body.velocity(), {0, 0, 0}, std::string(c.name) + ": the first dash has no direction");

    // 60 ticks outlast the 54 of a dash, so the previous wait is over before the next dash begins
    // and cannot cut it short.
    f.rig.run(60);
    f.move.OnSwipeDetected({-1, 0});
    f.rig.run(60);
    dashWithoutDirection();
    expectNear(f.body.velocity(), {-10, 0, 0}, std::string(c.name) + ": the last dash's direction");
  }
}

TEST(FreeMovement, IdleBodyGathersNoFallingSpeedWhileEnabled) {
  struct Case {
    const char* name;
    bool enabled;
    bool falls;
  };
  const Case cases[] = {
      {"enabled: the velocity is forced to zero every tick", true, false},
      {"disabled: gravity acts freely", false, true},
  };
  for (const Case& c : cases) {
    FreeRig f;
    // The fixture turns gravity off; this test needs it pulling on the body.
    f.body.setUseGravity(true);
    f.move.EnableOnStart = c.enabled;
    f.rig.run(60);
    const float y = f.character.transform().position().y;
    if (c.falls) {
      // For scale, a second of free fall at 9.8 covers about 4.9 units.
      EXPECT_LT(y, -4.0f) << c.name;
    } else {
      EXPECT_GT(y, -0.25f) << c.name;  // one fixed step of gravity at a time, from rest
      // Also shows that the zero is written after the tick's physics, leaving no gained speed
      // behind.
      expectNear(f.body.velocity(), {0, 0, 0}, c.name);
    }
  }
}

TEST(FreeMovement, DisablingKeepsTheLastVelocityWhileHandlersGoOn) {
  FreeRig f;
  // The move to straight up at tick 4 arrives while the movement is disabled. Had the velocity
  // still been written, it would have turned from +x to +z.
  f.rig.script(touchAt(1, "began", ControllerRig::kStart) + touchAt(2, "moved", {640, 400}) +
               touchAt(4, "moved", {540, 500}) + touchAt(5, "ended", {540, 500}));
  f.rig.run(2);
  f.move.EnableState(false);
  f.rig.run(2);
  expectNear(f.body.velocity(), {5, 0, 0}, "the velocity of the last enabled tick");
  f.rig.run(1);
  EXPECT_FALSE(f.move.IsMoving) << "the release still reached the handler";
  expectNear(f.body.velocity(), {5, 0, 0}, "still not written");
  f.move.EnableState(true);
  f.rig.run(1);
  expectNear(f.body.velocity(), {0, 0, 0}, "enabled again and idle");
}

TEST(FreeMovement, WalkVisualsFollowWalkingDashingAndDisabling) {
  engine::AudioClip::define("Step", 0.08f);
  FreeRig f;
  f.enableSwipes();
  auto& dust = f.model.addComponent<engine::ParticleEffect>();
  // Leaves the movement as the only one that can start the dust, so a playing effect proves that
  // the walk visuals were switched on.
  dust.playOnAwake = false;
  auto& sound = f.model.addComponent<engine::AudioSource>();
  sound.clip = engine::AudioClip::find("Step");
  sound.loop = true;
  // Started by the test and looping, so the sound keeps playing throughout and the movement's
  // effect is seen in the mute flag alone.
  sound.play();
  f.move.MoveDustFX = &dust;
  f.move.MoveStepSoundEffect = &sound;
  struct Look {
    bool dustPlaying;
    bool soundMuted;
  };
  // Reads the live state at every call, so it must be called again after each change.
  const auto look = [&] { return Look{dust.isPlaying(), sound.mute}; };

  f.move.EnableOnStart = false;  // starting disabled switches the visuals off
  f.rig.run(1);
  EXPECT_FALSE(look().dustPlaying);
  EXPECT_TRUE(look().soundMuted);
  f.move.EnableState(true);
  f.rig.play(touchAt(2, "began", ControllerRig::kStart) + touchAt(3, "moved", {640, 400}), 2);
  EXPECT_TRUE(look().dustPlaying);
  EXPECT_FALSE(look().soundMuted);
  f.move.EnableState(false);
  EXPECT_FALSE(look().dustPlaying);
  EXPECT_TRUE(look().soundMuted);
  EXPECT_TRUE(sound.isPlaying()) << "muted, not stopped";
  f.move.EnableState(true);
  // Called directly, with no tick in between: the handlers switch the visuals at once, without
  // waiting for an update.
  f.move.OnExceedMinRange({1, 0});
  EXPECT_TRUE(look().dustPlaying);
  f.move.OnSwipeDetected({1, 0});
  EXPECT_FALSE(look().dustPlaying) << "a dash stops the walk visuals";
  EXPECT_TRUE(look().soundMuted);
}

TEST(FreeMovement, FollowedCameraKeepsItsInitialOffset) {
  FreeRig f;
  // Placed before the first tick, so the offset becomes camera (0, 10, -8) minus character (1, 0,
  // 2), which is (-1, 10, -10).
  f.character.transform().setPosition({1, 0, 2});
  SceneObject& camera = f.addCamera(0, false);
  f.move.FollowedCamera = &camera;
  f.rig.play(touchAt(1, "began", ControllerRig::kStart) + touchAt(2, "moved", {640, 400}), 40);
  const Vector3 moved = f.character.transform().position();
  EXPECT_GT(moved.x, 2.0f);
  expectNear(camera.transform().position(), moved + Vector3(-1, 10, -10), "offset taken at initialisation");
}

TEST(FreeMovement, MissingRigidBodyIsReportedAndNothingBreaks) {
  ControllerRig rig;
  SceneObject& character = SceneObject::create("Lone");
  auto& move = character.addComponent<Zuro_FreeMovement>();
  move.EnableOnStart = true;
  move.EnableMove = true;
  // Runs before the first tick, so the handler must cope with a movement that has not been
  // initialised and has neither body nor model.
  move.OnExceedMinRange({1, 0});
  testing_support::LogCapture log;
  // Reaching the check after three ticks is itself part of the test: updates must go on without a
  // body.
  rig.run(3);
  EXPECT_TRUE(log.contains(
      engine::LogLevel::Error, "Zuro_FreeMovement on \"Lone\": needs a RigidBody on the same object"));
}

TEST(FreeMovement, NegativeSpeedsAndTimesAreHeldAtZeroWhenLoaded) {
  ControllerRig rig;
  auto& move = SceneObject::create("Walker").addComponent<Zuro_FreeMovement>();
  move.Speed = -1;
  move.DashDuration = -0.5f;
  testing_support::LogCapture log;
  // Applies the limits directly, without running a tick. Only values below their limit are
  // changed, each raised to it with a warning.
  engine::holdLowerLimits(move);
  EXPECT_EQ(move.Speed, 0.0f);
  EXPECT_EQ(move.DashDuration, 0.0f);
  EXPECT_EQ(move.DashSpeed, 10.0f) << "valid values stay";
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Zuro_FreeMovement on \"Walker\": Speed -1 is below 0"));
}

// ---------------------------------------------------------------- the demo scene

TEST(FreeMovementDemoScene, JoystickWalksDashesAndStops) {
  engine::AudioClip::define("Step", 0.08f);  // the application's synthesised sounds
  testing_support::LogCapture log;
  // Stays empty unless the loop reaches tick 62, which tells a missed sample from a position at
  // the origin.
  std::optional<Vector3> atRelease;
  Vector3 settled;
  Vector3 end;
  {
    // The engine lives in this inner scope, while the log capture and the copied positions outlive
    // it. Messages written during its shutdown are therefore checked too.
    engine::Engine engine;
    engine.loadSceneFileNow(ZURO_SOURCE_DIR "/content/scenes/FreeMovementDemo.json");
    // Drag right and hold for a second, then swipe up.
    engine::ScriptedInput input(engine::InputScript::parse(R"(
1 touch began 0 300 600
2 touch moved 0 400 600
3 touch moved 0 500 600
62 touch ended 0 500 600
90 touch began 0 500 600
91 touch moved 0 500 800
92 touch ended 0 500 800
)",
                                                           "demo"));
    engine.setInputSource(&input);
    SceneObject* player = engine::SceneObject::find("Player");
    ASSERT_NE(player, nullptr);
    // The swipe ends at tick 92 and its dash 54 ticks later, at 146. Sampling at 180 and again at
    // 200 leaves time to come to rest and then shows any drift.
    for (int frame = 1; frame <= 200; ++frame) {
      engine.tick(1.0f / 60);
      if (frame == 62) atRelease = player->transform().position();
      if (frame == 180) settled = player->transform().position();
    }
    end = player->transform().position();
  }
  for (const engine::LogLine& line : log.lines())
    EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
  ASSERT_TRUE(atRelease);
  // About a second of walking at 5 units per second to the right.
  EXPECT_NEAR(atRelease->x, 5.0f, 0.25f);
  EXPECT_NEAR(atRelease->z, 0.0f, 1e-3f);
  // The swipe's touch walks at most a fixed step (0.1) the way the model faces and
  // one up, then dashes 0.9 s at 10 away from the camera (+z); then the character stands.
  EXPECT_NEAR(end.x, atRelease->x, 0.101f);
  // 0.9 s at 10 gives 9, plus up to 0.1 for the single step walked upwards before the dash.
  EXPECT_NEAR(end.z, 9.1f, 0.25f);
  // Compared exactly, without a tolerance: a character at rest must not creep at all.
  EXPECT_EQ(end, settled);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
