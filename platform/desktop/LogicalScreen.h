#pragma once
// The portrait logical screen (1080 x 1920 by default) fitted into the window:
// scaled as large as it fits, centred, the rest left as bars (letterboxing).
// The engine sees logical pixels with the origin at the bottom left; windows
// report pixels from the top left.
#include "engine/math/Vector2.h"

namespace desktop {

// A rectangle of window pixels, origin at the bottom left as OpenGL counts.
struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class LogicalScreen {
 public:
  LogicalScreen(int logicalWidth, int logicalHeight);

  int logicalWidth() const { return logicalWidth_; }
  int logicalHeight() const { return logicalHeight_; }
  // The window's drawable size in pixels.
  void setWindowSize(int width, int height);
  int windowWidth() const { return windowWidth_; }
  int windowHeight() const { return windowHeight_; }

  // Where the logical screen lands in the window.
  Viewport viewport() const { return viewport_; }
  // Window pixels per logical pixel.
  float scale() const { return scale_; }
  // A window point (pixels from the top left) as a logical point (from the
  // bottom left); points on the bars map outside [0, size).
  engine::Vector2 toLogical(engine::Vector2 windowPoint) const;
  bool contains(engine::Vector2 logicalPoint) const;

 private:
  int logicalWidth_;
  int logicalHeight_;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  float scale_ = 0;
  Viewport viewport_;
};

}  // namespace desktop
