/*
 * Checks the controller outside its touch arithmetic: loading from scene JSON, field attributes,
 * enabling and disabling, cool-downs, colours, the constraint image and running without a picture.
 * Most tests build a ControllerRig, change fields before the first tick, then let a script play
 * while the rig records events as strings that start with the frame tick. Fields set between two
 * runs take effect from the next tick on, so the split of the run calls is part of what is tested.
 * Tests about log output read the captured lines after the engine is gone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Sprite.h"
#include "engine/base/JsonDocument.h"
#include "tests/kit/ControllerRig.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::Color;
using engine::Vector2;
using Strings = std::vector<std::string>;

void expectNear(Vector2 actual, Vector2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
}

// Compared as a whole string with the logged line, so the spelling, the spaces and the line break
// inside it are all part of the expectation.
constexpr const char* kConstraintError =
    "JoystickConsitrains attached image must be read/write image, go to image settings / advanced / enablel "
    "read/write\n Error: JoyStick consitrans setter disabled";

// The JSON keys are the contract with existing scene files, odd spellings included: the key
// JoystickConsitrains fills the member JoystickConstraint. Renaming a key would make such files
// lose their setting, even if the member keeps its name.
TEST(Controller, SceneFilesUseTheGivenNamesLetterForLetter) {
  engine::Engine engine;
  const char* scene = R"({
    "objects": [
      { "name": "Probe", "components": [ { "type": "Probe" } ] },
      { "name": "Other", "components": [ { "type": "Zuro_Controller" } ] },
      { "name": "Pad", "components": [ { "type": "Zuro_Controller",
          "EnableOnStart": true, "EnableSwipe": true, "Type": "Dynamic", "OnReleasePositon": "StayWhereRelease",
          "Controls": "ControlledByBoth", "CustomButtonKey": "Space", "AreaOfControl": "ImageRender_CustomShape",
          "DirectionSnap": "Snap_4_Direction", "ViberateOnExceedMinRange": true, "ViberateOnReturnMinRange": true,
          "KnobMinActiveRange": 12, "KnobMaxRange": 90, "SwipeSinstivity": 3, "SwipeDisableDelta": 0.4,
          "BufferTime": 2, "JoystickConsitrains": { "ref": "Probe" }, "OnCoolDownColor": [0.5, 0.5, 0.5, 1],
          "ApplyDisableColorOnBackground": true,
          "OverridedByList": [ { "ref": "Other" } ],
          "OnRelease": [ { "target": "Probe", "op": "Probe.Event" } ],
          "OnSwipeDetected": [ { "target": "Pad", "op": "Zuro_Controller.DisableForATime", "args": [1] } ] } ] }
    ] })";
  auto loaded = engine::SceneReader::fromJson(engine::parseJsonDocument(scene, "pad.json"), "pad.json", -1);
  engine::Scene& s = engine.addScene(std::move(loaded), engine::LoadSceneMode::Single);
  // No tick has run yet, so the checks see what the loader itself filled in. References resolve by
  // object name, to the object for the constraint and to the component on it for OverridedByList.
  const auto* pad = s.findByPath("Pad")->getComponent<Zuro_Controller>();
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->Type, Zuro_Controller::JoyStickType::Dynamic);
  EXPECT_EQ(pad->OnReleasePositon, Zuro_Controller::RePositionType::StayWhereRelease);
  EXPECT_EQ(pad->AreaOfControl, Zuro_Controller::ControlArea::ImageRender_CustomShape);
  EXPECT_EQ(pad->DirectionSnap, Zuro_Controller::ReturnAxis::Snap_4_Direction);
  EXPECT_EQ(pad->CustomButtonKey, engine::KeyCode::Space);
  EXPECT_EQ(pad->SwipeSinstivity, 3.0f);
  EXPECT_TRUE(pad->ViberateOnReturnMinRange);
  EXPECT_EQ(pad->JoystickConstraint.get(), s.findByPath("Probe"));
  ASSERT_EQ(pad->OverridedByList.size(), 1u);
  EXPECT_EQ(pad->OverridedByList[0].get(), s.findByPath("Other")->getComponent<Zuro_Controller>());
  EXPECT_EQ(pad->OnRelease.listenerCount(), 1u);
  EXPECT_EQ(pad->OnSwipeDetected.listenerCount(), 1u);
}

TEST(Controller, FieldAttributesGroupTheFieldsAndMarkTheOutputReadOnly) {
  // The field is looked up by name and dereferenced at once, so each name passed in must be a
  // registered field.
  const auto attributes = [](const char* field) { return Zuro_Controller::staticType().findField(field)->attributes; };
  EXPECT_EQ(attributes("EnableOnStart").header, "Main Enable");
  EXPECT_EQ(attributes("OnInputDetected").header, "Events");
  EXPECT_EQ(attributes("EnableButtons").header, "");
  for (const char* field : {"IsTouched", "ExceedMinRange", "RawValue", "Direction", "Magnitude"})
    EXPECT_TRUE(attributes(field).readOnly) << field;
  EXPECT_FALSE(attributes("KnobMaxRange").readOnly);
}

// The plain controller is added without the rig's setup. It ignores the first touch and key
// because it is disabled, and the second touch and key even when enabled, until EnableButtons is
// set after tick 7. W has been down since tick 6, so the events at tick 8 show that a held key is
// read, not just the moment of the press. The rig's own controller is kept disabled so that it
// adds no events.
TEST(Controller, NeverSetControllerStaysDisabledUntilEnabledThenOnlyKeysDriveIt) {
  ControllerRig rig;
  rig.controller.EnableOnStart = false;
  auto& plain = engine::SceneObject::create("Plain").addComponent<Zuro_Controller>();
  rig.record(plain, "plain ");
  rig.script(R"(
1 touch began 0 540 400
2 key down W
3 key up W
3 touch ended 0 540 400
5 touch began 1 540 400
6 key down W
8 touch ended 1 600 400
)");
  rig.run(4);
  EXPECT_FALSE(plain.Enable);
  plain.EnableState(true);
  rig.run(3);
  plain.EnableButtons = true;
  rig.run(2);
  EXPECT_EQ(rig.events, (Strings{"8 plain OnInputDetected", "8 plain OnDirectionChange (0, 1)"}));
}

TEST(Controller, DisplayStatesColourTheKnobAndTheBackground) {
  ControllerRig rig;
  Zuro_Controller& c = rig.controller;
  // Read before the first tick, ahead of any colouring by the controller. These are the colours
  // that a state without its flag has to bring back.
  const Color knob0 = rig.knob.color, back0 = rig.background.color;
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1}, black{0, 0, 0, 1};
  c.OnTouchColor = red;
  c.ApplyTouchColorOnKnob = true;
  c.OnButtonInputColor = green;
  c.ApplyButtonColorOnBackground = true;
  c.OnIdleColor = blue;
  c.ApplyIdleColorOnKnob = c.ApplyIdleColorOnBackground = true;
  c.OnCoolDownColor = grey;
  c.ApplyCoolDownColorOnKnob = c.ApplyCoolDownColorOnBackground = true;
  c.OnDisableColor = black;  // both flags off
  rig.run(1);
  struct Case {
    const char* state;
    Color knob, background;
  };
  // The cases run on one controller, so each starts from the colours the one before it left.
  // Disable follows the grey of the cool-down and still expects the original colours: a cleared
  // flag restores, it does not leave the last colour standing. The last case would turn blue if
  // the name were matched without regard to case.
  const Case cases[] = {
      {"Touch", red, back0},     {"Button", knob0, green},       {"Idle", blue, blue},
      {"BufferCoolDown", grey, grey}, {"Disable", knob0, back0},
      {"idle", knob0, back0},  // names match exactly: nothing changes
  };
  for (const Case& k : cases) {
    c.DisplayJoyStick(k.state);
    EXPECT_EQ(rig.knob.color, k.knob) << k.state;
    EXPECT_EQ(rig.background.color, k.background) << k.state;
  }
}

TEST(Controller, TouchColourOnTheKnobOnlyLastsWhileHeld) {
  ControllerRig rig;
  const Color knob0 = rig.knob.color, back0 = rig.background.color;
  rig.controller.OnTouchColor = {1, 0, 0, 1};
  rig.controller.ApplyTouchColorOnKnob = true;
  rig.script("1 touch began 0 540 400\n2 touch moved 0 600 400\n3 touch ended 0 600 400\n");
  rig.run(2);
  EXPECT_EQ(rig.knob.color, Color(1, 0, 0, 1));
  EXPECT_EQ(rig.background.color, back0);
  // No idle colour is flagged, so the release at tick 3 gives the knob its original colour back.
  rig.run(1);
  EXPECT_EQ(rig.knob.color, knob0);
  EXPECT_EQ(rig.background.color, back0);
}

TEST(Controller, DisablingRestsThePicture) {
  struct Case {
    Zuro_Controller::RePositionType rest;
    Vector2 expected;
  };
  // StayWhereRelease rests on the base centre, which is still the origin before any touch.
  const Case cases[] = {{Zuro_Controller::RePositionType::ReturnToIdlePostion, {540, 400}},
                        {Zuro_Controller::RePositionType::StayWhereRelease, {0, 0}}};
  for (const Case& c : cases) {
    ControllerRig rig;
    rig.controller.EnableOnStart = false;
    rig.controller.OnReleasePositon = c.rest;
    rig.controller.OnDisableColor = {0, 0, 0, 1};
    rig.controller.ApplyDisableColorOnKnob = true;
    // Moves the knob away before the first tick, so that it reaches the expected point by being
    // placed there. It also shows that the rest point is not read from the knob at the first tick.
    rig.knob.transform().setPosition({7, 7, 0});
    // With EnableOnStart off, the first tick itself shows the disabled state; no call to
    // EnableState is needed.
    rig.run(1);
    EXPECT_EQ(rig.knobPosition(), c.expected) << static_cast<int>(c.rest);
    EXPECT_EQ(rig.backgroundPosition(), c.expected) << static_cast<int>(c.rest);
    EXPECT_EQ(rig.knob.color, Color(0, 0, 0, 1));
  }
}

// Disabling moves the picture to rest but leaves the hold and the published values as they were.
// The end at tick 3 falls into the disabled time, so the controller still counts as held by finger
// 0 when it is enabled again before tick 5.
TEST(Controller, DisablingDuringATouchLeavesItHeldAndFreezesThePublishedState) {
  ControllerRig rig;
  rig.script(R"(
1 touch began 0 540 400
2 touch moved 0 640 400
3 touch ended 0 640 400
5 touch began 0 540 400
6 touch moved 0 560 400
7 touch ended 0 560 400
)");
  rig.run(2);
  rig.controller.EnableState(false);
  EXPECT_EQ(rig.knobPosition(), Vector2(540, 400)) << "the picture rests";
  rig.run(2);
  EXPECT_EQ(rig.events.size(), 4u) << "the touch ended unseen: no release";
  EXPECT_TRUE(rig.controller.IsTouched);
  EXPECT_EQ(rig.controller.Magnitude, 1.0f);
  expectNear(rig.controller.RawValue, {1, 0}, "raw value kept");
  rig.controller.EnableState(true);
  rig.run(3);
  // Still held: the new press of finger 0 is passed over, but its moves and end are the owner's.
  const Strings expected = {"6 OnRawValueChange (0, 0)", "6 OnDirectionChange (1, 0)",
                            "7 OnRelease false", "7 OnRawValueChange (0, 0)"};
  EXPECT_EQ(Strings(rig.events.begin() + 4, rig.events.end()), expected);
}

TEST(Controller, DisableForATimeCoolsDownWithItsAnimationStretched) {
  struct Case {
    const char* name;
    float time, bufferTime;
    bool coolsDown;
    float speed;
    int enabledAgainAfter;  // frame ticks after the call
  };
  // The clip has length 1 and is stretched over the cool-down, so its speed is 1 / time: 0.5 for 2
  // seconds, 2 for half a second. At 60 ticks per second these last 120 and 30 ticks.
  const Case cases[] = {
      {"zero time and no buffer time changes nothing", 0, 0, false, 1, 0},
      {"a negative time takes the buffer time", -1, 2, true, 0.5f, 120},
      {"a time of its own", 0.5f, 2, true, 2, 30},
  };
  for (const Case& c : cases) {
    ControllerRig rig;
    rig.controller.BufferTime = c.bufferTime;
    rig.controller.OnCoolDownColor = {0.5f, 0.5f, 0.5f, 1};
    rig.controller.ApplyCoolDownColorOnKnob = true;
    auto& animation = rig.controllerObject.addComponent<engine::Animation>();
    animation.clips = {engine::AnimationClip{"CoolDown", 1}};
    animation.clip = "CoolDown";
    animation.playAutomatically = false;
    rig.controller.CoolDownAnimation = &animation;
    rig.run(10);
    const Color knob0 = rig.knob.color;
    rig.controller.DisableForATime(c.time);
    EXPECT_EQ(!rig.controller.Enable, c.coolsDown) << c.name;
    EXPECT_EQ(rig.knob.color == Color(0.5f, 0.5f, 0.5f, 1), c.coolsDown) << c.name;
    EXPECT_EQ(animation.isPlaying("CoolDown"), c.coolsDown) << c.name;
    EXPECT_EQ(animation.state("CoolDown")->speed(), c.speed) << c.name;
    // Without a cool-down there is no end to wait for, and the tick count below would be -1.
    if (!c.coolsDown) continue;
    // Stops one tick short, so that the next single tick pins the exact moment of the return.
    rig.run(c.enabledAgainAfter - 1);
    EXPECT_FALSE(rig.controller.Enable) << c.name;
    rig.run(1);
    EXPECT_TRUE(rig.controller.Enable) << c.name;
    EXPECT_EQ(rig.knob.color, knob0) << c.name << ": idle again";
  }
}

TEST(Controller, ACoolDownIgnoresTouchesAndKeepsThePublishedState) {
  ControllerRig rig;
  rig.script("3 touch began 0 540 400\n4 touch moved 0 640 400\n");
  rig.run(1);
  // 0.1 seconds are 6 ticks, so the touch events at ticks 3 and 4 both fall inside the cool-down,
  // and so does the check after tick 5.
  rig.controller.DisableForATime(0.1f);
  rig.run(4);
  EXPECT_TRUE(rig.events.empty());
  EXPECT_FALSE(rig.controller.IsTouched);
}

TEST(Controller, ConstraintImageThatCannotBeReadIsReportedExactlyOnce) {
  struct Case {
    const char* name;
    const char* sprite;  // nullptr: the object carries no image
    bool fails;
  };
  const Case cases[] = {
      {"compressed sprite", "Circle (Compressed)", true},
      {"no image at all", nullptr, true},
      {"readable sprite", "Circle", false},
  };
  for (const Case& c : cases) {
    testing_support::LogCapture log;
    {
      // The rig lives in an inner block, so its engine is gone before the log is counted.
      ControllerRig rig;
      engine::SceneObject& constraint = engine::SceneObject::create("Constraint", &rig.canvas.transform());
      engine::Image* image = nullptr;
      if (c.sprite) {
        image = &constraint.addComponent<engine::Image>();
        image->sprite = engine::Sprite::find(c.sprite);
      }
      rig.controller.JoystickConstraint = &constraint;
      // Several ticks, so that a report repeated per tick would show up as a count above one.
      rig.run(3);
      if (image) {
        // The threshold becomes 0.1 when the sprite's pixels can be read and stays 0 when they
        // cannot.
        EXPECT_EQ(image->alphaHitTestMinimumThreshold(), c.fails ? 0.0f : 0.1f) << c.name;
      }
    }
    int reported = 0;
    for (const engine::LogLine& line : log.lines())
      if (line == engine::LogLine{engine::LogLevel::Error, kConstraintError}) ++reported;
    EXPECT_EQ(reported, c.fails ? 1 : 0) << c.name;
  }
}

// The events must not depend on the images: offsets still count from the rest point (540, 400),
// and a full touch and key sequence runs as usual. The closing EnableState(false) rests a picture
// that is not there and must add no event.
TEST(Controller, WorksFullyWithoutAPicture) {
  ControllerRig rig;
  rig.controller.Knob = nullptr;
  rig.controller.Background = nullptr;
  rig.controller.Controls = Zuro_Controller::InputControl::ControlledByBoth;
  rig.controller.EnableButtons = true;
  rig.play(R"(
1 touch began 0 540 400
2 touch moved 0 640 400
3 touch ended 0 640 400
4 key down A
6 key up A
)",
           6);
  rig.controller.EnableState(false);
  const Strings expected = {"1 OnInputDetected",         "2 OnExceedMinRange (1, 0)", "2 OnRawValueChange (1, 0)",
                            "2 OnDirectionChange (1, 0)", "3 OnRelease true",          "3 OnRawValueChange (0, 0)",
                            "4 OnInputDetected",         "4 OnDirectionChange (-1, 0)", "6 OnDirectionChange (0, 0)",
                            "6 OnRelease true"};
  EXPECT_EQ(rig.events, expected);
  EXPECT_EQ(rig.knobPosition(), Vector2(540, 400)) << "the images are left alone";
}

TEST(Controller, ReadingsOfTheLiveValues) {
  ControllerRig rig;
  rig.play("1 touch began 0 540 400\n2 touch moved 0 600 400\n", 2);
  // The finger is 60 from the base: (60 - 20) / (100 - 20) = 0.5. The raw value is the axis times
  // this magnitude.
  EXPECT_EQ(rig.controller.GetJoyMagnitude(), 0.5f);
  expectNear(rig.controller.GetAxis(), {1, 0}, "axis");
  expectNear(rig.controller.GetRawValue(), {0.5f, 0}, "raw value");
}

}  // namespace
}  // namespace Velk::ZURO_KIT
