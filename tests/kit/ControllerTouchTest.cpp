/*
 * Follows touches through the controller: where they may begin, which finger owns the stick, how
 * the offset from the base becomes direction, magnitude and raw value, and what a release does.
 * The rig plays a script tick by tick and records events as strings led by the tick, so order and
 * moment are compared together. With the rig's values, a dead zone of 20 and a range of 100, a
 * finger at distance d gives the magnitude (d - 20) / 80, capped at 1. Each case gets a fresh rig,
 * because a hold, a base position or a swipe window outlasts the touch that made it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/ui/Sprite.h"
#include "tests/kit/ControllerRig.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::Vector2;
using Strings = std::vector<std::string>;
using Area = Zuro_Controller::ControlArea;
using Snap = Zuro_Controller::ReturnAxis;

// The recorded events whose names contain one of `names`.
Strings only(const Strings& events, const Strings& names) {
  Strings kept;
  // Events keep their recorded order, and the break adds an event once even when several names
  // match it.
  for (const std::string& e : events)
    for (const std::string& n : names)
      if (e.find(n) != std::string::npos) {
        kept.push_back(e);
        break;
      }
  return kept;
}

// The recorded events from frame tick `first` on.
Strings fromFrame(const Strings& events, int first) {
  // std::stoi reads the leading tick number and stops at the blank, so every event has to start
  // with its tick.
  Strings kept;
  for (const std::string& e : events)
    if (std::stoi(e) >= first) kept.push_back(e);
  return kept;
}

// The tolerance suits pixel positions in the hundreds, where neighbouring float values already lie
// about 0.00006 apart.
void expectNear(Vector2 actual, Vector2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST(ControllerTouch, HeldTouchRaisesEachEventAtItsMomentAndInOrder) {
  ControllerRig rig;
  rig.controller.EnableSwipe = true;
  // The swipe distance is ten times this field, and the end at tick 5 lies 100 pixels from the
  // base.
  rig.controller.SwipeSinstivity = 5;  // 50 pixels
  rig.controller.SwipeDisableDelta = 1;
  rig.play(R"(
1 touch began 0 540 400
2 touch moved 0 600 400
3 touch moved 0 540 410
4 touch moved 0 540 300
5 touch ended 0 540 300
)",
           6);
  // The distances are 60, 10 and 100, giving the magnitudes 0.5, (10 - 20) / 80 = -0.125 and 1.
  // Range events come before the raw value, and that before the direction. At the end the swipe is
  // reported first, then the release, then the raw value zero; the direction raises no event
  // there. The sixth tick shows that nothing follows.
  const Strings expected = {
      "1 OnInputDetected",
      "2 OnExceedMinRange (1, 0)",  "2 OnRawValueChange (0.5, 0)",    "2 OnDirectionChange (1, 0)",
      // Back inside 0.8 of the dead zone: the magnitude goes negative, against the direction.
      "3 OnReturnMinRange",         "3 OnRawValueChange (0, -0.125)", "3 OnDirectionChange (0, 1)",
      "4 OnExceedMinRange (0, -1)", "4 OnRawValueChange (0, -1)",     "4 OnDirectionChange (0, -1)",
      "5 OnSwipeDetected (0, -1)",  "5 OnRelease true",               "5 OnRawValueChange (0, 0)",
  };
  EXPECT_EQ(rig.events, expected);
}

// The fields are read between ticks and must agree with the events of the tick just run. The raw
// value is direction times magnitude, so at distance 10 the direction (0, 1) and the magnitude
// -0.125 give (0, -0.125). A release clears the published direction although it raises no
// direction event.
TEST(ControllerTouch, PublishedStateIsRefreshedAtTheEndOfEachFrameTick) {
  ControllerRig rig;
  rig.script(R"(
1 touch began 0 540 400
2 touch moved 0 640 400
3 touch moved 0 540 410
4 touch ended 0 540 410
)");
  Zuro_Controller& c = rig.controller;
  rig.run(2);
  EXPECT_TRUE(c.IsTouched);
  EXPECT_TRUE(c.ExceedMinRange);
  EXPECT_EQ(c.Magnitude, 1.0f);
  expectNear(c.RawValue, {1, 0}, "raw value beyond the dead zone");
  rig.run(1);
  EXPECT_EQ(c.Magnitude, -0.125f) << "inside the dead zone the magnitude is negative";
  EXPECT_FALSE(c.ExceedMinRange);
  expectNear(c.Direction, {0, 1}, "direction");
  expectNear(c.RawValue, {0, -0.125f}, "raw value points against the direction");
  rig.run(1);
  EXPECT_FALSE(c.IsTouched);
  EXPECT_EQ(c.Magnitude, 0.0f);
  EXPECT_EQ(c.Direction, Vector2());
}

TEST(ControllerTouch, AreaOfControlDecidesWhereATouchMayBegin) {
  struct Case {
    const char* name;
    Area area;
    Vector2 touch;
    bool accepted;
    int screenWidth = 1080;
  };
  // The rig's rest point is (540, 400), its range 100; the custom area is centred on (200, 1500).
  const Case cases[] = {
      {"full screen anywhere", Area::FullScreen, {3, 1900}, true},
      {"right half beyond the middle", Area::RightHalfOfScreen, {541, 400}, true},
      {"right half refuses the middle", Area::RightHalfOfScreen, {540, 400}, false},
      {"left half before the middle", Area::LeftHalfOfScreen, {539, 400}, true},
      {"left half refuses the middle", Area::LeftHalfOfScreen, {540, 400}, false},
      {"odd width halves by integer division", Area::RightHalfOfScreen, {540.5f, 400}, true, 1081},
      {"inside the range disc", Area::OnMaxRange, {639.5f, 400}, true},
      {"exactly on the range refused", Area::OnMaxRange, {640, 400}, false},
      {"custom shape inside its image", Area::ImageRender_CustomShape, {200, 1500}, true},
      {"custom shape outside its image", Area::ImageRender_CustomShape, {540, 400}, false},
      {"value outside the enumeration counts as full screen", static_cast<Area>(7), {3, 3}, true},
  };
  for (const Case& c : cases) {
    ControllerRig rig;
    rig.engine.input().setScreenSize(c.screenWidth, 1920);
    rig.controller.AreaOfControl = c.area;
    // Set for every case, so the cases with other areas also show that they do not look at it.
    rig.controller.ActivationArea = &rig.addImage("Custom Area", {200, 1500}, {100, 100});
    rig.play("1 touch began 0 " + std::to_string(c.touch.x) + " " + std::to_string(c.touch.y), 1);
    EXPECT_EQ(rig.events, c.accepted ? Strings{"1 OnInputDetected"} : Strings{}) << c.name;
  }
}

// The touch lies right on the stick and is still refused: the custom shape does not fall back to
// the full screen or the range disc.
TEST(ControllerTouch, CustomShapeWithoutActivationAreaAcceptsNothing) {
  ControllerRig rig;
  rig.controller.AreaOfControl = Area::ImageRender_CustomShape;
  rig.play("1 touch began 0 540 400", 1);
  EXPECT_TRUE(rig.events.empty());
}

TEST(ControllerTouch, OverridingControllersCarveTheirAreasOut) {
  struct Case {
    const char* name;
    Vector2 touch;
    bool accepted;
  };
  // B: a disc of radius 100 around its knob at (900, 1500). C: a custom image at (200, 1500).
  // D: the right half, which an override does not consider.
  const Case cases[] = {
      {"inside the disc of B", {950, 1500}, false},
      {"inside the image of C", {200, 1500}, false},
      {"inside the half of D", {900, 400}, true},
      {"outside every override", {200, 400}, true},
  };
  for (const Case& c : cases) {
    ControllerRig rig;
    Zuro_Controller& b = rig.addController("B", {900, 1500});
    b.AreaOfControl = Area::OnMaxRange;
    Zuro_Controller& cc = rig.addController("C", {200, 1500});
    cc.AreaOfControl = Area::ImageRender_CustomShape;
    cc.ActivationArea = &rig.addImage("C Area", {200, 1500}, {100, 100});
    Zuro_Controller& d = rig.addController("D", {900, 400});
    d.AreaOfControl = Area::RightHalfOfScreen;
    // The list belongs to the controller that gives way: its own area would take the touch, and
    // the listed ones cut their areas out of it.
    rig.controller.OverridedByList = {&b, &cc, &d};
    rig.play("1 touch began 0 " + std::to_string(c.touch.x) + " " + std::to_string(c.touch.y), 1);
    EXPECT_EQ(rig.events, c.accepted ? Strings{"1 OnInputDetected"} : Strings{}) << c.name;
  }
}

TEST(ControllerTouch, RefusalByAnOverrideEndsTheScanOfTheFrameTick) {
  ControllerRig rig;
  Zuro_Controller& b = rig.addController("B", {900, 1500});
  b.AreaOfControl = Area::OnMaxRange;
  // B still carves out its area although it takes no touches itself.
  b.EnableTouch = false;
  rig.controller.OverridedByList = {&b};
  // Finger 1 lies in this controller's own area, but comes after the refused finger 0.
  rig.play(R"(
1 touch began 0 900 1500
1 touch began 1 200 400
2 touch moved 1 300 400
)",
           2);
  // Finger 1 is not looked at in tick 1, and a move in tick 2 cannot make up for the press.
  EXPECT_TRUE(rig.events.empty());
  EXPECT_FALSE(rig.controller.IsTouched);
}

TEST(ControllerTouch, TwoTouchesBeginningInOneFrameTickAreBothPressesAndTheLaterOneOwns) {
  ControllerRig rig;
  rig.controller.AreaOfControl = Area::LeftHalfOfScreen;
  // Finger 1 begins on the right half: the area test cannot refuse it once the controller is held.
  rig.play(R"(
1 touch began 0 100 400
1 touch began 1 900 400
2 touch moved 0 200 400
2 touch moved 1 600 400
3 touch ended 0 200 400
4 touch ended 1 600 400
)",
           5);
  // Both presses raise the detected event, then finger 1 owns the stick: the move of finger 0 to x
  // = 200 and its end at tick 3 raise nothing. Finger 1 at x = 600 is 60 from the base, hence 0.5.
  const Strings expected = {
      "1 OnInputDetected",          "1 OnInputDetected",
      "2 OnExceedMinRange (1, 0)",  "2 OnRawValueChange (0.5, 0)", "2 OnDirectionChange (1, 0)",
      "4 OnRelease true",           "4 OnRawValueChange (0, 0)",
  };
  EXPECT_EQ(rig.events, expected);
}

TEST(ControllerTouch, StaticKnobStopsAtTheRangeWithMagnitudeOne) {
  ControllerRig rig;
  rig.script(R"(
1 touch began 0 840 400
2 touch moved 0 840 400
3 touch moved 0 720 640
)");
  rig.run(1);
  expectNear(rig.knobPosition(), {640, 400}, "knob clamped when the touch begins");
  rig.run(1);
  expectNear(rig.knobPosition(), {640, 400}, "knob 3 x range away");
  EXPECT_EQ(rig.controller.Magnitude, 1.0f);
  expectNear(rig.controller.RawValue, {1, 0}, "raw value");
  expectNear(rig.backgroundPosition(), {540, 400}, "a static base stays");
  // The finger is now off by (180, 240), length 300, direction (0.6, 0.8); at range 100 this puts
  // the knob at (540 + 60, 400 + 80).
  rig.run(1);
  expectNear(rig.knobPosition(), {600, 480}, "knob on the diagonal");
  EXPECT_NEAR(rig.controller.Magnitude, 1.0f, 1e-6f);
}

TEST(ControllerTouch, DynamicBaseFollowsAFingerBeyondTheRange) {
  ControllerRig rig;
  rig.controller.Type = Zuro_Controller::JoyStickType::Dynamic;
  rig.script(R"(
1 touch began 0 300 400
2 touch moved 0 350 400
3 touch moved 0 500 400
4 touch moved 0 700 500
5 touch ended 0 700 500
)");
  rig.run(1);
  expectNear(rig.backgroundPosition(), {300, 400}, "base under the finger");
  // At x = 350 the finger is 50 from the base, which stays, with magnitude 30 / 80 = 0.375. At x =
  // 500 it is 200 away, so the base follows to 400, the range behind it.
  rig.run(2);
  expectNear(rig.backgroundPosition(), {400, 400}, "base dragged to the range");
  rig.run(1);
  // From the base (400, 400) to the finger (700, 500) the pull is (300, 100), length 316.23 and
  // direction (0.9487, 0.3162). The base goes 100 back from the finger along it: 700 - 94.87 and
  // 500 - 31.62.
  expectNear(rig.backgroundPosition(), {605.1317f, 468.3772f}, "base dragged along the pull");
  expectNear(rig.knobPosition(), {700, 500}, "knob under the finger");
  rig.run(1);
  expectNear(rig.backgroundPosition(), {540, 400}, "rest at the start position");
  const Strings expected = {"2 OnRawValueChange (0.375, 0)", "3 OnRawValueChange (1, 0)",
                            "4 OnRawValueChange (0.9487, 0.3162)", "5 OnRawValueChange (0, 0)"};
  EXPECT_EQ(only(rig.events, {"OnRawValueChange"}), expected);
}

TEST(ControllerTouch, DynamicStayWhereReleaseMovesTheRestPointAndTheRangeArea) {
  ControllerRig rig;
  rig.controller.Type = Zuro_Controller::JoyStickType::Dynamic;
  rig.controller.OnReleasePositon = Zuro_Controller::RePositionType::StayWhereRelease;
  rig.controller.AreaOfControl = Area::OnMaxRange;
  rig.script(R"(
1 touch began 0 560 400
2 touch moved 0 800 400
3 touch ended 0 800 400
5 touch began 1 540 400
6 touch ended 1 540 400
8 touch began 2 750 400
)");
  // The press at x = 560 is 20 from the rest point, inside the disc, and puts the base there. The
  // move to 800 drags the base to 700, the range behind the finger, and the release leaves it
  // there.
  rig.run(3);
  expectNear(rig.backgroundPosition(), {700, 400}, "base rests where it was released");
  expectNear(rig.knobPosition(), {700, 400}, "knob rests on the base");
  rig.run(5);
  EXPECT_EQ(only(rig.events, {"OnInputDetected"}), (Strings{"1 OnInputDetected", "8 OnInputDetected"}))
      << "the range disc follows the joystick: (540, 400) is now 160 away";
}

// The window of 0.25 seconds is 15 ticks. The tap travels no distance but begins and ends 100
// pixels from the base, beyond the 50 of the sensitivity, and it swipes. A press does not compute
// a direction, so the zero of the last release is what gets reported. The third touch ends 22
// ticks after it began, too late.
TEST(ControllerTouch, TapWithinTheSwipeWindowSwipesWithTheDirectionLeftFromBefore) {
  ControllerRig rig;
  rig.controller.EnableSwipe = true;
  rig.controller.SwipeSinstivity = 5;
  rig.controller.SwipeDisableDelta = 0.25f;
  rig.play(R"(
1 touch began 0 540 400
2 touch moved 0 640 400
3 touch ended 0 640 400
5 touch began 1 540 500
6 touch ended 1 540 500
8 touch began 2 540 400
30 touch ended 2 640 400
)",
           31);
  const Strings expected = {"3 OnSwipeDetected (1, 0)", "3 OnRelease true", "6 OnSwipeDetected (0, 0)",
                            "6 OnRelease true", "30 OnRelease true"};
  EXPECT_EQ(only(rig.events, {"OnSwipeDetected", "OnRelease"}), expected)
      << "the tap never moved: it swipes with the zero vector left by the first release; the slow touch does not swipe";
  EXPECT_EQ(rig.controller.GetSwipeDirection(), Vector2());
}

// The window closes on a timer that a later press does not restart. The third touch swipes because
// the second one's timer, due at tick 25, has run out before it begins at 30. No touch here moves
// before it ends, so the reported direction is the zero vector.
TEST(ControllerTouch, AnEarlierSwipeWindowClosesTheWindowOfALaterTouch) {
  ControllerRig rig;
  rig.controller.EnableSwipe = true;
  rig.controller.SwipeSinstivity = 5;
  rig.controller.SwipeDisableDelta = 0.25f;  // 15 frame ticks
  rig.play(R"(
1 touch began 0 540 400
3 touch ended 0 640 400
10 touch began 1 540 400
20 touch ended 1 640 400
30 touch began 2 540 400
32 touch ended 2 640 400
)",
           33);
  // Touch 1 ends 10 ticks after it began, but the first touch's window shut at tick 16.
  EXPECT_EQ(only(rig.events, {"OnSwipeDetected"}),
            (Strings{"3 OnSwipeDetected (0, 0)", "32 OnSwipeDetected (0, 0)"}));
}

TEST(ControllerTouch, SnappingRoundsHalvesToEven) {
  struct Case {
    const char* name;
    Snap snap;
    Vector2 offset;  // from the base
    const char* direction;
  };
  // Angles count from up, positive to the right, and are divided by the step before rounding. For
  // 4 ways, 45 / 90 = 0.5 goes to 0, up, and 135 / 90 = 1.5 goes to 2, down. For 8 ways, 67.5 / 45
  // = 1.5 goes to 2, which is 90 degrees, right. Rounding halves away from zero would turn the 45
  // and 22.5 degree cases off up.
  const Case cases[] = {
      {"free direction", Snap::FreeDirection, {30, 40}, "(0.6, 0.8)"},
      {"free, finger on the base points up", Snap::FreeDirection, {0, 0}, "(0, 1)"},
      {"4 ways, 45 degrees to up", Snap::Snap_4_Direction, {60, 60}, "(0, 1)"},
      {"4 ways, -45 degrees to up", Snap::Snap_4_Direction, {-60, 60}, "(0, 1)"},
      {"4 ways, 135 degrees to down", Snap::Snap_4_Direction, {60, -60}, "(0, -1)"},
      {"8 ways, 26.6 degrees to 45", Snap::Snap_8_Direction, {10, 20}, "(0.7071, 0.7071)"},
      // Offsets whose angle is exactly 22.5, 67.5 and -67.5 degrees in single precision.
      {"8 ways, 22.5 degrees to up", Snap::Snap_8_Direction, {19.1341724f, 46.1939774f}, "(0, 1)"},
      {"8 ways, 67.5 degrees to right", Snap::Snap_8_Direction, {46.1939735f, 19.1341705f}, "(1, 0)"},
      {"8 ways, -67.5 degrees to left", Snap::Snap_8_Direction, {-46.1939812f, 19.1341705f}, "(-1, 0)"},
  };
  for (const Case& c : cases) {
    ControllerRig rig;
    rig.controller.Type = Zuro_Controller::JoyStickType::Dynamic;  // the base lands exactly at the origin
    rig.controller.DirectionSnap = c.snap;
    char line[96];
    // Nine significant digits bring a float back unchanged from text; fewer could push the offsets
    // off their exact half angles.
    std::snprintf(line, sizeof line, "2 touch moved 0 %.9g %.9g", c.offset.x, c.offset.y);
    rig.play(std::string("1 touch began 0 0 0\n") + line, 2);
    EXPECT_EQ(only(rig.events, {"OnDirectionChange"}), Strings{std::string("2 OnDirectionChange ") + c.direction})
        << c.name;
  }
}

TEST(ControllerTouch, ReturningIntoTheDeadZoneTakesEightTenthsOfIt) {
  ControllerRig rig;
  rig.controller.KnobMinActiveRange = 50;
  rig.controller.KnobMaxRange = 150;
  // Distances from the base: 60, 45, 40, 39.5, 45, 50, 51.
  rig.play(R"(
1 touch began 0 540 400
2 touch moved 0 600 400
3 touch moved 0 585 400
4 touch moved 0 580 400
5 touch moved 0 579.5 400
6 touch moved 0 585 400
7 touch moved 0 590 400
8 touch moved 0 591 400
)",
           8);
  // Leaving the dead zone takes more than 50, returning takes less than 0.8 * 50 = 40. So 45 and
  // 40 raise nothing on the way in, 39.5 does, and on the way out 45 and 50 are quiet until 51.
  // The gap keeps a finger resting near the edge from raising events in turn.
  const Strings expected = {"2 OnExceedMinRange (1, 0)", "5 OnReturnMinRange", "8 OnExceedMinRange (1, 0)"};
  EXPECT_EQ(only(rig.events, {"OnExceedMinRange", "OnReturnMinRange"}), expected);
}

TEST(ControllerTouch, VibrationFollowsTheEventItBelongsTo) {
  struct Case {
    bool onExceed, onReturn;
    int afterExceed, afterReturn;
  };
  const Case cases[] = {{false, false, 0, 0}, {true, false, 1, 1}, {false, true, 0, 1}, {true, true, 1, 2}};
  for (const Case& c : cases) {
    ControllerRig rig;
    rig.controller.ViberateOnExceedMinRange = c.onExceed;
    rig.controller.ViberateOnReturnMinRange = c.onReturn;
    // Holds the vibration count as the listeners see it, once per range event. The exceed listener
    // must see 0 even when that event vibrates, and the return listener just the vibration of the
    // exceed event.
    std::vector<int> countsAtEvents;
    const auto note = [&] { countsAtEvents.push_back(rig.engine.input().vibrationCount()); };
    rig.controller.OnExceedMinRange.addListener([&](Vector2) { note(); });
    rig.controller.OnReturnMinRange.addListener(note);
    rig.script(R"(
1 touch began 0 540 400
2 touch moved 0 600 400
3 touch moved 0 540 400
)");
    rig.run(2);
    EXPECT_EQ(rig.engine.input().vibrationCount(), c.afterExceed) << c.onExceed << c.onReturn;
    rig.run(1);
    EXPECT_EQ(rig.engine.input().vibrationCount(), c.afterReturn) << c.onExceed << c.onReturn;
    EXPECT_EQ(countsAtEvents, (std::vector<int>{0, c.afterExceed})) << "the vibration comes after the listeners";
  }
}

TEST(ControllerTouch, ReleaseWithAnArrowKeyHeldHandsTheReadingToTheKeys) {
  struct Case {
    const char* name;
    const char* key;
    Zuro_Controller::InputControl controls;
    bool enableButtons;
    Strings expected;
  };
  using Ctl = Zuro_Controller::InputControl;
  // The arrow case has no release event: the reading passes to the key within tick 4, and the raw
  // value drops to zero because keys carry no magnitude. W goes through the ordinary key reading
  // instead, which sees the key still down one tick later, after a full release.
  const Case cases[] = {
      {"an arrow key takes over without a release, EnableButtons or not", "UpArrow", Ctl::ControlledByBoth, false,
       {"4 OnInputDetected", "4 OnDirectionChange (0, 1)", "4 OnRawValueChange (0, 0)"}},
      {"letter keys are not looked at the release", "W", Ctl::ControlledByBoth, true,
       {"4 OnRelease true", "4 OnRawValueChange (0, 0)", "5 OnInputDetected", "5 OnDirectionChange (0, 1)"}},
      {"touch only: keys never take over", "UpArrow", Ctl::ControlledByScreenTouch, true,
       {"4 OnRelease true", "4 OnRawValueChange (0, 0)"}},
  };
  for (const Case& c : cases) {
    ControllerRig rig;
    rig.controller.Controls = c.controls;
    rig.controller.EnableButtons = c.enableButtons;
    rig.play(std::string(R"(
1 touch began 0 540 400
2 touch moved 0 640 400
3 key down )") + c.key + R"(
4 touch ended 0 640 400
)",
             6);
    // Starts at tick 3 to show as well that a key pressed while the stick is held raises nothing.
    EXPECT_EQ(fromFrame(rig.events, 3), c.expected) << c.name;
  }
}

TEST(ControllerTouch, KeyTakeOverPlacesTheKnobAndKeepsTheDirection) {
  ControllerRig rig;
  rig.controller.Controls = Zuro_Controller::InputControl::ControlledByBoth;
  rig.controller.EnableButtons = true;
  rig.play(R"(
1 touch began 0 540 400
2 touch moved 0 640 400
3 key down UpArrow
4 touch ended 0 640 400
7 key up UpArrow
)",
           5);
  // The knob stands at 400 + 100 in y although the published magnitude is 0: its place comes from
  // the key direction and the range.
  expectNear(rig.knobPosition(), {540, 500}, "knob at full deflection in the key direction");
  expectNear(rig.controller.Direction, {0, 1}, "direction from the key");
  EXPECT_EQ(rig.controller.Magnitude, 0.0f);
  rig.run(2);
  // A release by key reports the direction first and then the release, with no raw value event.
  EXPECT_EQ(fromFrame(rig.events, 5), (Strings{"7 OnDirectionChange (0, 0)", "7 OnRelease true"}))
      << "holding the key raises nothing; letting it go releases the reading";
}

// Ownership goes by finger id and ends with an ended event, not with a cancelled one. The press of
// finger 0 at tick 8 is ignored because the stick is still held, but its id matches the owner, so
// its move and end count.
TEST(ControllerTouch, OnlyTheOwningFingerMovesAndACancelledTouchLeavesTheControllerHeld) {
  ControllerRig rig;
  rig.script(R"(
1 touch began 0 540 400
2 touch canceled 0 600 400
4 touch began 1 600 400
5 touch moved 1 640 400
6 touch ended 1 640 400
8 touch began 0 560 400
9 touch moved 0 640 400
10 touch ended 0 640 400
)");
  rig.run(8);
  EXPECT_EQ(rig.events, Strings{"1 OnInputDetected"}) << "other fingers and new presses are passed over";
  EXPECT_TRUE(rig.controller.IsTouched);
  rig.run(2);
  const Strings expected = {"1 OnInputDetected",         "9 OnExceedMinRange (1, 0)", "9 OnRawValueChange (1, 0)",
                            "9 OnDirectionChange (1, 0)", "10 OnRelease true",         "10 OnRawValueChange (0, 0)"};
  EXPECT_EQ(rig.events, expected) << "a later touch of the same finger id holds and releases it";
  EXPECT_FALSE(rig.controller.IsTouched);
}

// The pull of (300, 300) drags the base to about (769, 1189), outside the 400 by 400 rectangle, so
// the clamp acts first. The corner of the rectangle is transparent in a disc, which is why a walk
// is needed after it.
TEST(ControllerTouch, DynamicBaseWalksOntoTheVisiblePixelsOfTheConstraint) {
  ControllerRig rig;
  rig.controller.Type = Zuro_Controller::JoyStickType::Dynamic;
  engine::SceneObject& constraint = rig.addImage("Constraint", {540, 960}, {400, 400});
  constraint.getComponent<engine::Image>()->sprite = engine::Sprite::find("Circle");
  rig.controller.JoystickConstraint = &constraint;
  rig.play(R"(
1 touch began 0 540 960
2 touch moved 0 840 1260
)",
           2);
  // Clamped to the corner (740, 1160) of the rectangle, then walked along the diagonal into the disc.
  const engine::Image& image = *constraint.getComponent<engine::Image>();
  const Vector2 base = rig.backgroundPosition();
  EXPECT_NEAR(base.x - 540, base.y - 960, 1e-2f) << "the walk heads for the constraint's own position";
  EXPECT_TRUE(image.passesHitTest(base)) << "on a pixel of alpha 0.1 or more";
  // The walk advances one pixel at a time, so the point one pixel outward has to fail; otherwise
  // it would have stopped earlier.
  EXPECT_FALSE(image.passesHitTest(base + Vector2(1, 1).normalized())) << "one step back is not";
  EXPECT_GT(Vector2::distance(base, {540, 960}), 190.0f) << "no further in than needed";
  EXPECT_NEAR(Vector2::distance(rig.knobPosition(), base), 100, 1e-3f) << "the knob stays within reach of the base";
  EXPECT_NEAR(rig.controller.Magnitude, 1.0f, 1e-5f);
}

TEST(ControllerTouch, ConstraintWalkGivesUpAfterAThousandSteps) {
  ControllerRig rig;
  rig.controller.Type = Zuro_Controller::JoyStickType::Dynamic;
  engine::SceneObject& constraint = rig.addImage("Constraint", {540, 960}, {4000, 4000});
  // With the hit test out of reach, the step limit is what ends the walk.
  constraint.getComponent<engine::Image>()->raycastTarget = false;  // never hit
  rig.controller.JoystickConstraint = &constraint;
  rig.play(R"(
1 touch began 0 540 3000
2 touch moved 0 540 3010
3 touch moved 0 540 3020
)",
           2);
  // The press at tick 1 puts the base under the finger without walking it; a walk there would
  // leave the base 50 lower after the move.
  expectNear(rig.backgroundPosition(), {540, 1960}, "clamped to the top edge 2960, then 1000 pixels down");
  expectNear(rig.knobPosition(), {540, 2060}, "knob within range of the moved base");
  rig.run(1);
  // The finger at 3020 is 1060 from the base at 1960, so the base is dragged to 100 behind it.
  // That is below the top edge, so no clamp acts before the walk.
  expectNear(rig.backgroundPosition(), {540, 1920}, "dragged to 2920, then 1000 pixels down again");
}

// With range and dead zone equal, the usual formula would divide by zero. The magnitude is then 1
// when the knob's distance reaches the range and 0 below it: 30 of 50 gives 0, and 80, held to 50,
// gives 1. With both at zero, even 30 is held to 0 and reaches the range.
TEST(ControllerTouch, RangeEqualToTheDeadZoneMakesTheMagnitudeASwitch) {
  struct Case {
    const char* name;
    Zuro_Controller::JoyStickType type;
    float range;
    Strings expected;
  };
  using Type = Zuro_Controller::JoyStickType;
  // Finger distances from the base: 30, then 80.
  const Case cases[] = {
      {"static, 50 and 50", Type::Static, 50,
       {"2 OnRawValueChange (0, 0)", "3 OnRawValueChange (1, 0)", "4 OnRawValueChange (0, 0)"}},
      {"static, both zero", Type::Static, 0,
       {"2 OnRawValueChange (1, 0)", "3 OnRawValueChange (1, 0)", "4 OnRawValueChange (0, 0)"}},
      {"dynamic, 50 and 50, base dragged", Type::Dynamic, 50,
       {"2 OnRawValueChange (0, 0)", "3 OnRawValueChange (1, 0)", "4 OnRawValueChange (0, 0)"}},
  };
  for (const Case& c : cases) {
    ControllerRig rig;
    rig.controller.Type = c.type;
    rig.controller.KnobMinActiveRange = c.range;
    rig.controller.KnobMaxRange = c.range;
    rig.script(R"(
1 touch began 0 540 400
2 touch moved 0 570 400
3 touch moved 0 620 400
4 touch ended 0 620 400
)");
    rig.run(3);
    EXPECT_EQ(rig.controller.Magnitude, 1.0f) << c.name;
    // A division by zero would show here as infinity or not-a-number; the search for nan below
    // covers the values handed to listeners.
    EXPECT_TRUE(std::isfinite(rig.controller.RawValue.x) && std::isfinite(rig.controller.RawValue.y)) << c.name;
    rig.run(1);
    EXPECT_EQ(only(rig.events, {"OnRawValueChange"}), c.expected) << c.name;
    for (const std::string& e : rig.events) EXPECT_EQ(e.find("nan"), std::string::npos) << c.name << ": " << e;
  }
}

}  // namespace
}  // namespace Velk::ZURO_KIT
