#include "platform/desktop/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>

#include "engine/audio/AudioClip.h"

namespace desktop {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// A note's frequency from its MIDI number (69 = A4 = 440 Hz).
float midi(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// Repeatable noise, so that every run sounds the same.
class Noise {
 public:
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

 private:
  std::uint32_t state_ = 12345;
};

float triangle(float phase) { return 4.0f * std::fabs(phase - std::floor(phase + 0.5f)) - 1.0f; }
float square(float phase) { return phase - std::floor(phase) < 0.5f ? 0.6f : -0.6f; }

// Adds a note of `wave(phase in turns)` from `start` for `length` seconds, with
// a short attack and an exponential decay of the given time constant.
void addNote(std::vector<float>& out, int rate, float start, float length, float frequency, float gain, float decay,
             const std::function<float(float)>& wave) {
  const int first = static_cast<int>(start * rate);
  const int count = static_cast<int>(length * rate);
  constexpr float kAttack = 0.005f;
  constexpr float kRelease = 0.02f;  // every note ends at silence: no clicks, and the music loops cleanly
  for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
    const float t = static_cast<float>(i) / rate;
    const float envelope = std::min({1.0f, t / kAttack, (length - t) / kRelease}) * std::exp(-t / decay);
    out[first + i] += gain * envelope * wave(frequency * t);
  }
}

struct Recipe {
  const char* name;
  float length;
  void (*fill)(std::vector<float>& out, int rate);
};

void step(std::vector<float>& out, int rate) {
  Noise noise;
  float low = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    low += 0.15f * (noise.next() - low);  // a soft, dull scuff
    out[i] = (0.9f * low + 0.4f * std::sin(kTau * 110 * t)) * std::exp(-t / 0.02f);
  }
}

void hit(std::vector<float>& out, int rate) {
  Noise noise;
  float phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    phase += (70 + 260 * std::exp(-t / 0.04f)) / rate;  // a thump falling in pitch
    out[i] = (0.7f * std::sin(kTau * phase) + 0.35f * noise.next() * std::exp(-t / 0.015f)) * std::exp(-t / 0.06f);
  }
}

void coin(std::vector<float>& out, int rate) {
  addNote(out, rate, 0.0f, 0.08f, midi(83), 0.4f, 0.2f, square);
  addNote(out, rate, 0.07f, 0.23f, midi(88), 0.4f, 0.09f, square);
}

void win(std::vector<float>& out, int rate) {
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) addNote(out, rate, 0.12f * i, 0.25f, midi(notes[i]), 0.35f, 0.2f, triangle);
  for (int n : {72, 76, 79, 84}) addNote(out, rate, 0.5f, 0.7f, midi(n), 0.18f, 0.35f, triangle);
}

void lose(std::vector<float>& out, int rate) {
  const int notes[] = {67, 64, 60};
  for (int i = 0; i < 3; ++i)
    addNote(out, rate, 0.22f * i, i == 2 ? 0.46f : 0.24f, midi(notes[i]), 0.4f, 0.3f,
            [](float phase) { return triangle(phase) * 0.8f + 0.2f * std::sin(kTau * phase * 0.5f); });
}

// 16 beats at 120 beats a minute: a bass line and a plucked melody over C, A minor, F and G.
void music(std::vector<float>& out, int rate) {
  constexpr float kBeat = 0.5f;
  const int roots[] = {48, 45, 41, 43};
  const int melody[16] = {72, 76, 79, 76, 72, 76, 81, 76, 69, 72, 77, 72, 71, 74, 79, 74};
  for (int bar = 0; bar < 4; ++bar)
    for (int beat = 0; beat < 4; ++beat)
      addNote(out, rate, (bar * 4 + beat) * kBeat, kBeat, midi(roots[bar]), 0.3f, 0.4f, triangle);
  for (int i = 0; i < 16; ++i) addNote(out, rate, i * kBeat, kBeat * 0.9f, midi(melody[i]), 0.16f, 0.15f, square);
}

// A short, bright warning tick.
void beep(std::vector<float>& out, int rate) { addNote(out, rate, 0.0f, 0.09f, midi(93), 0.45f, 0.05f, square); }

// A low blast: noise through a falling low-pass over a sinking thump.
void boom(std::vector<float>& out, int rate) {
  Noise noise;
  float low = 0;
  float phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    low += (0.05f + 0.4f * std::exp(-t / 0.08f)) * (noise.next() - low);
    phase += (45 + 120 * std::exp(-t / 0.1f)) / rate;
    const float fadeOut = std::min(1.0f, (0.9f - t) / 0.05f);
    out[i] = (0.8f * low + 0.5f * std::sin(kTau * phase)) * std::exp(-t / 0.3f) * fadeOut;
  }
}

constexpr Recipe kRecipes[] = {
    {"Step", 0.08f, step}, {"Hit", 0.2f, hit},   {"Coin", 0.3f, coin},  {"Win", 1.2f, win},
    {"Lose", 0.9f, lose},  {"Music", 8.0f, music}, {"Beep", 0.09f, beep}, {"Boom", 0.9f, boom},
};

}  // namespace

void SoundBank::defineClips() {
  for (const Recipe& r : kRecipes) engine::AudioClip::define(r.name, r.length);
}

std::vector<std::string> SoundBank::names() {
  std::vector<std::string> list;
  for (const Recipe& r : kRecipes) list.emplace_back(r.name);
  return list;
}

std::vector<float> SoundBank::synthesize(std::string_view name, int sampleRate) {
  for (const Recipe& r : kRecipes) {
    if (name != r.name) continue;
    std::vector<float> samples(static_cast<std::size_t>(std::lround(r.length * sampleRate)), 0.0f);
    r.fill(samples, sampleRate);
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
    return samples;
  }
  return {};
}

}  // namespace desktop
