#pragma once
// The window's answer to a vibration request: the picture shakes for a
// moment, a few pixels each way, dying down.
#include "engine/math/Vector2.h"

namespace desktop {

class ScreenShake {
 public:
  static constexpr float kSeconds = 0.3f;

  // Called with the engine's running count of vibration requests; a new request restarts the
  // shake, unless the player has switched vibration off.
  void follow(int vibrationCount, bool enabled = true);
  void update(float seconds);
  bool shaking() const { return left_ > 0; }
  // Offset of the picture in window pixels, for a picture `size` pixels tall.
  engine::Vector2 offset(float size) const;

 private:
  int seen_ = 0;
  float left_ = 0;
  float elapsed_ = 0;
};

}  // namespace desktop
