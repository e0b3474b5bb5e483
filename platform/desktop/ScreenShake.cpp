#include "platform/desktop/ScreenShake.h"

#include <algorithm>
#include <cmath>

namespace desktop {

void ScreenShake::follow(int vibrationCount, bool enabled) {
  if (enabled && vibrationCount > seen_) {
    left_ = kSeconds;
    elapsed_ = 0;
  }
  seen_ = vibrationCount;
}

void ScreenShake::update(float seconds) {
  left_ = std::max(0.0f, left_ - seconds);
  elapsed_ += seconds;
}

engine::Vector2 ScreenShake::offset(float size) const {
  if (left_ <= 0) return {};
  const float amplitude = size * 0.012f * (left_ / kSeconds);
  // Two unrelated fast wobbles, so the picture does not just slide along a line.
  return {amplitude * std::sin(elapsed_ * 97.0f), amplitude * std::cos(elapsed_ * 71.0f)};
}

}  // namespace desktop
