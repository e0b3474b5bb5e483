#pragma once
// Plays a clip at a volume; the audio output reads this state. Headless rule: a
// source plays from play() until the clip's length of game time has passed
// (forever when looping) or stop(); time spent paused does not count. Muting
// silences the output only: a muted source goes on playing. Deactivation stops it.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  ZURO_COMPONENT(AudioSource)

 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = true;  // play() whenever the object becomes active, if there is a clip
  bool mute = false;

  // Plays the clip from its start. Refused with a warning when the source has
  // no clip or is not active and enabled.
  void play();
  void stop();
  // pause() holds a playing source where it is; unPause() resumes a paused one.
  void pause();
  void unPause();
  // Playing and not paused.
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip (0 when stopped or finished).
  float time() const;
  // Plays started since the source was made (with its scene, for a scene's source).
  std::int32_t playCount() const { return playCount_; }

  void onEnable() override;
  void onDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };

  double position() const;  // seconds since the clip's start, loops not wrapped

  State state_ = State::Stopped;
  double startedAt_ = 0;      // game time at which the clip's start would have played
  double pausedPosition_ = 0;
  std::int32_t playCount_ = 0;
};

}  // namespace engine
