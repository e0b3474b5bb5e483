/*
 * Checks how scenes refer to audio clips by name and how an AudioSource keeps time. A clip has
 * only a name and a length here, so playback is a clock that engine ticks move on and no sound
 * needs to be heard. The playback tests share a fixture whose source holds a one-second clip; they
 * play, pause or switch the source, tick, and read its time and state. Refusals show up as
 * warnings in a log capture.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneReader.h"
#include "engine/base/LoadError.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneSteps.h"

namespace engine {
namespace {

using nlohmann::json;

using testing_support::kFrame;
using testing_support::loadObjects;
using testing_support::tickFor;

// ---------------------------------------------------------------- audio clips

TEST(AudioClipField, ScenesNameRegisteredClips) {
  Engine engine;
  // Defining the clip registers its name, so it has to happen before the scene that mentions it is
  // loaded. A null clip is valid and leaves the source without one.
  const auto hit = AudioClip::define("TestHit", 0.25f);
  Scene& scene = loadObjects(engine, {{{"name", "Hit"}, {"components", {{{"type", "AudioSource"}, {"clip", "TestHit"}}}}},
                                      {{"name", "Silent"}, {"components", {{{"type", "AudioSource"}, {"clip", nullptr}}}}}});
  EXPECT_EQ(scene.findByPath("Hit")->getComponent<AudioSource>()->clip, hit);
  EXPECT_EQ(scene.findByPath("Silent")->getComponent<AudioSource>()->clip, nullptr);

  try {
    loadObjects(engine, {{{"name", "Bad"}, {"components", {{{"type", "AudioSource"}, {"clip", "NoSuchClip"}}}}}});
    // FAIL() returns from the test without throwing, so the handler below sees only what loading
    // threw.
    FAIL() << "expected a LoadError";
  } catch (const LoadError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("$.objects[0].components[0].clip"), std::string::npos) << message;
    EXPECT_NE(message.find("unknown audio clip \"NoSuchClip\""), std::string::npos) << message;
    EXPECT_NE(message.find("TestHit"), std::string::npos) << "lists the known clips: " << message;
  }
  // A negative length is refused by the constructor itself.
  EXPECT_THROW(AudioClip("Broken", -1), std::invalid_argument);
}

// ---------------------------------------------------------------- audio sources

class AudioPlayback : public testing::Test {
 protected:
  // The source is created without a clip and gets it afterwards, so it does not start by itself
  // and each test begins silent.
  AudioPlayback() : source(SceneObject::create("Speaker").addComponent<AudioSource>()) {
    source.clip = AudioClip::define("TestOneSecond", 1);
  }

  testing_support::LogCapture log;
  Engine engine;
  AudioSource& source;
};

TEST_F(AudioPlayback, PlaysForTheClipLengthNotCountingPauses) {
  source.play();
  tickFor(engine, 0.5f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5f, 1e-4f);
  source.pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  tickFor(engine, 2);
  EXPECT_NEAR(source.time(), 0.5f, 1e-4f) << "paused time does not count";
  source.unPause();
  // 0.5 s before the pause and 0.5 s less one frame after it leave the source a single frame from
  // its end, so the next tick must finish it and rewind to 0.
  tickFor(engine, 0.5f - kFrame);
  EXPECT_TRUE(source.isPlaying());
  engine.tick(kFrame);
  EXPECT_FALSE(source.isPlaying()) << "one second of playing in all";
  EXPECT_EQ(source.time(), 0);
}

TEST_F(AudioPlayback, LoopingMutedAndRestartedSources) {
  source.loop = true;
  source.mute = true;
  source.play();
  // 2.25 s of a one-second clip is two full rounds and a quarter.
  tickFor(engine, 2.25f);
  EXPECT_TRUE(source.isPlaying()) << "muted and looping, it goes on";
  EXPECT_NEAR(source.time(), 0.25f, 1e-4f);
  // Calling play() on a source already playing restarts it at once, with no tick in between.
  source.play();
  EXPECT_EQ(source.time(), 0) << "play() starts from the beginning";
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  source.unPause();
  EXPECT_FALSE(source.isPlaying()) << "only a paused source resumes";
}

TEST_F(AudioPlayback, RefusesToPlayWithoutClipOrWhileInactive) {
  source.sceneObject().setActive(false);
  source.play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "cannot play the audio source on \"Speaker\": it is not active"));
  source.sceneObject().setActive(true);
  source.clip = nullptr;
  source.play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "it has no clip"));
}

// Activation starts the source only when it has a clip and playOnAwake is set. Otherwise it stays
// silent without a warning, unlike an explicit play(), hence the empty log at the end.
TEST_F(AudioPlayback, ActivationPlaysOnAwakeAndDeactivationStops) {
  EXPECT_FALSE(source.isPlaying()) << "created without a clip";
  source.sceneObject().setActive(false);
  source.sceneObject().setActive(true);
  EXPECT_TRUE(source.isPlaying());
  source.setEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  source.playOnAwake = false;
  source.setEnabled(true);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(log.lines().empty());
}

// ---------------------------------------------------------------- animator

}  // namespace
}  // namespace engine
