/*
 * Checks how a 1080 x 1920 logical screen is fitted into windows of other shapes and how window
 * points map onto it. The viewport is the centred rectangle the picture fills. The mapping
 * measures from that rectangle and flips y, since window y grows downward and logical y upward.
 */
#include <gtest/gtest.h>

#include "platform/desktop/LogicalScreen.h"

namespace desktop {
namespace {

using engine::Vector2;

struct FitCase {
  const char* name;
  int windowWidth, windowHeight;
  Viewport expected;
};

TEST(LogicalScreenFit, ThePortraitScreenFillsAsMuchAsFitsCentredBetweenBars) {
  // For 800 x 600 the smaller ratio wins: 600 / 1920 = 0.3125 against 800 / 1080 = 0.74. The width
  // is 1080 * 0.3125 = 337.5, rounded to 338, which leaves (800 - 338) / 2 = 231 on the left.
  const FitCase cases[] = {
      {"the default window, exactly half size", 540, 960, {0, 0, 540, 960}},
      {"a landscape window: bars left and right", 800, 600, {231, 0, 338, 600}},
      {"a tall window: bars above and below", 540, 1200, {0, 120, 540, 960}},
      {"a window larger than the logical screen", 2160, 3840, {0, 0, 2160, 3840}},
  };
  for (const FitCase& c : cases) {
    LogicalScreen screen(1080, 1920);
    screen.setWindowSize(c.windowWidth, c.windowHeight);
    const Viewport v = screen.viewport();
    EXPECT_EQ(v.x, c.expected.x) << c.name;
    EXPECT_EQ(v.y, c.expected.y) << c.name;
    EXPECT_EQ(v.width, c.expected.width) << c.name;
    EXPECT_EQ(v.height, c.expected.height) << c.name;
  }
}

TEST(LogicalScreenMapping, WindowPixelsFromTheTopLeftBecomeLogicalPixelsFromTheBottomLeft) {
  LogicalScreen screen(1080, 1920);
  screen.setWindowSize(800, 600);  // the picture spans x 231..569 of the window
  const Viewport v = screen.viewport();
  struct Point {
    const char* name;
    Vector2 window;
    Vector2 logical;
  };
  const float left = static_cast<float>(v.x), right = static_cast<float>(v.x + v.width);
  const Point points[] = {
      {"top left of the picture", {left, 0}, {0, 1920}},
      {"bottom left of the picture", {left, 600}, {0, 0}},
      {"bottom right of the picture", {right, 600}, {1080, 0}},
      {"the centre", {(left + right) / 2, 300}, {540, 960}},
  };
  for (const Point& p : points) {
    const Vector2 mapped = screen.toLogical(p.window);
    // The right edge reaches 1080 within this tolerance only if x is divided by the rounded width:
    // 338 / 0.3125 would give 1081.6.
    EXPECT_NEAR(mapped.x, p.logical.x, 1e-3f) << p.name;
    EXPECT_NEAR(mapped.y, p.logical.y, 1e-3f) << p.name;
  }
  EXPECT_TRUE(screen.contains(screen.toLogical({400, 300})));
  // Points on the bars are not clamped to the picture: x 100 maps to about -419, and x 700 to
  // about 1499, beyond 1080.
  EXPECT_FALSE(screen.contains(screen.toLogical({100, 300}))) << "a point on the left bar is off the screen";
  EXPECT_FALSE(screen.contains(screen.toLogical({700, 300}))) << "a point on the right bar is off the screen";
  EXPECT_FLOAT_EQ(screen.scale(), 600.0f / 1920.0f);
}

}  // namespace
}  // namespace desktop
