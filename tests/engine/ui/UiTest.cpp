/*
 * Checks the UI layer from the bottom up: rectangle geometry, sprite alpha and slicing,
 * front-to-back hit tests, alpha thresholds, button clicks, and UI fields read from scene JSON.
 * Small scenes are built with canvasObject and imageObject, and namesHitAt turns a raycast into a
 * list of names, so that one comparison covers both what was hit and in which order. An Engine has
 * to exist before scene objects are created, so loops that build a scene make a new one for each
 * case, which also keeps changes from leaking into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiError.h"
#include "engine/ui/UiRaycaster.h"
#include "engine/base/LoadError.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

// Absolute, not relative. Floats near 200 are about 0.000015 apart, so this leaves room for a few
// rounding steps at the coordinates used here.
constexpr float kTolerance = 1e-4f;

// Makes a root object, so a test that wants a nested canvas has to reparent it or add a Canvas to
// an element itself. Canvases with a higher sortingOrder are hit first.
SceneObject& canvasObject(const char* name, int sortingOrder) {
  SceneObject& o = SceneObject::create(name);
  o.addComponent<Canvas>().sortingOrder = sortingOrder;
  return o;
}

// An image element with its rectangle centred on `centre`.
SceneObject& imageObject(const char* name, SceneObject& parent, Vector2 centre = {50, 50}, Vector2 size = {100, 100}) {
  // With the defaults the image covers 0 to 100 on both axes. setPosition takes a world position,
  // so `centre` is not relative to the parent, even for nested elements.
  SceneObject& o = SceneObject::create(name, &parent.transform());
  o.transform().setPosition({centre.x, centre.y, 0});
  o.addComponent<RectTransform>().size = size;
  o.addComponent<Image>();
  return o;
}

// Keeps the raycast's order, the frontmost element first.
std::vector<std::string> namesHitAt(Vector2 point) {
  std::vector<std::string> names;
  for (SceneObject* o : UiRaycaster::raycastAll(point)) names.push_back(o->name());
  return names;
}

void expectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// ---------------------------------------------------------------- rectangles

TEST(UiRectTransform, WorldCornersFollowPivotSizeAndLossyScale) {
  // In the second case the scales multiply to (2, 3), so 40 x 20 becomes 80 x 60 around (100,
  // 200): x 60 to 140, y 170 to 230. In the third the size is 20 x 10; pivot x 1 puts the right
  // edge at 100, and pivot y 0.25 puts the bottom 2.5 below 200, at 197.5.
  struct Case {
    const char* name;
    Vector2 pivot;
    Vector3 parentScale;
    Vector3 localScale;
    Vector3 expected[4];  // bottom-left, top-left, top-right, bottom-right
  };
  // A 40 x 20 rectangle whose pivot is at (100, 200).
  const Case cases[] = {
      {"pivot at bottom-left", {0, 0}, {1, 1, 1}, {1, 1, 1}, {{100, 200, 0}, {100, 220, 0}, {140, 220, 0}, {140, 200, 0}}},
      {"centred, scaled by parent and self", {0.5f, 0.5f}, {2, 1, 1}, {1, 3, 1},
       {{60, 170, 0}, {60, 230, 0}, {140, 230, 0}, {140, 170, 0}}},
      {"pivot right, quarter up, half size", {1, 0.25f}, {0.5f, 0.5f, 1}, {1, 1, 1},
       {{80, 197.5f, 0}, {80, 207.5f, 0}, {100, 207.5f, 0}, {100, 197.5f, 0}}},
  };
  for (const Case& c : cases) {
    Engine engine;
    SceneObject& parent = SceneObject::create("Parent");
    // The parent is scaled before the child is placed. Scaling it afterwards would move the
    // child's pivot away from (100, 200).
    parent.transform().setLocalScale(c.parentScale);
    SceneObject& o = SceneObject::create("Rect", &parent.transform());
    o.transform().setLocalScale(c.localScale);
    o.transform().setPosition({100, 200, 0});
    auto& rect = o.addComponent<RectTransform>();
    rect.size = {40, 20};
    rect.pivot = c.pivot;
    Vector3 corners[4];
    rect.getWorldCorners(corners);
    for (int i = 0; i < 4; ++i) expectNear(corners[i], c.expected[i], std::string(c.name) + ", corner " + std::to_string(i));
  }
}

// A quarter turn takes (x, y) to (-y, x), so the bottom-left corner (-20, -10) lands on (10, -20).
// The corners keep their own names after turning: "bottom-left" is now at the lower right of the
// screen. The turned rectangle covers x -10 to 10 and y -20 to 20.
TEST(UiRectTransform, RotationAboutZTurnsCornersAndContainment) {
  Engine engine;
  SceneObject& o = SceneObject::create("Turned");
  o.transform().setLocalEulerAngles({0, 0, 90});
  auto& rect = o.addComponent<RectTransform>();
  rect.size = {40, 20};
  Vector3 corners[4];
  rect.getWorldCorners(corners);
  expectNear(corners[0], {10, -20, 0}, "bottom-left");
  expectNear(corners[1], {-10, -20, 0}, "top-left");
  expectNear(corners[2], {-10, 20, 0}, "top-right");
  expectNear(corners[3], {10, 20, 0}, "bottom-right");
  EXPECT_TRUE(rect.contains({5, 15}));   // outside the unturned rectangle
  EXPECT_FALSE(rect.contains({15, 5}));  // inside the unturned rectangle only
}

// The left and bottom edges belong to the rectangle, the right and top edges do not, so two
// rectangles side by side never both claim a point on their shared edge. The uv is the offset from
// the bottom-left corner divided by the size and is not clamped: x 139.9 gives 39.9 / 40 = 0.9975,
// and x 160 gives 60 / 40 = 1.5.
TEST(UiRectTransform, ContainsIsHalfOpenAndUvSpansTheRectangle) {
  Engine engine;
  SceneObject& o = SceneObject::create("Rect");
  o.transform().setPosition({100, 200, 0});
  auto& rect = o.addComponent<RectTransform>();
  rect.size = {40, 20};
  rect.pivot = {0, 0};

  struct Case {
    Vector2 point;
    bool inside;
    Vector2 uv;
  };
  const Case cases[] = {
      {{100, 200}, true, {0, 0}},      {{120, 210}, true, {0.5f, 0.5f}}, {{139.9f, 219.9f}, true, {0.9975f, 0.995f}},
      {{140, 210}, false, {1, 0.5f}},  {{120, 220}, false, {0.5f, 1}},   {{99.9f, 210}, false, {-0.0025f, 0.5f}},
      {{120, 199.9f}, false, {0.5f, -0.005f}}, {{160, 200}, false, {1.5f, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rect.contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    const Vector2 uv = rect.toUv(c.point);
    EXPECT_NEAR(uv.x, c.uv.x, kTolerance) << c.point.x << ", " << c.point.y;
    EXPECT_NEAR(uv.y, c.uv.y, kTolerance) << c.point.x << ", " << c.point.y;
  }

  // The tested point is the bottom-left corner, which was inside before. With no width left there
  // is no way back from the screen to a uv, so the answer has to be a plain no.
  o.transform().setLocalScale({0, 1, 1});
  EXPECT_FALSE(rect.contains({100, 200})) << "a rectangle scaled to nothing contains nothing";
}

// ---------------------------------------------------------------- sprites

TEST(UiSprite, BuiltInShapes) {
  struct Case {
    const char* name;
    float centre;      // alpha at uv (0.5, 0.5)
    float corner;      // at (0.01, 0.01)
    float edgeMiddle;  // at (0.5, 0.97)
  };
  const Case cases[] = {
      {"Solid", 1, 1, 1}, {"Circle", 1, 0, 1}, {"Ring", 0, 0, 1}, {"RoundedRect", 1, 0, 1},
  };
  for (const Case& c : cases) {
    // Each shape exists under two names with the same alpha values. Only the plain one reports
    // itself readable, yet alphaAt answers for both.
    for (const std::string& name : {std::string(c.name), std::string(c.name) + " (Compressed)"}) {
      const std::shared_ptr<const Sprite> sprite = Sprite::find(name);
      ASSERT_NE(sprite, nullptr) << name;
      EXPECT_EQ(sprite->name(), name);
      EXPECT_EQ(sprite->readable(), name == c.name) << name;
      EXPECT_EQ(sprite->alphaAt({0.5f, 0.5f}), c.centre) << name;
      EXPECT_EQ(sprite->alphaAt({0.01f, 0.01f}), c.corner) << name;
      EXPECT_EQ(sprite->alphaAt({0.5f, 0.97f}), c.edgeMiddle) << name;
    }
  }
  // An unknown name gives null and does not throw, so callers have to check the result.
  EXPECT_EQ(Sprite::find("Hexagon"), nullptr);
}

// A 2 x 2 sprite needs four alpha bytes and gets three; a sprite of no size is refused even though
// its empty pixel list matches. A border of 3 on both sides would need 6 of the 4 pixels. The last
// sprite has a border that fits and fails on its final argument of 0.
TEST(UiSprite, RefusesPixelsThatDoNotMatchItsSize) {
  EXPECT_THROW(Sprite("Bad", 2, 2, true, {255, 255, 255}), std::invalid_argument);
  EXPECT_THROW(Sprite("Empty", 0, 0, true, {}), std::invalid_argument);
  EXPECT_THROW(Sprite("Wide border", 4, 4, true, std::vector<std::uint8_t>(16), 3), std::invalid_argument);
  EXPECT_THROW(Sprite("Flat", 4, 4, true, std::vector<std::uint8_t>(16), 1, 0), std::invalid_argument);
}

// The rounded rectangle keeps its corners at any size: only its middle stretches.
TEST(UiSprite, ABorderedSpriteIsSlicedSoItsCornersKeepTheirSize) {
  const std::shared_ptr<const Sprite> rounded = Sprite::find("RoundedRect");
  ASSERT_NE(rounded, nullptr);
  ASSERT_GT(rounded->border(), 0);
  // The border's width on screen at scale 1. `u` is the same border as a share of the sprite's
  // width; it is compared with v as well, which holds only for a sprite as tall as it is wide.
  const float corner = rounded->border() / rounded->pixelsPerUnit();
  const float u = static_cast<float>(rounded->border()) / rounded->width();
  struct Case {
    Vector2 size;
    float scale;
    float cut;  // the border on screen
  };
  // The border grows with the scale until it reaches half of the shorter side. At 40 x 20 that is
  // 10 on both axes, so the x cuts fall at 10 and 30 while the two y cuts meet at 10. A scale of 0
  // leaves no border at all.
  for (const Case& c : {Case{{900, 160}, 1, corner}, Case{{900, 160}, 2, 2 * corner}, Case{{40, 20}, 1, 10},
                        Case{{900, 160}, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.size.x) + " x " + std::to_string(c.size.y) + " at " + std::to_string(c.scale));
    const std::optional<ImageSlices> slices = ImageSlices::of(*rounded, c.scale, c.size);
    ASSERT_TRUE(slices.has_value());
    // x and y hold the cuts across the rectangle, with the far edge at index 3; u and v hold the
    // matching places in the sprite. Corner slices therefore keep their size while the middle
    // takes up the rest.
    EXPECT_FLOAT_EQ(slices->x[1], c.cut);
    EXPECT_FLOAT_EQ(slices->x[2], c.size.x - c.cut);
    EXPECT_FLOAT_EQ(slices->y[1], c.cut);
    EXPECT_FLOAT_EQ(slices->y[3], c.size.y);
    EXPECT_FLOAT_EQ(slices->u[1], u);
    EXPECT_FLOAT_EQ(slices->v[2], 1 - u);
    // The middle of the rectangle is the middle of the sprite; a corner point is the sprite's corner.
    EXPECT_NEAR(slices->uvAt({c.size.x / 2, c.size.y / 2}).x, 0.5f, kTolerance);
    // Half way into the corner slice is half way into the sprite's border. With a cut of 0 there
    // is no corner slice to test.
    if (c.cut > 0) EXPECT_NEAR(slices->uvAt({c.cut / 2, c.cut / 2}).x, u / 2, kTolerance);
  }
  EXPECT_FALSE(ImageSlices::of(*Sprite::find("Circle"), 1, {900, 160}).has_value()) << "no border: stretched whole";

  // An alpha hit test follows the slices: a wide button's corner is outside, its straight edge inside.
  Engine engine;
  // The button covers x 50 to 950 and y 20 to 180, so (51, 21) is one pixel in from its
  // bottom-left corner and (100, 21) is one pixel up but 50 along.
  SceneObject& canvas = canvasObject("Canvas", 0);
  SceneObject& button = imageObject("Wide", canvas, {500, 100}, {900, 160});
  Image& image = *button.getComponent<Image>();
  image.sprite = rounded;
  image.setAlphaHitTestMinimumThreshold(0.5f);
  EXPECT_FALSE(image.passesHitTest({51, 21})) << "the rounded corner";
  EXPECT_TRUE(image.passesHitTest({100, 21})) << "the bottom edge, beside the corner";
  EXPECT_TRUE(image.passesHitTest({51, 100})) << "the left edge";
}

// ---------------------------------------------------------------- hit test order

TEST(UiRaycast, FrontToBackAcrossCanvasesSiblingsAndNesting) {
  // Canvases are sorted by sortingOrder, highest first, and a tie goes to the one later in the
  // scene. Within a canvas a later sibling is in front of an earlier one, and a child in front of
  // its parent.
  Engine engine;
  SceneObject& front = canvasObject("Front Canvas", 5);  // first in scene order, yet in front of all
  imageObject("Top", front);
  SceneObject& main = canvasObject("Main", 0);
  SceneObject& back = imageObject("Back", main);
  imageObject("Inner", back);
  SceneObject& later = imageObject("Front", main);
  later.addComponent<Canvas>().sortingOrder = 100;  // a nested canvas draws with its outer canvas
  SceneObject& tie = canvasObject("Tie Canvas", 0);  // same order as Main, later in the scene
  imageObject("Tie", tie);
  SceneObject& under = canvasObject("Under", -1);
  imageObject("Bottom", under);
  SceneObject& loose = SceneObject::create("Loose");  // no canvas above it: not UI
  imageObject("Stray", loose);

  // "Top" leads with order 5. At order 0 the later "Tie Canvas" precedes "Main", whose last child
  // "Front" comes before "Inner" and its parent "Back". "Bottom" is last at -1, and "Stray" is
  // absent.
  EXPECT_EQ(namesHitAt({50, 50}), (std::vector<std::string>{"Top", "Tie", "Front", "Inner", "Back", "Bottom"}));
  EXPECT_TRUE(namesHitAt({150, 50}).empty());
}

// Each case takes away one condition for being hit. "Element" is shown to be hit first, so its
// absence afterwards is due to that change, while "Control" proves that the raycast still works at
// that point.
TEST(UiRaycast, InactiveDisabledAndNonTargetElementsAreNotHit) {
  struct Layout {
    SceneObject& canvas;
    SceneObject& group;
    SceneObject& element;
  };
  struct Case {
    const char* name;
    std::function<void(Layout&)> apply;
  };
  const Case cases[] = {
      {"inactive element", [](Layout& s) { s.element.setActive(false); }},
      {"inactive parent", [](Layout& s) { s.group.setActive(false); }},
      {"disabled image", [](Layout& s) { s.element.getComponent<Image>()->setEnabled(false); }},
      {"raycastTarget off", [](Layout& s) { s.element.getComponent<Image>()->raycastTarget = false; }},
      {"no rectangle",
       [](Layout& s) {
         Engine::current().destroy(*s.element.getComponent<RectTransform>());
         // Gives the engine a frame to finish the destruction before the next raycast.
         Engine::current().tick(1.0f / 60);
       }},
      {"text, a target only when asked", [](Layout& s) {
         // The image has to go first, or it would still make the element a hit. The Text is added
         // with its raycastTarget left at the default.
         s.element.getComponent<Image>()->setEnabled(false);
         s.element.addComponent<Text>();
       }},
  };
  for (const Case& c : cases) {
    Engine engine;
    SceneObject& canvas = canvasObject("Canvas", 0);
    SceneObject& group = SceneObject::create("Group", &canvas.transform());
    Layout layout{canvas, group, imageObject("Element", group)};
    imageObject("Control", canvas);
    ASSERT_EQ(namesHitAt({50, 50}), (std::vector<std::string>{"Control", "Element"})) << c.name;
    c.apply(layout);
    EXPECT_EQ(namesHitAt({50, 50}), std::vector<std::string>{"Control"}) << c.name;
  }
}

// The element itself stays active and enabled; only its canvas changes. The check before `apply`
// rules out a layout that was never hit.
TEST(UiRaycast, NothingIsHitUnderAnInactiveOrDisabledCanvas) {
  const std::function<void(SceneObject&)> cases[] = {
      [](SceneObject& canvas) { canvas.setActive(false); },
      [](SceneObject& canvas) { canvas.getComponent<Canvas>()->setEnabled(false); },
  };
  for (const auto& apply : cases) {
    Engine engine;
    SceneObject& canvas = canvasObject("Canvas", 0);
    imageObject("Element", canvas);
    ASSERT_EQ(namesHitAt({50, 50}), std::vector<std::string>{"Element"});
    apply(canvas);
    EXPECT_TRUE(namesHitAt({50, 50}).empty());
  }
}

// The one-element query must agree with the full list for every element and point.
TEST(UiRaycast, OneElementQueryAgreesWithTheFullList) {
  // The scene mixes elements that can be hit with ones that are ruled out by a disabled image, an
  // inactive object, a disabled nested canvas or no canvas. The test states no expected hits of
  // its own, only that the two queries agree.
  Engine engine;
  SceneObject& back = canvasObject("Back", 0);
  SceneObject& front = canvasObject("Front", 1);
  SceneObject& outer = imageObject("Outer", back, {50, 50}, {100, 100});
  SceneObject& inner = imageObject("Inner", outer, {60, 60}, {40, 40});
  SceneObject& disabled = imageObject("Disabled", front, {30, 30}, {60, 60});
  disabled.getComponent<Image>()->setEnabled(false);
  SceneObject& inactive = imageObject("Inactive", front, {70, 70}, {60, 60});
  inactive.setActive(false);
  SceneObject& nested = canvasObject("Nested", 0);
  // canvasObject makes a root object, so nesting is done by reparenting. The nested canvas is
  // disabled while the canvas around it stays enabled.
  nested.transform().setParent(&front.transform());
  nested.getComponent<Canvas>()->setEnabled(false);
  SceneObject& underNested = imageObject("UnderNested", nested, {50, 50}, {20, 20});
  SceneObject& noCanvas = SceneObject::create("NoCanvas");
  SceneObject& loose = imageObject("Loose", noCanvas, {50, 50}, {100, 100});
  const SceneObject* elements[] = {&outer, &inner, &disabled, &inactive, &underNested, &loose};
  // Steps of 10 are exact in a float, so both loops reach 100 and give 11 x 11 points. They
  // include the edges of "Outer", where 0 is inside and 100 is outside.
  for (float x = 0; x <= 100; x += 10)
    for (float y = 0; y <= 100; y += 10) {
      const std::vector<SceneObject*> all = UiRaycaster::raycastAll({x, y});
      for (const SceneObject* e : elements) {
        const bool listed = std::find(all.begin(), all.end(), e) != all.end();
        EXPECT_EQ(UiRaycaster::hits(*e, {x, y}), listed) << e->name() << " at " << x << ", " << y;
      }
    }
}

TEST(UiRaycast, TextIsHitWhenItIsATarget) {
  Engine engine;
  SceneObject& canvas = canvasObject("Canvas", 0);
  SceneObject& label = SceneObject::create("Label", &canvas.transform());
  label.transform().setPosition({50, 50, 0});
  // The size stays at its default, which has to reach 40 pixels left of and above the centre for
  // (10, 90) to hit.
  label.addComponent<RectTransform>();
  label.addComponent<Text>().raycastTarget = true;
  EXPECT_EQ(namesHitAt({10, 90}), std::vector<std::string>{"Label"});
}

// ---------------------------------------------------------------- alpha threshold

class UiImageThreshold : public testing::Test {
 protected:
  // Both images cover 0 to 100, with "Disc" in front because it is created later. The solid
  // "Backdrop" keeps being hit when the disc lets a point through, so a failed threshold differs
  // from a raycast that found nothing.
  UiImageThreshold() : canvas(canvasObject("Canvas", 0)) {
    imageObject("Backdrop", canvas).getComponent<Image>()->sprite = Sprite::find("Solid");
    image = imageObject("Disc", canvas).getComponent<Image>();
    image->sprite = Sprite::find("Circle");
  }

  // Must stay above `canvas`: members are initialised in the order they are declared, and
  // canvasObject needs a running engine.
  Engine engine;
  SceneObject& canvas;
  Image* image = nullptr;
};

// The point (2, 2) has uv (0.02, 0.02), in the circle's transparent corner, while (50, 98) is near
// its top edge but on the disc. At threshold 0 even an alpha of 0 is enough, so the whole
// rectangle counts again.
TEST_F(UiImageThreshold, OnACircleTheCentrePassesAndTheCornerFails) {
  image->setAlphaHitTestMinimumThreshold(0.5f);
  EXPECT_EQ(namesHitAt({50, 50}), (std::vector<std::string>{"Disc", "Backdrop"}));
  EXPECT_EQ(namesHitAt({50, 98}), (std::vector<std::string>{"Disc", "Backdrop"}));
  EXPECT_EQ(namesHitAt({2, 2}), std::vector<std::string>{"Backdrop"});
  image->setAlphaHitTestMinimumThreshold(0);
  EXPECT_EQ(namesHitAt({2, 2}), (std::vector<std::string>{"Disc", "Backdrop"}));
}

TEST_F(UiImageThreshold, APixelPassesWhenItsAlphaReachesTheThreshold) {
  // Four columns of alpha 0, 64, 128 and 255 across the 100-pixel rectangle.
  image->sprite = std::make_shared<const Sprite>("Steps", 4, 1, true, std::vector<std::uint8_t>{0, 64, 128, 255});
  // Each column is 25 pixels wide and is read without blending. x 60 falls in the third column,
  // whose alpha of 128 / 255 passes when the threshold is equal and fails when it is 0.001 higher.
  // x 30 falls in the second, where 64 / 255 is about 0.251 and just passes 0.25. A threshold
  // above 1 is accepted but no pixel reaches it.
  struct Case {
    float threshold;
    float x;
    bool hit;
  };
  const Case cases[] = {
      {128 / 255.0f, 60, true}, {128 / 255.0f + 0.001f, 60, false}, {0.25f, 30, true},
      {0.25f, 10, false},       {1, 90, true},                      {1.5f, 90, false},
  };
  for (const Case& c : cases) {
    image->setAlphaHitTestMinimumThreshold(c.threshold);
    EXPECT_EQ(image->passesHitTest({c.x, 50}), c.hit) << "threshold " << c.threshold << " at x " << c.x;
  }
}

// The threshold still applies without a sprite: 1 passes and 1.01 does not. Setting it needs no
// sprite either.
TEST_F(UiImageThreshold, WithoutASpriteTheAlphaIsOne) {
  image->sprite = nullptr;
  image->setAlphaHitTestMinimumThreshold(1);
  EXPECT_TRUE(image->passesHitTest({2, 2}));
  image->setAlphaHitTestMinimumThreshold(1.01f);
  EXPECT_FALSE(image->passesHitTest({2, 2}));
}

TEST_F(UiImageThreshold, AnUnreadableSpriteRefusesAThresholdAndKeepsTheOldOne) {
  image->setAlphaHitTestMinimumThreshold(0.3f);
  image->sprite = Sprite::find("Circle (Compressed)");
  try {
    // The setter has to throw before it stores anything, since the old 0.3 is expected to remain.
    // The sprite was swapped through its field, which does not touch the threshold.
    image->setAlphaHitTestMinimumThreshold(0.1f);
    FAIL() << "expected a UiError";
  } catch (const UiError& e) {
    // The two parts of the message are looked for separately, so the wording between them is free
    // to change.
    EXPECT_NE(std::string(e.what()).find("texture"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("is not readable"), std::string::npos) << e.what();
  }
  EXPECT_EQ(image->alphaHitTestMinimumThreshold(), 0.3f);
  image->setAlphaHitTestMinimumThreshold(0);  // no pixels needed
  EXPECT_EQ(image->alphaHitTestMinimumThreshold(), 0.0f);
}

// The threshold is set while the sprite is readable, and the swap afterwards bypasses the setter's
// check. Hit testing then has to cope: (2, 2) would fail on the readable circle but passes here,
// and the second call must not log the error again.
TEST_F(UiImageThreshold, AThresholdLeftOnAnUnreadableSpriteCountsTheWholeRectangleWithOneError) {
  image->setAlphaHitTestMinimumThreshold(0.5f);
  image->sprite = Sprite::find("Circle (Compressed)");
  // Created right before the hit tests, so that the captured lines come from them and not from the
  // setup.
  testing_support::LogCapture log;
  EXPECT_TRUE(image->passesHitTest({2, 2}));
  EXPECT_TRUE(image->passesHitTest({3, 3}));
  const std::vector<LogLine> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_NE(lines[0].text.find("Circle (Compressed)"), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[0].text.find("Canvas/Disc"), std::string::npos) << lines[0].text;
}

// ---------------------------------------------------------------- buttons

TEST(UiButton, ClickRaisesListenersInOrderOnlyWhenItCanBeUsed) {
  // Pressing a button that cannot be used does nothing, without an error. The button here has no
  // canvas, rectangle or image, so click() depends only on the state of the button and its object.
  struct Case {
    const char* name;
    std::function<void(Button&)> apply;
    bool raises;
  };
  const Case cases[] = {
      {"usable", [](Button&) {}, true},
      {"not interactable", [](Button& b) { b.interactable = false; }, false},
      {"inactive", [](Button& b) { b.sceneObject().setActive(false); }, false},
      {"disabled", [](Button& b) { b.setEnabled(false); }, false},
  };
  // In code, and through the reflected operation that scripts and event lists name.
  const std::function<void(Button&)> presses[] = {
      [](Button& b) { b.click(); },
      [](Button& b) { b.typeInfo().findOp("Click")->call(b, {}); },
  };
  for (const Case& c : cases) {
    for (const auto& press : presses) {
      Engine engine;
      Button& button = SceneObject::create("Play").addComponent<Button>();
      std::vector<int> calls;
      for (int i = 1; i <= 3; ++i) button.onClick.addListener([&calls, i] { calls.push_back(i); });
      // Applied after the listeners are added, so an empty list means they were held back, not
      // that they were never registered.
      c.apply(button);
      press(button);
      EXPECT_EQ(calls, (c.raises ? std::vector<int>{1, 2, 3} : std::vector<int>{})) << c.name;
    }
  }
}

// ---------------------------------------------------------------- scene files

constexpr const char* kMenuScene = R"({
  "name": "Menu",
  "objects": [
    { "name": "Canvas", "components": [ { "type": "Canvas", "sortingOrder": 3 } ],
      "children": [
        { "name": "Play", "position": [540, 300, 0],
          "components": [
            { "type": "RectTransform", "size": [200, 80], "pivot": [0.5, 0] },
            { "type": "Image", "sprite": "Circle", "color": [1, 0, 0, 0.5], "alphaHitTestMinimumThreshold": 0.5 },
            { "type": "Button", "interactable": true, "pressedColor": [0.5, 0.5, 0.5, 1],
              "onClick": [ { "target": "Canvas/Counter", "op": "Button.Click" } ] }
          ] },
        { "name": "Title", "position": [540, 1600, 0],
          "components": [
            { "type": "RectTransform", "size": [800, 100] },
            { "type": "Text", "text": "开始游戏", "fontSize": 64, "alignment": "UpperLeft", "raycastTarget": true }
          ] },
        { "name": "Counter", "components": [ { "type": "Button" } ] }
      ] }
  ]
})";

// Play's onClick names "Canvas/Counter", which comes later in the file, so targets can be resolved
// only once the objects they name have been built.
TEST(UiSceneFile, FieldsAndClickWiringAreReadFromTheFile) {
  Engine engine;
  Scene& scene = engine.addScene(SceneReader::fromJson(nlohmann::json::parse(kMenuScene), "menu.json", -1),
                                 LoadSceneMode::Single);
  SceneObject& play = *scene.findByPath("Canvas/Play");
  EXPECT_EQ(scene.findByPath("Canvas")->getComponent<Canvas>()->sortingOrder, 3);
  const auto& rect = *play.getComponent<RectTransform>();
  EXPECT_EQ(rect.size, Vector2(200, 80));
  EXPECT_EQ(rect.pivot, Vector2(0.5f, 0));
  const Image& image = *play.getComponent<Image>();
  // Compares pointers, not pixels: looking up the same name has to give the same shared sprite.
  EXPECT_EQ(image.sprite, Sprite::find("Circle"));
  EXPECT_EQ(image.color, Color(1, 0, 0, 0.5f));
  EXPECT_TRUE(image.raycastTarget);
  EXPECT_EQ(image.alphaHitTestMinimumThreshold(), 0.5f);
  // The reverse of loading: the field's type is handed the address of the member and gives back
  // the name that a scene file would hold.
  EXPECT_EQ(image.typeInfo().findField("sprite")->type->write(&image.sprite), nlohmann::json("Circle"));
  const Text& title = *scene.findByPath("Canvas/Title")->getComponent<Text>();
  EXPECT_EQ(title.text, "开始游戏");
  EXPECT_EQ(title.fontSize, 64);
  EXPECT_EQ(title.alignment, Text::Alignment::UpperLeft);
  // The file sets no font for the title, so this is the default.
  EXPECT_EQ(title.font->name(), "DejaVu Sans");
  EXPECT_EQ(play.getComponent<Button>()->pressedColor, Color(0.5f, 0.5f, 0.5f, 1));

  // The rectangle spans x 440..640, y 300..380; the circle's threshold cuts its corners.
  EXPECT_EQ(namesHitAt({540, 340}), std::vector<std::string>{"Play"});
  // The point is 5 pixels in and 2 up, which is uv (0.025, 0.025) in the circle's transparent
  // corner, and there is nothing behind it. Title covers x 140 to 940 and y 1550 to 1650, so the
  // next point hits it near its lower left.
  EXPECT_TRUE(namesHitAt({445, 302}).empty());
  EXPECT_EQ(namesHitAt({200, 1560}), std::vector<std::string>{"Title"});

  int counted = 0;
  // The listener sits on Counter while Play is clicked, so a count of 1 shows that the call went
  // through the wiring from the file.
  scene.findByPath("Canvas/Counter")->getComponent<Button>()->onClick.addListener([&counted] { ++counted; });
  play.getComponent<Button>()->click();
  EXPECT_EQ(counted, 1);
}

// Sprites and fonts are named assets: one way of reading them, one kind of message.
TEST(UiSceneFile, ANamedAssetThatIsNotKnownFailsTheLoadNamingThePath) {
  struct Case {
    const char* at;  // child index, field
    nlohmann::json value;
    const char* problem;
  };
  // The sprite list is matched only up to its second name, so adding sprites later in the list
  // does not break the test. The font list is matched to its closing bracket and has to be updated
  // when a font is added.
  const Case cases[] = {
      {"0 sprite", "Hexagon", "unknown sprite \"Hexagon\" (known sprites: Circle, Circle (Compressed), "},
      {"0 sprite", 7, "expected a sprite name or null, found 7"},
      {"1 font", "Comic", "unknown font \"Comic\" (known fonts: DejaVu Sans, DejaVu Sans Bold, DejaVu Sans Mono)"},
      {"1 font", false, "expected a font name or null, found false"},
  };
  for (const Case& c : cases) {
    Engine engine;
    nlohmann::json doc = nlohmann::json::parse(kMenuScene);
    // "1 font" splits into child 1, the title, and the field name that starts at the third
    // character. In both children used here component 1 holds the asset: the Image of Play or the
    // Text of Title.
    const int child = c.at[0] - '0';
    const std::string field = c.at + 2;
    doc["objects"][0]["children"][child]["components"][1][field] = c.value;
    try {
      SceneReader::fromJson(doc, "menu.json", -1);
      // Unlike FAIL, this does not return from the test, so the remaining cases still run.
      ADD_FAILURE() << "expected a LoadError for " << c.value.dump();
    } catch (const LoadError& e) {
      const std::string message = e.what();
      // For "0 sprite" this gives "$.objects[0].children[0].components[1].sprite: ", so the
      // message has to lead to the exact field.
      const std::string path = "$.objects[0].children[" + std::to_string(child) + "].components[1]." + field + ": ";
      EXPECT_NE(message.find("menu.json: " + path), std::string::npos) << message;
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
  }
}

TEST(UiSceneFile, AFontIsReadAndWrittenByName) {
  Engine engine;
  nlohmann::json doc = nlohmann::json::parse(kMenuScene);
  doc["objects"][0]["children"][1]["components"][1]["font"] = "DejaVu Sans Bold";
  // The scene is searched straight after reading, without being added to the engine.
  const auto scene = SceneReader::fromJson(doc, "menu.json", -1);
  const Text& title = *scene->findByPath("Canvas/Title")->getComponent<Text>();
  EXPECT_EQ(title.font, Font::find("DejaVu Sans Bold"));
  EXPECT_EQ(title.typeInfo().findField("font")->type->write(&title.font), nlohmann::json("DejaVu Sans Bold"));
}

// Null is a valid value that means no sprite, unlike an unknown name, which fails the load. It has
// to be written back as null too, so that saving and loading again gives the same result.
TEST(UiSceneFile, ANullSpriteIsNone) {
  Engine engine;
  nlohmann::json doc = nlohmann::json::parse(kMenuScene);
  doc["objects"][0]["children"][0]["components"][1]["sprite"] = nullptr;
  const auto scene = SceneReader::fromJson(doc, "menu.json", -1);
  const Image& image = *scene->findByPath("Canvas/Play")->getComponent<Image>();
  EXPECT_EQ(image.sprite, nullptr);
  EXPECT_EQ(image.typeInfo().findField("sprite")->type->write(&image.sprite), nlohmann::json(nullptr));
}

}  // namespace
}  // namespace engine
