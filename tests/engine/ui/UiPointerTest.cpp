/*
 * Feeds hand-made touches and mouse positions to a UiPointer and checks which state a button shows
 * and how often it clicks. The fixture builds the scene; frame() records one touch in the
 * InputState and lets the pointer step over it. The last test leaves that InputState and pointer
 * alone and goes through Engine::tick with scripted input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPointer.h"

namespace engine {
namespace {

// A canvas with a button of 200 x 100 pixels centred at (500, 500) that counts its clicks.
class UiPointerTest : public ::testing::Test {
 protected:
  UiPointerTest() {
    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addComponent<Canvas>();
    buttonObject = &element("Play", canvas, {500, 500});
    button = &buttonObject->addComponent<Button>();
    button->onClick.addListener([this] { ++clicks; });
  }

  // An element centred on (500, 500) covers x 400 to 600 and y 450 to 550; its Image makes it a
  // target for the pointer.
  static SceneObject& element(const char* name, SceneObject& parent, Vector2 centre) {
    SceneObject& o = SceneObject::create(name, &parent.transform());
    o.transform().setPosition({centre.x, centre.y, 0});
    o.addComponent<RectTransform>().size = {200, 100};
    o.addComponent<Image>();
    return o;
  }

  // One frame of a single touch of finger 0, with the pointer hovering.
  void frame(TouchPhase phase, Vector2 at) {
    // beginFrame drops a touch that ended in the previous frame, so it runs before the new phase
    // is recorded; step comes last to see the result.
    state.beginFrame();
    state.touch(0, phase, at);
    pointer.setHovering(true);
    pointer.step(state);
  }

  Engine engine;
  InputState state;
  UiPointer pointer;
  SceneObject* buttonObject;
  Button* button;
  int clicks = 0;
};

TEST_F(UiPointerTest, ATouchThatBeginsAndEndsOnAButtonClicksItOnce) {
  frame(TouchPhase::Began, {500, 500});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(pointer.stateOf(*button), UiPointer::State::Pressed);
  frame(TouchPhase::Moved, {520, 510});
  frame(TouchPhase::Ended, {520, 510});
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(pointer.stateOf(*button), UiPointer::State::Pressed);
  state.beginFrame();
  pointer.step(state);
  EXPECT_EQ(clicks, 1) << "the ended touch is gone the next frame and clicks no more";
}

// Three gestures share the one count at the end: dragged off, canceled in place, and begun outside
// then dragged on.
TEST_F(UiPointerTest, NoClickWhenTheTouchEndsElsewhereOrIsCanceled) {
  frame(TouchPhase::Began, {500, 500});
  frame(TouchPhase::Moved, {900, 900});
  EXPECT_EQ(pointer.stateOf(*button), UiPointer::State::Normal) << "dragged off: no longer pressed";
  frame(TouchPhase::Ended, {900, 900});
  frame(TouchPhase::Began, {500, 500});
  frame(TouchPhase::Canceled, {500, 500});
  frame(TouchPhase::Began, {900, 900});
  frame(TouchPhase::Moved, {500, 500});
  frame(TouchPhase::Ended, {500, 500});
  EXPECT_EQ(clicks, 0) << "a touch that began off the button does not click it either";
}

TEST_F(UiPointerTest, AnElementInFrontBlocksTheButtonAndADisabledButtonNeverClicks) {
  // Created after the button under the same canvas, so it lies in front and takes the touch.
  SceneObject& cover = element("Cover", *buttonObject->parent(), {500, 500});
  frame(TouchPhase::Began, {500, 500});
  frame(TouchPhase::Ended, {500, 500});
  EXPECT_EQ(clicks, 0);
  engine.destroy(cover);
  engine.tick(1.0f / 60);
  button->interactable = false;
  // No step runs after the flag changes, so stateOf has to take it from the button and not from
  // the last step.
  EXPECT_EQ(pointer.stateOf(*button), UiPointer::State::Disabled);
  frame(TouchPhase::Began, {500, 500});
  frame(TouchPhase::Ended, {500, 500});
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiPointerTest, ThePointerOverAButtonHighlightsItOnlyWhileHovering) {
  state.setPointer({450, 480});
  pointer.setHovering(true);
  pointer.step(state);
  EXPECT_EQ(pointer.stateOf(*button), UiPointer::State::Highlighted);
  pointer.setHovering(false);
  pointer.step(state);
  EXPECT_EQ(pointer.stateOf(*button), UiPointer::State::Normal) << "no mouse over the window: no highlight";
  // The lookup does not depend on hovering, which is off here; x 700 is past the right edge at
  // 600.
  EXPECT_EQ(UiPointer::buttonAt({450, 480}), button);
  EXPECT_EQ(UiPointer::buttonAt({700, 480}), nullptr);
}

// The engine's own pointer, fed by an input script as a headless run is: a
// scripted touch clicks as a finger in the window does, and a click line
// (run by the application, not here) is not needed for it.
TEST_F(UiPointerTest, AScriptedTouchThatBeginsAndEndsOnAButtonClicksItOnceInTheFrameTick) {
  // Each script row starts with the tick it applies to. Finger 3 has no row for tick 4 and must
  // stay down until tick 5.
  ScriptedInput script(InputScript::parse("2 touch began 3 500 500\n"
                                          "3 touch moved 3 510 505\n"
                                          "5 touch ended 3 510 505\n"
                                          "6 touch began 4 500 500\n"
                                          "7 touch ended 4 900 900\n",
                                          "script.txt"));
  engine.setInputSource(&script);
  std::vector<int> clicksByFrame;
  // Counts from 1 to match the script, so tick 5 is the fifth entry, where the count first becomes
  // 1.
  for (int tick = 1; tick <= 8; ++tick) {
    engine.tick(1.0f / 60);
    clicksByFrame.push_back(clicks);
  }
  EXPECT_EQ(clicksByFrame, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}))
      << "one click, in the tick the touch ended; none for the touch that ended off the button";
}

}  // namespace
}  // namespace engine
