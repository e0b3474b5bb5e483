/*
 * Tracks playback as a state and a start time on the game clock, with no per-tick update. play()
 * and unPause() set the start time, pause() stores the position, and the queries work out the rest
 * when asked. A clip that runs out leaves state_ at Playing; only isPlaying() comparing position
 * with length shows the end.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"

namespace engine {

namespace {

// The tolerance of timed waits: a clip of N seconds is over at game time start + N - 1e-9.
constexpr double kTimeTolerance = 1e-9;

double gameTime() { return Engine::current().time().time; }

}  // namespace

ZURO_DEFINE_COMPONENT(AudioSource)

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .runtimeField("isPlaying", &AudioSource::isPlaying)
      .runtimeField("playCount", &AudioSource::playCount)
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop)
      .op("Pause", &AudioSource::pause)
      .op("UnPause", &AudioSource::unPause);
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    Log::warning("cannot play the audio source on \"" + sceneObject().path() + "\": it is not active and enabled");
    return;
  }
  if (!clip) {
    Log::warning("cannot play the audio source on \"" + sceneObject().path() + "\": it has no clip");
    return;
  }
  // Playing again while already playing restarts from 0 and counts once more.
  state_ = State::Playing;
  startedAt_ = gameTime();
  ++playCount_;
}

void AudioSource::stop() { state_ = State::Stopped; }

void AudioSource::pause() {
  // A clip that has run out is not playing either, so it cannot be paused and later resumed.
  if (!isPlaying()) return;
  pausedPosition_ = position();
  state_ = State::Paused;
}

void AudioSource::unPause() {
  if (state_ != State::Paused) return;
  // Shifts the start so the pause does not count: paused at 2 s and resumed at game time 10, the
  // start becomes 8.
  startedAt_ = gameTime() - pausedPosition_;
  state_ = State::Playing;
}

double AudioSource::position() const {
  return state_ == State::Paused ? pausedPosition_ : gameTime() - startedAt_;
}

bool AudioSource::isPlaying() const {
  return state_ == State::Playing && clip && (loop || position() < clip->length() - kTimeTolerance);
}

float AudioSource::time() const {
  if (!isPlaying() && !isPaused()) return 0;
  const double length = clip ? clip->length() : 0;
  // Returns before fmod, which gives NaN for a zero length. For a 3 s loop, position 7.5 reads as
  // 1.5.
  if (length <= 0) return 0;
  return static_cast<float>(loop ? std::fmod(position(), length) : position());
}

void AudioSource::onEnable() {
  // Without a clip nothing is tried, which avoids play()'s warning on each activation.
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace engine
