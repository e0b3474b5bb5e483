#include "engine/anim/AnimationState.h"

#include <cmath>

#include "engine/runtime/Engine.h"

namespace engine {

namespace {

// Clip seconds of rounding that still count as the clip's end: frame steps and
// speeds such as 1 / time are floats, so their sums miss the exact end by a few ulps.
constexpr double kEndTolerance = 1e-6;

double gameTime() { return Engine::current().time().time; }

}  // namespace

double AnimationState::rawTime() const {
  return playing_ ? baseTime_ + (gameTime() - baseAt_) * speed_ : baseTime_;
}

bool AnimationState::ended() const {
  if (clip_.wrapMode != AnimationClip::WrapMode::Once) return false;
  const double t = rawTime();
  return t >= clip_.length - kEndTolerance || t < -kEndTolerance;
}

bool AnimationState::isPlaying() const { return playing_ && !ended(); }

float AnimationState::time() const {
  if (!playing_) return static_cast<float>(baseTime_);
  if (ended()) return 0;
  const double t = rawTime();
  if (clip_.wrapMode == AnimationClip::WrapMode::Loop) {
    if (clip_.length <= 0) return 0;
    const double wrapped = std::fmod(t, clip_.length);
    return static_cast<float>(wrapped < 0 ? wrapped + clip_.length : wrapped);
  }
  return static_cast<float>(t);
}

void AnimationState::settle() {
  if (playing_ && ended()) stop();
}

void AnimationState::setSpeed(float speed) {
  settle();
  baseTime_ = rawTime();
  baseAt_ = gameTime();
  speed_ = speed;
}

void AnimationState::setTime(float time) {
  settle();
  baseTime_ = time;
  baseAt_ = gameTime();
}

void AnimationState::play() {
  settle();
  if (playing_) return;
  baseAt_ = gameTime();
  playing_ = true;
}

void AnimationState::stop() {
  playing_ = false;
  baseTime_ = 0;
}

}  // namespace engine
