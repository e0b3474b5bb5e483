/*
 * Checks the text format that plays back touches, keys, the pointer and commands by frame number.
 * A script is parsed once, then takes two ways: ScriptedInput feeds touches, keys and pointer into
 * an InputState frame by frame, while clicks and calls are read from the script with
 * commandsFor(). Polling relies on beginFrame() being called first in each frame, with the same
 * InputState kept throughout. The rest covers quoting, the exact error text with its line number,
 * and loading from disk.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <cstdio>
#include <fstream>

#include "engine/input/InputScript.h"
#include "engine/base/LoadError.h"

namespace engine {
namespace {

// Lines out of frame order on purpose: playback goes by frame, file order within a frame.
constexpr const char* kScript = R"(# two fingers, two keys, the pointer and commands
1 touch began 0 100 200
3 touch moved 0 110 230   # a comment after an action
5 touch ended 0 120 230
2 touch began 1 50 50
4 touch canceled 1 50 60

2 key down Space
4 key up Space
3 key down A
3 key up A
2 pointer 10 20
4 pointer 30.5 -40
3 click "Canvas/Play Button"
3 call Player Zuro_FreeMovement.OnRawValueUpdated 1.5 true "two words"
1	call	Probe	Probe.Event
3 click Canvas/Second
)";

// Plays the whole script once before each test and keeps a copy of the state after each frame, so
// that a test can look at frames in any order. It goes to frame 6, one past the last line, to show
// what remains after the final touch has ended.
class InputScriptPlayback : public testing::Test {
 protected:
  void SetUp() override {
    ScriptedInput input(InputScript::parse(kScript, "script.txt"));
    InputState state;
    // The same state runs through all frames because held keys, touches and the pointer carry
    // over; a new one per frame would lose them.
    for (int frame = 1; frame <= 6; ++frame) {
      state.beginFrame();  // as the engine does before each poll
      input.poll(frame, state);
      frames.push_back(state);
    }
  }
  // Script frames count from 1 and the vector from 0. at() throws for a frame that wasn't played.
  const InputState& frame(int number) const { return frames.at(number - 1); }

  std::vector<InputState> frames;
};

struct ExpectedTouch {
  int fingerId;
  Vector2 position;
  Vector2 delta;
  TouchPhase phase;
};

TEST_F(InputScriptPlayback, TouchesOfEachFrame) {
  using enum TouchPhase;
  // A delta is the distance from the finger's last position: finger 0 goes from (100, 200) to
  // (110, 230) in frame 3, which gives (10, 30). A finger without a line in a frame is Stationary
  // with a zero delta. An ended or canceled touch is still listed in that frame and gone in the
  // next, as finger 1 is in frame 5.
  std::vector<std::vector<ExpectedTouch>> expected = {
      {{0, {100, 200}, {0, 0}, Began}},
      {{0, {100, 200}, {0, 0}, Stationary}, {1, {50, 50}, {0, 0}, Began}},
      {{0, {110, 230}, {10, 30}, Moved}, {1, {50, 50}, {0, 0}, Stationary}},
      {{0, {110, 230}, {0, 0}, Stationary}, {1, {50, 60}, {0, 10}, Canceled}},
      {{0, {120, 230}, {10, 0}, Ended}},
      {},
  };
  for (int number = 1; number <= 6; ++number) {
    const InputState& state = frame(number);
    const std::vector<ExpectedTouch>& want = expected[number - 1];
    // Has to stop the test on a mismatch, since the loop below reads as many touches as are
    // expected.
    ASSERT_EQ(state.touchCount(), static_cast<int>(want.size())) << "frame " << number;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const Touch& touch = state.getTouch(static_cast<int>(i));
      EXPECT_EQ(touch.fingerId, want[i].fingerId) << "frame " << number << " touch " << i;
      EXPECT_EQ(touch.position, want[i].position) << "frame " << number << " touch " << i;
      EXPECT_EQ(touch.deltaPosition, want[i].delta) << "frame " << number << " touch " << i;
      EXPECT_EQ(touch.phase, want[i].phase) << "frame " << number << " touch " << i;
    }
  }
}

TEST_F(InputScriptPlayback, KeysHeldFromDownThroughTheFrameBeforeUp) {
  struct Expected {
    bool held, down, up;
  };
  // Space goes down in frame 2 and up in frame 4; A goes down and up in frame 3.
  Expected space[] = {
      {false, false, false}, {true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}};
  // Down and up in one frame set both edges, but the key never counts as held, so code that looks
  // at getKey() alone misses such a tap.
  Expected a[] = {
      {false, false, false}, {false, false, false}, {false, true, true}, {false, false, false}, {false, false, false}};
  for (int number = 1; number <= 5; ++number) {
    const InputState& state = frame(number);
    EXPECT_EQ(state.getKey(KeyCode::Space), space[number - 1].held) << "frame " << number;
    EXPECT_EQ(state.getKeyDown(KeyCode::Space), space[number - 1].down) << "frame " << number;
    EXPECT_EQ(state.getKeyUp(KeyCode::Space), space[number - 1].up) << "frame " << number;
    EXPECT_EQ(state.getKey(KeyCode::A), a[number - 1].held) << "frame " << number;
    EXPECT_EQ(state.getKeyDown(KeyCode::A), a[number - 1].down) << "frame " << number;
    EXPECT_EQ(state.getKeyUp(KeyCode::A), a[number - 1].up) << "frame " << number;
  }
}

TEST_F(InputScriptPlayback, PointerFromItsFrameOn) {
  // The pointer rests at (0, 0) until its first line in frame 2. Each position then stays until
  // the next line, so frame 3 repeats frame 2, and frames 5 and 6 repeat frame 4.
  Vector2 expected[] = {{0, 0}, {10, 20}, {10, 20}, {30.5f, -40}, {30.5f, -40}, {30.5f, -40}};
  for (int number = 1; number <= 6; ++number) {
    EXPECT_EQ(frame(number).mousePosition(), expected[number - 1]) << "frame " << number;
  }
}

TEST(InputScriptCommands, KeptPerFrameInFileOrder) {
  InputScript script = InputScript::parse(kScript, "script.txt");
  // Comes from the touch that ends in frame 5; the last command is in frame 3, so lines of other
  // kinds count as well.
  EXPECT_EQ(script.lastFrame(), 5);
  // Frames 2 and 4 do have touch, key and pointer lines, but those reach the game through poll()
  // and aren't listed as commands.
  EXPECT_TRUE(script.commandsFor(2).empty());
  EXPECT_TRUE(script.commandsFor(4).empty());

  auto first = script.commandsFor(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].kind, ScriptCommand::Kind::Call);
  EXPECT_EQ(first[0].path, "Probe");
  EXPECT_EQ(first[0].operation, "Probe.Event");
  EXPECT_TRUE(first[0].args.empty());
  // Lines are counted from 1 in the text as written, with the comment at the top and the blank
  // line included. This command's line is separated by tabs, which work like spaces.
  EXPECT_EQ(first[0].line, 16);

  auto third = script.commandsFor(3);
  ASSERT_EQ(third.size(), 3u);
  EXPECT_EQ(third[0].kind, ScriptCommand::Kind::Click);
  EXPECT_EQ(third[0].path, "Canvas/Play Button");
  EXPECT_EQ(third[0].line, 14);
  EXPECT_EQ(third[1].kind, ScriptCommand::Kind::Call);
  EXPECT_EQ(third[1].path, "Player");
  EXPECT_EQ(third[1].operation, "Zuro_FreeMovement.OnRawValueUpdated");
  // Arguments stay text at this stage, even those that look like a number or a truth value.
  EXPECT_EQ(third[1].args, (std::vector<std::string>{"1.5", "true", "two words"}));
  EXPECT_EQ(third[2].path, "Canvas/Second");
  for (const ScriptCommand& command : third) EXPECT_EQ(command.frame, 3);
}

TEST(InputScriptCommands, QuotedTextKeepsQuotesBackslashesAndHashes) {
  InputScript script = InputScript::parse(
      "1 call P C.Op \"say \\\"hi\\\"\" \"back\\\\slash\" \"\" \"# not a comment\" a\\b # a comment\r\n", "script.txt");
  ASSERT_EQ(script.commandsFor(1).size(), 1u);
  EXPECT_EQ(script.commandsFor(1)[0].args,
            (std::vector<std::string>{"say \"hi\"", "back\\slash", "", "# not a comment", "a\\b"}));
}

TEST(InputScriptTouches, ListedInTheOrderTheyBegan) {
  ScriptedInput input(
      InputScript::parse("1 touch began 5 0 0\n"
                         "2 touch began 2 0 0\n"
                         "3 touch ended 5 0 0\n"
                         "4 touch began 5 7 8\n",
                         "script.txt"));
  InputState state;
  // Reads the state anew at each call, as it holds a reference and no copy.
  auto fingers = [&] {
    std::vector<int> ids;
    for (const Touch& touch : state.touches()) ids.push_back(touch.fingerId);
    return ids;
  };
  auto poll = [&](int frame) {
    state.beginFrame();
    input.poll(frame, state);
  };
  poll(1);
  poll(2);
  EXPECT_EQ(fingers(), (std::vector<int>{5, 2}));
  poll(3);
  EXPECT_EQ(fingers(), (std::vector<int>{5, 2}));
  poll(4);
  // Finger 5 was still in front in frame 3, where it ended. Beginning again makes it a new touch,
  // so it now goes behind finger 2.
  EXPECT_EQ(fingers(), (std::vector<int>{2, 5}));
  EXPECT_EQ(state.getTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(state.getTouch(1).position, Vector2(7, 8));
  // The finger last stood at (0, 0); a delta of (7, 8) would mean that the old touch had leaked
  // into the new one.
  EXPECT_EQ(state.getTouch(1).deltaPosition, Vector2(0, 0));
}

// The message is the complete text of the error, with source name and line, so any change of
// wording in the parser has to be made here too.
struct ParseErrorCase {
  const char* text;
  const char* message;
};
// Tests are listed by this, not by the bytes of the case.
void PrintTo(const ParseErrorCase& c, std::ostream* out) { *out << c.message; }

class InputScriptParseError : public testing::TestWithParam<ParseErrorCase> {};

TEST_P(InputScriptParseError, NamesTheLine) {
  try {
    InputScript::parse(GetParam().text, "script.txt");
    // Reached only if parse() accepts the bad text. An exception of another type isn't caught
    // below and fails the test as well.
    FAIL() << "expected a LoadError";
  } catch (const LoadError& error) {
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptParseError,
    testing::Values(
        ParseErrorCase{"0 pointer 1 2", "script.txt:1: expected a frame number (1 or more), found '0'"},
        ParseErrorCase{"# header\n\nnext pointer 1 2",
                       "script.txt:3: expected a frame number (1 or more), found 'next'"},
        ParseErrorCase{"99999999999 pointer 1 2",
                       "script.txt:1: expected a frame number (1 or more), found '99999999999'"},
        ParseErrorCase{"1",
                       "script.txt:1: expected an action (touch, key, pointer, click or call), found the end "
                       "of the line"},
        ParseErrorCase{"1 pointer 1 2\n2 jump",
                       "script.txt:2: expected an action (touch, key, pointer, click or call), found 'jump'"},
        ParseErrorCase{"1 touch press 0 1 2",
                       "script.txt:1: expected a touch phase (began, moved, stationary, "
                       "ended or canceled), found 'press'"},
        ParseErrorCase{"1 touch began -1 1 2", "script.txt:1: expected a finger id (0 or more), found '-1'"},
        ParseErrorCase{"1 touch began 0 1 abc", "script.txt:1: expected a y position (a number), found 'abc'"},
        ParseErrorCase{"1 touch began 0 1",
                       "script.txt:1: expected a y position (a number), found the end of the line"},
        ParseErrorCase{"1 touch began 0 nan 2", "script.txt:1: expected an x position (a number), found 'nan'"},
        ParseErrorCase{"1 touch began 0 1e50 2", "script.txt:1: expected an x position (a number), found '1e50'"},
        ParseErrorCase{"1 pointer 1 2 3", "script.txt:1: unexpected '3' at the end of the line"},
        ParseErrorCase{"1 key press A", "script.txt:1: expected down or up, found 'press'"},
        ParseErrorCase{"1 key down Jump",
                       "script.txt:1: expected a key name such as A, Space or UpArrow, found 'Jump'"},
        ParseErrorCase{"1 key down None",
                       "script.txt:1: expected a key name such as A, Space or UpArrow, found 'None'"},
        ParseErrorCase{"1 click", "script.txt:1: expected an object path, found the end of the line"},
        ParseErrorCase{"1 click Canvas Play", "script.txt:1: unexpected 'Play' at the end of the line"},
        ParseErrorCase{"1 click \"Canvas/Play", "script.txt:1: expected a closing \" before the end of the line"},
        ParseErrorCase{"1 click \"Canvas\"/Play", "script.txt:1: expected a space after the closing \""},
        ParseErrorCase{"1 call Player Jump",
                       "script.txt:1: expected an operation as Component.Operation, found 'Jump'"},
        ParseErrorCase{"1 call Player .Jump",
                       "script.txt:1: expected an operation as Component.Operation, found '.Jump'"},
        ParseErrorCase{"1 touch moved 0 1 2",
                       "script.txt:1: finger 0 is not touching; expected a 'began' line for it first"},
        ParseErrorCase{"1 touch began 0 1 2\n2 touch ended 0 1 2\n3 touch moved 0 1 2",
                       "script.txt:3: finger 0 is not touching; expected a 'began' line for it first"},
        ParseErrorCase{"2 touch began 0 1 2\n1 touch began 0 1 2",
                       "script.txt:1: finger 0 is already touching; expected it to end before it begins again"},
        ParseErrorCase{"1 touch began 0 1 2\n1 touch moved 0 1 3",
                       "script.txt:2: finger 0 already has a touch line in frame 1; expected one a frame"},
        ParseErrorCase{"1 key up A", "script.txt:1: key A is not down; expected a 'down' line for it first"},
        ParseErrorCase{"1 key down A\n2 key down A",
                       "script.txt:2: key A is already down; expected an 'up' line for it first"}));

TEST(InputScriptLoad, ReadsFileAndNamesItInErrors) {
  std::string path = std::string(ZURO_BINARY_DIR) + "/InputScriptTest.txt";
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before load() opens it.
  std::ofstream(path) << "1 key down Space\n2 key up Space\n3 key sideways Space\n";
  try {
    InputScript::load(path);
    FAIL() << "expected a LoadError";
  } catch (const LoadError& error) {
    EXPECT_EQ(std::string(error.what()), path + ":3: expected down or up, found 'sideways'");
  }
  // Opening the file this way empties it first, so the faulty third line is gone.
  std::ofstream(path) << "1 key down Space\n7 click Menu\n";
  InputScript script = InputScript::load(path);
  EXPECT_EQ(script.sourceName(), path);
  // A click counts towards the last frame just as a touch does.
  EXPECT_EQ(script.lastFrame(), 7);
  std::remove(path.c_str());

  try {
    InputScript::load("/nonexistent/input.txt");
    FAIL() << "expected a LoadError";
  } catch (const LoadError& error) {
    // No line number here, since no line was read; the reason after the colon is the system's own
    // wording for a missing file.
    EXPECT_STREQ(error.what(), "/nonexistent/input.txt: cannot read file: No such file or directory");
  }
}

}  // namespace
}  // namespace engine
