/*
 * Measures a world text as a rectangle in pixels and uses it to place the text once, in awake;
 * after that update only moves it upwards. Placement alternates between measuring with screenRect
 * and moving with shiftOnScreen, since every move changes what the next measurement gives. All
 * instances share one static list of handles. A text joins it after its own placement and leaves
 * it on destruction, so a new text is compared with the earlier ones where they have risen to by
 * then.
 */
#include "games/shell/FloatingText.h"

#include <algorithm>
#include <cmath>

#include "engine/describe/Describe.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"

namespace Velk::ZURO_KIT {

namespace {

constexpr int kDefaultTextMeshSize = 10;  // a text mesh of font size 0 is one character size tall
constexpr int kMostMoves = 16;            // a crowded screen stops stacking after this many steps up

// The comparisons are strict: rectangles that only share an edge do not overlap, so a text lifted
// exactly to another's top counts as clear.
bool overlaps(const FloatingText::ScreenRect& a, const FloatingText::ScreenRect& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// The number of characters of a UTF-8 text's longest line.
float longestLine(const std::string& text) {
  int longest = 0, line = 0;
  for (unsigned char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a three-byte
    // character adds one; "ab", a line break and "cde" give 3.
    if (c == '\n') line = 0;
    else if ((c & 0xC0) != 0x80) longest = std::max(longest, ++line);
  }
  return static_cast<float>(longest);
}

int lineCount(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

ZURO_DEFINE_COMPONENT(FloatingText)

void FloatingText::describe(engine::TypeBuilder<FloatingText>& t) {
  t.field("Margin", &FloatingText::Margin)
      .atLeast(0)
      .field("Gap", &FloatingText::Gap)
      .atLeast(0)
      .field("RiseSpeed", &FloatingText::RiseSpeed)
      .field("CharacterWidth", &FloatingText::CharacterWidth)
      .atLeast(0);
}

std::vector<engine::Ref<FloatingText>>& FloatingText::shown() {
  static std::vector<engine::Ref<FloatingText>> texts;
  // Dead handles are dropped on every access, so callers can dereference the entries without a
  // check.
  std::erase_if(texts, [](const engine::Ref<FloatingText>& t) { return !t; });
  return texts;
}

FloatingText::ScreenRect FloatingText::screenRect() const {
  const engine::Camera* camera = engine::Camera::main();
  const auto* text = sceneObject().getComponentInChildren<engine::TextMesh>();
  if (!camera || !text) return {};
  // Height of one character in world units: characterSize 1 at font size 20 gives 1 * 20 * 0.1 =
  // 2.
  const float em = text->characterSize * static_cast<float>(text->fontSize > 0 ? text->fontSize : kDefaultTextMeshSize) * 0.1f;
  const float halfWidth = longestLine(text->text) * em * CharacterWidth / 2;
  const float halfHeight = static_cast<float>(lineCount(text->text)) * em / 2;
  const engine::Transform& place = text->transform();
  // Starts inside out, so that the first corner sets all four sides. Every corner is projected
  // because a turned text can have its extremes at any of them.
  ScreenRect rect{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      const engine::Vector3 corner = place.position() + place.right() * (sx * halfWidth) + place.up() * (sy * halfHeight);
      const engine::Vector3 p = camera->worldToScreenPoint(corner);
      if (!(p.z > 0)) return {};  // behind the camera: not on the screen at all
      rect.left = std::min(rect.left, p.x), rect.right = std::max(rect.right, p.x);
      rect.bottom = std::min(rect.bottom, p.y), rect.top = std::max(rect.top, p.y);
    }
  return rect;
}

void FloatingText::awake() {
  placeOnScreen();
  shown().emplace_back(this);
}

void FloatingText::update() { transform().translate({0, RiseSpeed * engine::Time::deltaTime(), 0}); }

void FloatingText::onDestroy() {
  std::erase(shown(), engine::Ref<FloatingText>(this));
}

void FloatingText::placeOnScreen() {
  ScreenRect rect = screenRect();
  if (rect.empty()) return;
  const engine::InputState& input = engine::Engine::current().input();
  const float width = static_cast<float>(input.screenWidth());
  const float height = static_cast<float>(input.screenHeight());
  // Inside the screen's sides first (a text wider than the room is centred), then below its top.
  float dx = 0;
  // With width 1080 and Margin 40 the room is 1000 pixels: a text from 900 to 1100 fits and gets
  // dx = 1080 - 40 - 1100 = -60.
  if (rect.right - rect.left > width - 2 * Margin) dx = width / 2 - (rect.left + rect.right) / 2;
  else if (rect.left < Margin) dx = Margin - rect.left;
  else if (rect.right > width - Margin) dx = width - Margin - rect.right;
  // Never positive, so this step only pushes down: with height 1920 and Margin 40, a top at 1900
  // gives -20 and a top at 1800 gives 0.
  const float dy = std::min(0.0f, height - Margin - rect.top);
  shiftOnScreen(dx, dy);
  // Above every shown text it would cover.
  for (int move = 0; move < kMostMoves; ++move) {
    // Measured again on each pass, because the lifted text may now cover one that stands higher.
    rect = screenRect();
    float rise = 0;
    for (const auto& other : shown())
      if (other.get() != this)
        if (const ScreenRect there = other->screenRect(); !there.empty() && overlaps(rect, there))
          rise = std::max(rise, there.top + Gap - rect.bottom);
    // An overlap means there.top lies above rect.bottom, so with Gap at least 0 a rise of 0 means
    // that nothing is covered.
    if (rise <= 0) return;
    shiftOnScreen(0, rise);
  }
}

// Finds the pixels per em by projecting points one em to the right of and above the text's centre:
// if an em spans 50 pixels, dx = 100 moves the object two ems. The caller must have a non-empty
// screenRect first, as that proves there is a camera and a text.
void FloatingText::shiftOnScreen(float dx, float dy) {
  if (dx == 0 && dy == 0) return;
  const engine::Camera* camera = engine::Camera::main();
  const auto* text = sceneObject().getComponentInChildren<engine::TextMesh>();
  // World units per pixel at the text's depth, along the camera's own axes.
  const float em = text->characterSize * static_cast<float>(text->fontSize > 0 ? text->fontSize : kDefaultTextMeshSize) * 0.1f;
  const engine::Vector3 centre = text->transform().position();
  const engine::Vector3 across = camera->worldToScreenPoint(centre + camera->transform().right() * em);
  const engine::Vector3 upward = camera->worldToScreenPoint(centre + camera->transform().up() * em);
  const engine::Vector3 here = camera->worldToScreenPoint(centre);
  const float pixelsAcross = across.x - here.x;
  const float pixelsUp = upward.y - here.y;
  // The negated tests also catch NaN; without a usable pixel scale to divide by, the text stays
  // where it is.
  if (!(std::fabs(pixelsAcross) > 0) || !(std::fabs(pixelsUp) > 0)) return;
  transform().translate(camera->transform().right() * (dx / pixelsAcross * em) +
                        camera->transform().up() * (dy / pixelsUp * em));
}

}  // namespace Velk::ZURO_KIT
