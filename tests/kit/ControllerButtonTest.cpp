/*
 * Checks how Zuro_Controller reacts to held keys and how it behaves as a button. A test sets the
 * controller's fields, hands the rig a script whose lines begin with a frame number, runs some
 * frames and compares the recorded events, or the knob and the published values. Frames count from
 * 1 in each rig, so table-driven tests build a new rig per case, which also keeps held keys and
 * touches from leaking into the next one. Settings are made before the first frame runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/ControllerRig.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::Vector2;
using Strings = std::vector<std::string>;
using Snap = Zuro_Controller::ReturnAxis;
using Type = Zuro_Controller::JoyStickType;

// A Static controller read only from the keys.
void keysOnly(ControllerRig& rig) {
  rig.controller.Controls = Zuro_Controller::InputControl::ControlledByButtons;
  rig.controller.EnableButtons = true;
}

TEST(ControllerKeys, HeldKeysGiveOneDirection) {
  struct Case {
    Snap snap;
    Strings keys;
    Vector2 direction;
  };
  const Vector2 diagonal = Vector2(1, 1).normalized();
  // Opposite keys do not cancel: up wins over down and left over right, also when a letter key is
  // paired with an arrow. Four-way snapping turns a diagonal into its vertical part, so W + D
  // gives (0, 1) and S + A gives (0, -1).
  const Case cases[] = {
      {Snap::FreeDirection, {"W", "D"}, diagonal},
      {Snap::Snap_8_Direction, {"W", "D"}, diagonal},
      {Snap::Snap_4_Direction, {"W", "D"}, {0, 1}},
      {Snap::FreeDirection, {"S", "A"}, -diagonal},
      {Snap::FreeDirection, {"UpArrow", "DownArrow"}, {0, 1}},
      {Snap::FreeDirection, {"LeftArrow", "RightArrow"}, {-1, 0}},
      {Snap::Snap_4_Direction, {"S", "A"}, {0, -1}},
      {Snap::Snap_4_Direction, {"A", "RightArrow"}, {-1, 0}},
      {Snap::Snap_4_Direction, {"D"}, {1, 0}},
  };
  for (const Case& c : cases) {
    ControllerRig rig;
    keysOnly(rig);
    rig.controller.DirectionSnap = c.snap;
    std::string script;
    for (const std::string& key : c.keys) script += "1 key down " + key + "\n";
    rig.play(script, 1);
    std::string held;
    for (const std::string& key : c.keys) held += key + " ";
    EXPECT_EQ(rig.controller.Direction, c.direction) << held << "with snap " << static_cast<int>(c.snap);
  }
}

TEST(ControllerKeys, KeyChangesRaiseDirectionEventsAndNeverTouchTheMagnitude) {
  ControllerRig rig;
  keysOnly(rig);
  rig.script(R"(
1 key down W
3 key down D
5 key up W
5 key up D
)");
  rig.run(1);
  // Direction (0, 1) times KnobMaxRange 100, added to the rest point (540, 400), gives (540, 500).
  EXPECT_EQ(rig.knobPosition(), Vector2(540, 500)) << "knob at full deflection";
  EXPECT_EQ(rig.backgroundPosition(), Vector2(540, 400));
  rig.run(2);
  Zuro_Controller& c = rig.controller;
  EXPECT_EQ(c.Direction, Vector2(1, 1).normalized());
  EXPECT_EQ(c.RawValue, Vector2());
  EXPECT_EQ(c.Magnitude, 0.0f);
  EXPECT_FALSE(c.ExceedMinRange);
  EXPECT_FALSE(c.IsTouched);
  rig.run(3);
  // Frames 2 and 4 add nothing because the direction does not change there. Both keys go up on
  // frame 5, so there is one change straight to zero, with no (1, 0) in between, and then the
  // release.
  const Strings expected = {"1 OnInputDetected", "1 OnDirectionChange (0, 1)", "3 OnDirectionChange (0.7071, 0.7071)",
                            "5 OnDirectionChange (0, 0)", "5 OnRelease true"};
  EXPECT_EQ(rig.events, expected);
  EXPECT_EQ(rig.knobPosition(), Vector2(540, 400)) << "knob back at rest";
}

TEST(ControllerKeys, KeyDirectionShowsButtonAndLettingGoShowsIdle) {
  ControllerRig rig;
  keysOnly(rig);
  const engine::Color button{0, 0, 1, 1}, idle{0, 1, 0, 1};
  rig.controller.OnButtonInputColor = button;
  rig.controller.ApplyButtonColorOnKnob = true;
  rig.controller.OnIdleColor = idle;
  rig.controller.ApplyIdleColorOnKnob = true;
  rig.script("1 key down LeftArrow\n3 key up LeftArrow\n");
  rig.run(1);
  EXPECT_EQ(rig.knob.color, button);
  rig.run(2);
  EXPECT_EQ(rig.knob.color, idle);
}

TEST(ControllerKeys, KeysAreNotReadWhileATouchHoldsTheJoystick) {
  ControllerRig rig;
  keysOnly(rig);
  // Replaces the buttons-only mode set by keysOnly, so touch and keys are both enabled. D goes
  // down and up while the touch rests on the knob's centre; a key that was read would add an
  // OnDirectionChange.
  rig.controller.Controls = Zuro_Controller::InputControl::ControlledByBoth;
  rig.controller.EnableTouch = true;
  rig.play(R"(
1 touch began 0 540 400
2 key down D
3 key up D
)",
           4);
  EXPECT_EQ(rig.events, Strings{"1 OnInputDetected"});
}

// ---------------------------------------------------------------- button shapes

struct ButtonCase {
  const char* name;
  Type type;
  const char* script;
  Strings expected;
};

// The button's surface is an image of 200 x 200 centred on (800, 1500).
class ControllerButton : public testing::Test {
 protected:
  void SetUp() override {
    // The rig is already built, but no frame has run, so the controller starts out as a button
    // with its surface in place.
    rig.controller.Type = Type::Button;
    rig.controller.ActivationArea = &rig.addImage("Button", {800, 1500}, {200, 200});
  }
  ControllerRig rig;
};

TEST(ControllerButtonShapes, TouchSequences) {
  // The surface spans x 700 to 900 and y 1400 to 1600, so (800, 1500) is on it and (100, 100) is
  // off it. Sliding off a Type::Button ends the press with OnSoftRelease, and the later lift then
  // adds no OnRelease.
  const ButtonCase cases[] = {
      {"tap: the release follows one frame tick after the lift", Type::Button,
       "1 touch began 0 800 1500\n3 touch ended 0 800 1500", {"1 OnInputDetected", "4 OnRelease true"}},
      {"press and slide off", Type::Button, "1 touch began 0 800 1500\n3 touch moved 0 100 100\n5 touch ended 0 100 100",
       {"1 OnInputDetected", "3 OnSoftRelease"}},
      {"sliding onto a button presses it", Type::Button,
       "1 touch began 0 100 100\n3 touch moved 0 800 1500\n5 touch ended 0 800 1500",
       {"3 OnInputDetected", "6 OnRelease true"}},
      {"mouse button tap", Type::MouseButton, "1 touch began 0 800 1500\n3 touch ended 0 800 1500",
       {"1 OnInputDetected", "4 OnRelease true"}},
      {"sliding onto a mouse button does not press it", Type::MouseButton,
       "1 touch began 0 100 100\n3 touch moved 0 800 1500\n5 touch ended 0 800 1500", {}},
      {"a touch ending over a mouse button marks the next press as released over it", Type::MouseButton,
       "1 touch began 0 100 100\n2 touch moved 0 800 1500\n3 touch ended 0 800 1500\n"
       "5 touch began 1 800 1500\n6 touch moved 1 100 100\n7 touch ended 1 100 100",
       {"5 OnInputDetected", "6 OnRelease true"}},
  };
  for (const ButtonCase& c : cases) {
    ControllerRig rig;
    rig.controller.Type = c.type;
    rig.controller.ActivationArea = &rig.addImage("Button", {800, 1500}, {200, 200});
    // The scripts end by frame 7; the eighth frame leaves room for a release that follows its lift
    // by one tick.
    rig.play(c.script, 8);
    EXPECT_EQ(rig.events, c.expected) << c.name;
  }
}

TEST_F(ControllerButton, PublishesOnlyWhetherItIsHeld) {
  rig.script("1 touch began 0 800 1500\n2 touch moved 0 810 1510\n3 touch ended 0 810 1510");
  rig.run(2);
  EXPECT_TRUE(rig.controller.IsTouched);
  EXPECT_EQ(rig.controller.Direction, Vector2());
  EXPECT_EQ(rig.controller.RawValue, Vector2());
  // Runs through frame 4, because the lift on frame 3 is released one tick later.
  rig.run(2);
  EXPECT_FALSE(rig.controller.IsTouched);
}

TEST_F(ControllerButton, WithoutAnActivationAreaTheKnobIsTheSurface) {
  // The knob covers 80 x 80 around (540, 400), so the touch at (800, 1500) raises nothing and the
  // one on the knob presses.
  rig.controller.ActivationArea = nullptr;
  rig.play("1 touch began 0 800 1500\n2 touch ended 0 800 1500\n4 touch began 1 540 400\n5 touch ended 1 540 400", 6);
  EXPECT_EQ(rig.events, (Strings{"4 OnInputDetected", "6 OnRelease true"}));
}

TEST_F(ControllerButton, TheCustomKeyPressesWithButtonDisplayAndReleasesOverTheButton) {
  rig.controller.EnableButtons = true;
  rig.controller.CustomButtonKey = engine::KeyCode::Space;
  const engine::Color touch{1, 0, 0, 1}, button{0, 0, 1, 1};
  rig.controller.OnTouchColor = touch;
  rig.controller.ApplyTouchColorOnKnob = true;
  rig.controller.OnButtonInputColor = button;
  rig.controller.ApplyButtonColorOnKnob = true;
  rig.script("1 key down Space\n3 key up Space\n5 touch began 0 800 1500\n");
  rig.run(1);
  EXPECT_EQ(rig.knob.color, button);
  rig.run(4);
  EXPECT_EQ(rig.knob.color, touch);
  // The key's release comes on frame 3, the very frame it goes up, whereas a touch is released one
  // tick after its lift. It reports `true` although no touch was over the button.
  EXPECT_EQ(rig.events, (Strings{"1 OnInputDetected", "3 OnRelease true", "5 OnInputDetected"}));
}

TEST_F(ControllerButton, TheCustomKeyNeedsEnableButtons) {
  rig.controller.CustomButtonKey = engine::KeyCode::Space;
  rig.play("1 key down Space\n3 key up Space\n", 4);
  EXPECT_TRUE(rig.events.empty());
}

TEST_F(ControllerButton, ControlledByButtonsIsNeverRead) {
  rig.controller.Controls = Zuro_Controller::InputControl::ControlledByButtons;
  rig.controller.EnableButtons = true;
  rig.controller.CustomButtonKey = engine::KeyCode::Space;
  // The touch covers the surface from frame 1 and the key is held from frame 2 to 4, so both ways
  // of pressing are tried and neither may raise an event.
  rig.play("1 touch began 0 800 1500\n2 key down Space\n4 key up Space\n4 touch ended 0 800 1500", 6);
  EXPECT_TRUE(rig.events.empty());
}

TEST(ControllerButtonShapes, TheHoveringPointerPressesAButtonOffHandheldsOnly) {
  struct Case {
    const char* name;
    Type type;
    engine::DeviceType device;
    Strings expected;
  };
  // Hovering alone presses here, as the script holds no click. Leaving the surface on frame 3
  // gives a soft release, as it does for a finger sliding off.
  const Case cases[] = {
      {"button on a desktop", Type::Button, engine::DeviceType::Desktop, {"1 OnInputDetected", "3 OnSoftRelease"}},
      {"button on a handheld", Type::Button, engine::DeviceType::Handheld, {}},
      {"mouse button on a desktop", Type::MouseButton, engine::DeviceType::Desktop, {}},
  };
  for (const Case& c : cases) {
    ControllerRig rig;
    rig.controller.Type = c.type;
    rig.controller.ActivationArea = &rig.addImage("Button", {800, 1500}, {200, 200});
    rig.engine.input().setDeviceType(c.device);
    rig.play("1 pointer 800 1500\n3 pointer 100 100\n", 4);
    EXPECT_EQ(rig.events, c.expected) << c.name;
  }
}

TEST(ControllerButtonShapes, AnyTouchOverTheButtonHidesThePointer) {
  ControllerRig rig;
  rig.controller.Type = Type::Button;
  rig.controller.ActivationArea = &rig.addImage("Button", {800, 1500}, {200, 200});
  rig.engine.input().setDeviceType(engine::DeviceType::Desktop);
  // The pointer hovers the button, but a touch elsewhere means the pointer is not consulted.
  rig.play("1 pointer 800 1500\n1 touch began 0 100 100\n3 touch ended 0 100 100\n", 5);
  // The touch still counts on frame 3, where it ends, so the pointer that has been resting on the
  // button presses it on frame 4.
  EXPECT_EQ(rig.events, (Strings{"4 OnInputDetected"}));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
