#pragma once
// The game's sounds, synthesised by our own code (no audio files): "Step",
// "Hit", "Coin", "Win", "Lose", "Music" (a loop of 8 seconds), "Beep" (a warning
// tick) and "Boom" (an explosion). Each is registered as an engine audio clip of
// its length, so that scene files can name it, headless as well as in the window;
// the audio output asks for the samples when it opens a device.
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

class SoundBank {
 public:
  // Defines every sound as an engine::AudioClip.
  static void defineClips();
  static std::vector<std::string> names();
  // Mono samples in [-1, 1] at the given rate; empty for a name the bank does not have.
  static std::vector<float> synthesize(std::string_view name, int sampleRate);
};

}  // namespace desktop
