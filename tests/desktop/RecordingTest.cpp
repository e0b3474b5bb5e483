/*
 * Checks that input recorded as text replays as the same input. DesktopInput polls its collector
 * and passes each frame's lines to a recorder callback, InputRecorder turns them into script text,
 * and InputScript and ScriptedInput read that text back. One test compares the input state frame
 * by frame, and another compares the clicks that reach a button. The rest cover the text format
 * itself and a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/InputRecorder.h"
#include "tests/support/LogCapture.h"

namespace desktop {
namespace {

using engine::InputState;
using engine::KeyCode;
using engine::Vector2;

// Everything game code can read of one frame's input, as text.
std::string snapshot(const InputState& s) {
  std::ostringstream out;
  // The deltas are included because they depend on the frame before, so a moved line lost from the
  // recording would show here.
  for (const engine::Touch& t : s.touches())
    out << "touch " << t.fingerId << " " << static_cast<int>(t.phase) << " " << t.position.x << "," << t.position.y
        << " d" << t.deltaPosition.x << "," << t.deltaPosition.y << "; ";
  for (KeyCode k : {KeyCode::Mouse0, KeyCode::Space, KeyCode::W, KeyCode::Escape})
    out << engine::keyCodeName(k) << s.getKey(k) << s.getKeyDown(k) << s.getKeyUp(k) << " ";
  out << "pointer " << s.mousePosition().x << "," << s.mousePosition().y;
  return out.str();
}

// What a player does before each frame, by frame number.
void play(InputCollector& c, int frame) {
  // Covers the hard cases: Space goes down and up before frame 5, and the whole click before frame
  // 6 ends only in frame 7, where nothing is played. Frames 4, 7, 9 and 10 have no events, which
  // checks held touches and keys as well as the state after all have ended.
  switch (frame) {
    case 1: c.mouseMotion({100.25f, 200.5f}); break;
    case 2: c.mouseDown({100.25f, 200.5f}), c.keyDown(KeyCode::W); break;
    case 3: c.mouseMotion({140.125f, 260}), c.fingerDown(77, {900, 1000.75f}); break;
    case 5: c.mouseUp({141, 261}), c.keyDown(KeyCode::Space), c.keyUp(KeyCode::Space); break;
    case 6: c.fingerMotion(77, {880.5f, 990}), c.keyUp(KeyCode::W), c.mouseDown({10, 10}), c.mouseUp({10, 10}); break;
    case 8: c.fingerUp(77, {870, 980}), c.keyDown(KeyCode::Escape); break;
    default: break;
  }
}

TEST(Recording, ARecordedSessionReplaysAsTheSameInputFrameByFrame) {
  constexpr int kFrames = 10;
  DesktopInput live;
  std::string recorded = "# a recording\n";
  // The callback appends to recorded by reference during each poll, so recorded has to outlive the
  // polling.
  live.setRecorder([&](int frame, const FrameInput& lines) { recorded += InputRecorder::format(frame, lines); });
  InputState liveState;
  std::vector<std::string> seen;
  for (int frame = 1; frame <= kFrames; ++frame) {
    play(live.collector(), frame);
    liveState.beginFrame();  // as the engine does before each poll
    live.poll(frame, liveState);
    // Kept as text because liveState is overwritten in the next frame.
    seen.push_back(snapshot(liveState));
  }

  engine::ScriptedInput replay(engine::InputScript::parse(recorded, "recording"));
  InputState replayState;
  for (int frame = 1; frame <= kFrames; ++frame) {
    // Clears the one-frame state in the same order as the live loop; without it, key presses and
    // touch deltas would not compare.
    replayState.beginFrame();
    replay.poll(frame, replayState);
    // Frames count from 1 and the vector from 0, so frame 1 is compared with seen[0].
    EXPECT_EQ(snapshot(replayState), seen[static_cast<std::size_t>(frame - 1)]) << "frame " << frame << "\n" << recorded;
  }
}

TEST(Recording, TouchesAndCommentsAreLinesOfTheScript) {
  const std::string path = ::testing::TempDir() + "/zuro-recording-test.input";
  {
    // The inner scope destroys the recorder before the file is read, so no line can still be
    // waiting in it.
    InputRecorder recorder;
    ASSERT_TRUE(recorder.open(path));
    recorder.comment("zuro recording: seed 7, dt 0.016666668");
    FrameInput input;
    // Frame 3 and finger 0 become the first and fourth words of the line. The whole numbers 540
    // and 260 are written without a decimal point.
    input.touches.push_back({3, 0, engine::TouchPhase::Began, {540, 260}, 0});
    recorder.record(3, input);
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "# zuro recording: seed 7, dt 0.016666668\n3 touch began 0 540 260\n");
  const engine::InputScript script = engine::InputScript::parse(text.str(), path);
  ASSERT_EQ(script.touches().size(), 1u);
  EXPECT_EQ(script.touches()[0].position, Vector2(540, 260));
  std::remove(path.c_str());
}

// A button of 200 x 100 pixels centred at (500, 500) on a canvas of a fresh engine, counting its clicks.
struct ButtonScene {
  ButtonScene() {
    engine::SceneObject& canvas = engine::SceneObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    engine::SceneObject& play = engine::SceneObject::create("Play", &canvas.transform());
    play.transform().setPosition({500, 500, 0});
    play.addComponent<engine::RectTransform>().size = {200, 100};
    play.addComponent<engine::Image>();
    // The listener keeps this, so a ButtonScene must stay where it was built for as long as its
    // engine runs.
    play.addComponent<engine::Button>().onClick.addListener([this] { ++clicks; });
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(1.0f / 60);
  }

  // Members are built before the constructor body, so the engine already exists when the scene
  // objects are created there.
  engine::Engine engine;
  int clicks = 0;
};

TEST(Recording, AClickByTouchIsRecordedAsTheTouchAloneAndReplaysAsOneClick) {
  std::string recorded;
  {
    // SceneObject::create is not told which engine to use, so this scope ends the live engine
    // before the replay builds its own.
    ButtonScene live;
    DesktopInput input;
    input.setRecorder([&](int frame, const FrameInput& lines) { recorded += InputRecorder::format(frame, lines); });
    live.engine.setInputSource(&input);
    live.run(1);
    // The button covers x 400 to 600 and y 450 to 550. The press here and the release at (520,
    // 490) are different points, but both lie on it.
    input.collector().mouseDown({480, 510});
    live.run(2);
    input.collector().mouseUp({520, 490});
    live.run(3);
    EXPECT_EQ(live.clicks, 1) << "the mouse's touch clicks the button in the window";
  }
  // A click line beside the touch lines would make the replay click twice, once for each.
  EXPECT_EQ(recorded.find("click"), std::string::npos) << recorded;
  ButtonScene replay;
  engine::ScriptedInput script(engine::InputScript::parse(recorded, "recording"));
  replay.engine.setInputSource(&script);
  // The live session ran 1 + 2 + 3 = 6 frames, and the replay needs as many to reach the release
  // and the frames after it.
  replay.run(6);
  EXPECT_EQ(replay.clicks, 1) << "the replayed touch clicks once, as it did live\n" << recorded;
}

TEST(Recording, NumbersReadBackAsTheSameFloatAndWordsAreQuotedWhenTheyMustBe) {
  for (float value : {0.0f, 540.0f, -12.5f, 1.0f / 3.0f, 1079.99994f, 1e-7f}) {
    const std::string text = InputRecorder::number(value);
    // Exact equality is intended, since a rounded position would make a replay drift. One third
    // written as 0.333333 would read back as a different float.
    EXPECT_EQ(std::stof(text), value) << text;
  }
  EXPECT_EQ(InputRecorder::number(540), "540");
  // A space would split the word, a # would start a comment and an empty word would vanish, so
  // these are quoted. A quote inside is escaped with a backslash, while a slash needs nothing.
  const std::pair<const char*, const char*> words[] = {
      {"Canvas/Play", "Canvas/Play"},
      {"Play Button", "\"Play Button\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a#b", "\"a#b\""},
      {"", "\"\""},
  };
  for (const auto& [word, written] : words) EXPECT_EQ(InputRecorder::word(word), written) << word;
}

TEST(Recording, AFileThatCannotBeWrittenIsAnErrorLine) {
  testing_support::LogCapture log;
  InputRecorder recorder;
  // The folder does not exist, so the file cannot be created. The error line has to name the path,
  // or the user could not tell which file failed.
  EXPECT_FALSE(recorder.open("/nonexistent-folder/recording.input"));
  EXPECT_FALSE(recorder.isOpen());
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "/nonexistent-folder/recording.input"));
}

}  // namespace
}  // namespace desktop
