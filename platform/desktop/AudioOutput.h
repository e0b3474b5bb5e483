#pragma once
// Plays the engine's audio sources through SDL_mixer: a source that starts
// playing gets a channel with its clip's synthesised sound (looping when the
// source loops); pausing, resuming, stopping, the volume and muting follow the
// source every frame. Without an audio device it stays silent, with one info
// line; a clip the sound bank cannot make is one error line and silence.
#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/base/Ref.h"

namespace desktop {

class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool active() const { return open_; }
  // Follows every live audio source; call once a frame.
  void update();

 private:
  struct Sound {
    std::vector<Uint8> bytes;  // in the device's format; the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };
  struct Voice {
    engine::Ref<engine::AudioSource> source;
    const engine::AudioClip* clip = nullptr;
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
    float lastTime = 0;
    bool paused = false;
  };

  Mix_Chunk* chunkFor(const engine::AudioClip& clip);
  bool stillOurs(const Voice& voice) const;
  void start(Voice& voice, engine::AudioSource& source);
  void halt(Voice& voice);

  bool open_ = false;
  int rate_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;
  std::map<std::string, std::unique_ptr<Sound>> sounds_;
  std::set<std::string> reported_;
  std::vector<Voice> voices_;
};

}  // namespace desktop
