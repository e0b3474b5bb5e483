/*
 * Synthesizes every named sound and checks it against the engine clip defined for it. Length,
 * loudness, the music's loop point and repeatability are all tested on the raw samples, so no
 * audio device is needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "platform/desktop/SoundBank.h"

namespace desktop {
namespace {

TEST(SoundBank, EverySoundIsAClipOfItsLengthWithSamplesInRange) {
  // Has to come first, since AudioClip::find below looks up the clips defined here.
  SoundBank::defineClips();
  constexpr int kRate = 22050;
  for (const std::string& name : SoundBank::names()) {
    const auto clip = engine::AudioClip::find(name);
    ASSERT_TRUE(clip) << name;
    const std::vector<float> samples = SoundBank::synthesize(name, kRate);
    // The sample count is a whole number, so a length may be off by up to one sample.
    EXPECT_NEAR(static_cast<double>(samples.size()) / kRate, clip->length(), 1.0 / kRate) << name;
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    EXPECT_GT(loudest, 0.1f) << name << " is audible";
    EXPECT_LE(loudest, 1.0f) << name;
  }
  EXPECT_TRUE(SoundBank::synthesize("Nothing", kRate).empty());
}

TEST(SoundBank, TheMusicLoopsWithoutAClick) {
  const std::vector<float> music = SoundBank::synthesize("Music", 22050);
  ASSERT_FALSE(music.empty());
  // In a loop the last sample is followed by the first. With both within 0.01 of zero the jump
  // stays under 0.02.
  EXPECT_LT(std::fabs(music.front()), 0.01f);
  EXPECT_LT(std::fabs(music.back()), 0.01f);
}

TEST(SoundBank, TheSameSoundIsTheSameEveryTime) {
  // Compares every sample exactly, so any noise in a sound must come out the same on each call.
  EXPECT_EQ(SoundBank::synthesize("Hit", 22050), SoundBank::synthesize("Hit", 22050));
}

}  // namespace
}  // namespace desktop
