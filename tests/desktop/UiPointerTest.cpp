/*
 * Feeds made-up touch and mouse input to the desktop pointer and checks which button it presses,
 * highlights and clicks. A fixture builds one canvas with one button and holds the engine, the
 * input state and the pointer for the length of a test. The touch tests go through frame(), which
 * writes a touch into the input state and hands it to step(); the outcome is read from the
 * returned names, the click counter and stateOf(). The order of frames matters, since a click
 * needs a touch that both begins and ends on the button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/desktop/UiPointer.h"

namespace desktop {
namespace {

using engine::Button;
using engine::InputState;
using engine::SceneObject;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

// A canvas with a button of 200 x 100 pixels centred at (500, 500) that counts its clicks.
class UiPointerTest : public ::testing::Test {
 protected:
  // The button covers x 400 to 600 and y 450 to 550. So (520, 510) and (450, 480) lie inside it,
  // (900, 900) and (700, 480) outside.
  UiPointerTest() {
    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addComponent<engine::Canvas>();
    buttonObject = &element("Play", canvas, {500, 500});
    button = &buttonObject->addComponent<Button>();
    button->onClick.addListener([this] { ++clicks; });
  }

  static SceneObject& element(const char* name, SceneObject& parent, Vector2 centre) {
    SceneObject& o = SceneObject::create(name, &parent.transform());
    o.transform().setPosition({centre.x, centre.y, 0});
    o.addComponent<engine::RectTransform>().size = {200, 100};
    o.addComponent<engine::Image>();
    return o;
  }

  // One frame of a single touch of finger 0.
  std::vector<std::string> frame(TouchPhase phase, Vector2 at, bool clicking = true) {
    state.setTouches({Touch{0, at, {}, phase}});
    std::vector<std::string> clicked = pointer.step(state, true, clicking);
    // Cleared only after the step has seen the last phase; left in place, a later step on the same
    // state would meet the ended touch again.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) state.setTouches({});
    return clicked;
  }

  engine::Engine engine;
  InputState state;
  UiPointer pointer;
  SceneObject* buttonObject;
  Button* button;
  int clicks = 0;
};

TEST_F(UiPointerTest, ATouchThatBeginsAndEndsOnAButtonClicksItOnceAndNamesIt) {
  EXPECT_TRUE(frame(TouchPhase::Began, {500, 500}).empty());
  EXPECT_EQ(pointer.stateOf(*button), UiPointer::State::Pressed);
  frame(TouchPhase::Moved, {520, 510});
  EXPECT_EQ(frame(TouchPhase::Ended, {520, 510}), std::vector<std::string>{"Canvas/Play"});
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(pointer.stateOf(*button), UiPointer::State::Pressed);
}

TEST_F(UiPointerTest, NoClickWhenTheTouchEndsElsewhereIsCanceledOrTheRunIsScripted) {
  frame(TouchPhase::Began, {500, 500});
  frame(TouchPhase::Moved, {900, 900});
  EXPECT_EQ(pointer.stateOf(*button), UiPointer::State::Normal) << "dragged off: no longer pressed";
  frame(TouchPhase::Ended, {900, 900});
  frame(TouchPhase::Began, {500, 500});
  frame(TouchPhase::Canceled, {500, 500});
  frame(TouchPhase::Began, {500, 500}, false);
  EXPECT_EQ(pointer.stateOf(*button), UiPointer::State::Pressed) << "a scripted touch still shows the press";
  frame(TouchPhase::Ended, {500, 500}, false);
  frame(TouchPhase::Began, {900, 900});
  frame(TouchPhase::Moved, {500, 500});
  frame(TouchPhase::Ended, {500, 500});
  EXPECT_EQ(clicks, 0) << "a touch that began off the button does not click it either";
}

TEST_F(UiPointerTest, AnElementInFrontBlocksTheButtonAndADisabledButtonNeverClicks) {
  // Same size and centre as the button and a later child of the same parent, which puts it in
  // front.
  SceneObject& cover = element("Cover", *buttonObject->parent(), {500, 500});
  frame(TouchPhase::Began, {500, 500});
  frame(TouchPhase::Ended, {500, 500});
  EXPECT_EQ(clicks, 0);
  // The cover goes and a frame passes first, so that the missing click below is down to the
  // interactable flag.
  engine.destroy(cover);
  engine.tick(1.0f / 60);
  button->interactable = false;
  EXPECT_EQ(pointer.stateOf(*button), UiPointer::State::Disabled);
  frame(TouchPhase::Began, {500, 500});
  frame(TouchPhase::Ended, {500, 500});
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiPointerTest, ThePointerOverAButtonHighlightsItOnlyWhileHovering) {
  state.setPointer({450, 480});
  pointer.step(state, true, true);
  EXPECT_EQ(pointer.stateOf(*button), UiPointer::State::Highlighted);
  // The pointer position is still over the button; only the argument that tells whether the mouse
  // is over the window has changed.
  pointer.step(state, false, true);
  EXPECT_EQ(pointer.stateOf(*button), UiPointer::State::Normal) << "no mouse over the window: no highlight";
  EXPECT_EQ(UiPointer::buttonAt({450, 480}), button);
  EXPECT_EQ(UiPointer::buttonAt({700, 480}), nullptr);
}

}  // namespace
}  // namespace desktop
