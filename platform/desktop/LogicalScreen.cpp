/*
 * Computes the letterbox once per window size and converts window points with the stored result.
 */
#include "platform/desktop/LogicalScreen.h"

#include <algorithm>
#include <cmath>

namespace desktop {

LogicalScreen::LogicalScreen(int logicalWidth, int logicalHeight)
    : logicalWidth_(logicalWidth), logicalHeight_(logicalHeight) {
  setWindowSize(logicalWidth, logicalHeight);
}

void LogicalScreen::setWindowSize(int width, int height) {
  // A minimised window may report zero; at least one pixel keeps the scale and the divisions in
  // toLogical() finite. A 1080 x 960 window with a 1080 x 1920 screen gives scale 0.5 and a 540 x
  // 960 viewport at x = 270.
  windowWidth_ = std::max(width, 1);
  windowHeight_ = std::max(height, 1);
  scale_ = std::min(static_cast<float>(windowWidth_) / logicalWidth_, static_cast<float>(windowHeight_) / logicalHeight_);
  // Whole pixels; the bars share what is left, the odd pixel going to the right or the top.
  viewport_.width = std::max(1, static_cast<int>(std::lround(logicalWidth_ * scale_)));
  viewport_.height = std::max(1, static_cast<int>(std::lround(logicalHeight_ * scale_)));
  viewport_.x = (windowWidth_ - viewport_.width) / 2;
  viewport_.y = (windowHeight_ - viewport_.height) / 2;
}

engine::Vector2 LogicalScreen::toLogical(engine::Vector2 windowPoint) const {
  const float fromLeft = windowPoint.x - viewport_.x;
  // Flips y: in that window, the point (270, 960) becomes (0, 0).
  const float fromBottom = (windowHeight_ - windowPoint.y) - viewport_.y;
  return {fromLeft * logicalWidth_ / viewport_.width, fromBottom * logicalHeight_ / viewport_.height};
}

bool LogicalScreen::contains(engine::Vector2 p) const {
  return p.x >= 0 && p.y >= 0 && p.x < logicalWidth_ && p.y < logicalHeight_;
}

}  // namespace desktop
