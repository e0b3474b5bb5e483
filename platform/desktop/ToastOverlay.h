#pragma once
// Short messages shown over the game for two seconds each, one after the
// other, the way a phone shows toasts.
#include <deque>
#include <string>

namespace desktop {

class ToastOverlay {
 public:
  static constexpr float kSeconds = 2.0f;

  void show(std::string text);
  // Real seconds since the last frame.
  void update(float seconds);
  // The message on screen now; empty when none.
  const std::string& current() const;
  // From 1 down to 0 over the last quarter second, so that a toast fades out.
  float opacity() const;

 private:
  std::deque<std::string> queue_;
  float shown_ = 0;  // seconds the front message has been on screen
};

}  // namespace desktop
