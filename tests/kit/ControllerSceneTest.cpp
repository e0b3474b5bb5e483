/*
 * Plays scripted touches and keys into the ControllerDemo scene and checks what comes out at the
 * far end. One test compares the scene's probe lines, picked out of the captured log, with a fixed
 * list; the other follows the positions of the puck and the camera. Scripts count in frame ticks,
 * so the tests advance the engine tick by tick at 1/60 second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/input/InputScript.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using Strings = std::vector<std::string>;

TEST(ControllerDemoScene, DragSwipeAndKeysReachTheProbes) {
  // Declared outside the engine's block, so that lines logged while the engine shuts down are
  // captured too before the list is read.
  testing_support::LogCapture log;
  {
    engine::Engine engine;
    engine.loadSceneFileNow(ZURO_SOURCE_DIR "/content/scenes/ControllerDemo.json");
    engine::ScriptedInput input(engine::InputScript::parse(R"(
1 touch began 0 300 600
2 touch moved 0 360 680
3 touch moved 0 600 1000
4 touch ended 0 600 1000
10 key down D
12 key up D
)",
                                                           "demo"));
    engine.setInputSource(&input);
    for (int frame = 1; frame <= 14; ++frame) engine.tick(1.0f / 60);
  }
  Strings probes, errors;
  for (const engine::LogLine& line : log.lines()) {
    if (line.text.rfind("probe ", 0) == 0) probes.push_back(line.text);
    if (line.level != engine::LogLevel::Info) errors.push_back(line.text);
  }
  // The finger first moves by (60, 80), a distance of 100, which gives the direction (0.6, 0.8);
  // the raw value 0.35 / 0.6 puts the magnitude at 0.5833. Keys raise no raw value event, and they
  // report the direction before the release.
  const Strings expected = {
      "probe OnInputDetected @1",
      "probe OnExceedMinRange (0.6, 0.8) @2",
      "probe OnRawValueChange (0.35, 0.4667) @2",
      "probe OnDirectionChange (0.6, 0.8) @2",
      // The base is dragged behind the finger: full deflection.
      "probe OnRawValueChange (0.6, 0.8) @3",
      "probe OnDirectionChange (0.6, 0.8) @3",
      "probe OnSwipeDetected (0.6, 0.8) @4",
      "probe OnRelease true @4",
      "probe OnRawValueChange (0, 0) @4",
      "probe OnInputDetected @10",
      "probe OnDirectionChange (1, 0) @10",
      "probe OnDirectionChange (0, 0) @12",
      "probe OnRelease true @12",
  };
  EXPECT_EQ(probes, expected);
  // The message is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The joystick walks the puck the way it is pushed (the camera follows), and so do the keys.
TEST(ControllerDemoScene, TheJoystickAndTheKeysWalkThePuck) {
  testing_support::LogCapture log;
  engine::Engine engine;
  engine.loadSceneFileNow(ZURO_SOURCE_DIR "/content/scenes/ControllerDemo.json");
  engine::ScriptedInput input(engine::InputScript::parse(R"(
1 touch began 0 540 900
2 touch moved 0 640 1000
3 touch moved 0 700 1060
60 touch ended 0 700 1060
70 key down A
100 key up A
)",
                                                         "demo"));
  engine.setInputSource(&input);
  engine::SceneObject* puck = engine.find("Puck");
  engine::SceneObject* camera = engine.find("Main Camera");
  ASSERT_NE(puck, nullptr);
  // Taken before the first tick, as the offset the camera has to keep.
  const engine::Vector3 cameraOffset = camera->transform().position() - puck->transform().position();
  for (int frame = 1; frame <= 65; ++frame) engine.tick(1.0f / 60);
  const engine::Vector3 pushed = puck->transform().position();
  EXPECT_GT(pushed.x, 2) << "pushed up and right: right";
  EXPECT_GT(pushed.z, 2) << "pushed up and right: forward";
  EXPECT_NEAR(engine::Vector3::distance(camera->transform().position() - pushed, cameraOffset), 0, 1e-3f)
      << "the camera follows";
  // A is held from tick 70 to 100, half a second, well after the touch ended at 60.
  for (int frame = 66; frame <= 110; ++frame) engine.tick(1.0f / 60);
  EXPECT_LT(puck->transform().position().x, pushed.x - 1) << "A walks it left";
  for (const engine::LogLine& line : log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

}  // namespace
}  // namespace Velk::ZURO_KIT
