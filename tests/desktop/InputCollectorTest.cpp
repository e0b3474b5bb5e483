/*
 * Feeds mouse, finger and key events into an InputCollector between frames and checks what
 * takeFrame hands out for each frame. Events queue up until a frame is taken, and a finger gives
 * at most one line a frame, so a touch that begins and ends between two frames spreads over two of
 * them. Most tests compare the touches as script text made by InputRecorder::format, while the
 * others look at key and pointer entries as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/InputCollector.h"
#include "platform/desktop/InputRecorder.h"

namespace desktop {
namespace {

using engine::KeyCode;
using engine::Vector2;

// The frame's touch lines as script text, which reads best in a failure message.
std::string touchLines(InputCollector& collector, int frame) {
  FrameInput input = collector.takeFrame(frame);
  // A mouse press also yields a Mouse0 key and a pointer position, which format would print among
  // the touches, so both are dropped here.
  input.keys.clear();
  input.pointer.reset();
  return InputRecorder::format(frame, input);
}

TEST(MouseTouches, TheLeftButtonIsFingerZeroBeganMovedWhileHeldAndEnded) {
  InputCollector c;
  c.mouseMotion({10, 10});
  EXPECT_EQ(touchLines(c, 1), "") << "moving without the button is no touch";
  c.mouseDown({100, 200});
  c.mouseMotion({110, 200});
  c.mouseMotion({120, 210});
  // Both motions came before this frame, yet the began line keeps 100 200. The newest position,
  // 120 210, is held back for the next frame's moved line.
  EXPECT_EQ(touchLines(c, 2), "2 touch began 0 100 200\n") << "a touch begins where the button went down";
  EXPECT_EQ(touchLines(c, 3), "3 touch moved 0 120 210\n") << "moves since the last frame are one line";
  EXPECT_EQ(touchLines(c, 4), "") << "a still touch needs no line: it is stationary";
  c.mouseUp({125, 215});
  EXPECT_EQ(touchLines(c, 5), "5 touch ended 0 125 215\n");
  EXPECT_EQ(touchLines(c, 6), "");
}

TEST(MouseTouches, AClickBetweenTwoFramesBeginsInOneAndEndsInTheNext) {
  InputCollector c;
  c.mouseDown({50, 60});
  c.mouseUp({50, 60});
  c.mouseDown({70, 80});  // a second click before the frame
  c.mouseUp({70, 80});
  EXPECT_EQ(touchLines(c, 1), "1 touch began 0 50 60\n");
  EXPECT_EQ(touchLines(c, 2), "2 touch ended 0 50 60\n") << "each finger has one line a frame";
  EXPECT_EQ(touchLines(c, 3), "3 touch began 0 70 80\n") << "the second click waits for the first one's end";
  EXPECT_EQ(touchLines(c, 4), "4 touch ended 0 70 80\n");
}

TEST(MouseTouches, TheMouseButtonsAreAlsoKeysInTheOrderTheyHappened) {
  InputCollector c;
  c.mouseDown({1, 2});
  c.mouseUp({1, 2});
  c.keyDown(KeyCode::Space);
  c.keyDown(KeyCode::Space);  // a repeat changes nothing
  const FrameInput input = c.takeFrame(1);
  // Five calls could have made four key entries, but the second Space press finds the key already
  // down and adds none.
  ASSERT_EQ(input.keys.size(), 3u);
  EXPECT_EQ(input.keys[0].key, KeyCode::Mouse0);
  EXPECT_TRUE(input.keys[0].down);
  EXPECT_EQ(input.keys[1].key, KeyCode::Mouse0);
  EXPECT_FALSE(input.keys[1].down);
  EXPECT_EQ(input.keys[2].key, KeyCode::Space);
  ASSERT_TRUE(input.pointer.has_value());
  EXPECT_EQ(*input.pointer, Vector2(1, 2));
  EXPECT_FALSE(c.takeFrame(2).pointer.has_value()) << "the pointer line comes only when it moved";
}

TEST(FingerTouches, FingersTakeTheLowestFreeIdFromOneWhileTheMouseKeepsZero) {
  InputCollector c;
  c.fingerDown(9001, {10, 10});
  c.fingerDown(9002, {20, 20});
  c.mouseDown({30, 30});
  EXPECT_EQ(touchLines(c, 1), "1 touch began 1 10 10\n1 touch began 2 20 20\n1 touch began 0 30 30\n");
  c.fingerUp(9001, {11, 11});
  c.fingerDown(9003, {40, 40});
  // Finger 9001 held id 1 and its end goes out in this frame, so 9003 skips 1 and 2 and gets 3. In
  // the next frame 1 is free and goes to 9004.
  EXPECT_EQ(touchLines(c, 2), "2 touch ended 1 11 11\n2 touch began 3 40 40\n")
      << "an id is free again only once its end has been reported";
  c.fingerDown(9004, {50, 50});
  c.fingerMotion(9002, {21, 22});
  EXPECT_EQ(touchLines(c, 3), "3 touch moved 2 21 22\n3 touch began 1 50 50\n");
}

TEST(FingerTouches, LosingTheFocusCancelsEveryTouchAndReleasesEveryKey) {
  InputCollector c;
  c.fingerDown(5, {10, 10});
  c.mouseDown({20, 20});
  c.keyDown(KeyCode::W);
  // Takes the began lines out first, so that frame 2 holds nothing but the cancellations and key
  // releases.
  c.takeFrame(1);
  c.cancelAll();
  const FrameInput input = c.takeFrame(2);
  EXPECT_EQ(InputRecorder::format(2, input),
            "2 touch canceled 1 10 10\n2 touch canceled 0 20 20\n2 key up Mouse0\n2 key up W\n");
}

}  // namespace
}  // namespace desktop
