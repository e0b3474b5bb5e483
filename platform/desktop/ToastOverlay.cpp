/*
 * Holds waiting messages in a queue and times only the front one; when its time is up it is
 * dropped and the clock starts again for the next.
 */
#include "platform/desktop/ToastOverlay.h"

#include <algorithm>

namespace desktop {

namespace {
const std::string kNothing;
constexpr float kFade = 0.25f;
}  // namespace

void ToastOverlay::show(std::string text) {
  if (queue_.empty()) shown_ = 0;
  queue_.push_back(std::move(text));
}

void ToastOverlay::update(float seconds) {
  if (queue_.empty()) return;
  shown_ += seconds;
  if (shown_ >= kSeconds) {
    queue_.pop_front();
    shown_ = 0;
  }
}

const std::string& ToastOverlay::current() const { return queue_.empty() ? kNothing : queue_.front(); }

float ToastOverlay::opacity() const {
  if (queue_.empty()) return 0;
  // At 1.9 s shown, 0.1 / 0.25 gives 0.4.
  return std::clamp((kSeconds - shown_) / kFade, 0.0f, 1.0f);
}

}  // namespace desktop
