#pragma once
// The playback of one clip of a legacy animation: where it is (time, in clip
// seconds) and how fast it runs (speed, clip seconds per second of game time).
// The time follows game time from the moment the clip starts, so it does not
// depend on when components update. A Once clip leaving [0, length] stops and
// rewinds to 0; a Loop clip wraps around.
#include <string>
#include <utility>

#include "engine/anim/AnimationClip.h"

namespace engine {

class AnimationState {
 public:
  explicit AnimationState(AnimationClip clip) : clip_(std::move(clip)) {}

  const std::string& name() const { return clip_.name; }
  float length() const { return clip_.length; }
  AnimationClip::WrapMode wrapMode() const { return clip_.wrapMode; }

  float speed() const { return speed_; }
  void setSpeed(float speed);
  float time() const;
  void setTime(float time);
  bool isPlaying() const;

  // Playing goes on where it is; a stopped clip starts from its time.
  void play();
  // Stops and rewinds.
  void stop();

 private:
  double rawTime() const;  // the clip time, not wrapped nor ended
  bool ended() const;      // a Once clip past either end
  void settle();           // an ended clip becomes stopped and rewound

  AnimationClip clip_;
  float speed_ = 1;
  bool playing_ = false;
  double baseTime_ = 0;    // clip time at game time baseAt_
  double baseAt_ = 0;
};

}  // namespace engine
