/*
 * Plays a demo scene for 20 simulated seconds and checks that enemies pop, balls burst and bullets
 * spark, with no log line of a level other than Info. The tick loop keeps the peak count of the
 * effect clones, since a count taken at the end would miss clones that had come and gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

// Clones alive now whose root name is `name`.
int countRoots(const engine::Engine& engine, const std::string& name) {
  int count = 0;
  for (const auto& root : engine.activeScene().roots()) count += root->name() == name;
  return count;
}

TEST(ProjectileDemoScene, BulletsBounceAndPopEnemiesAndLobbedBallsBurstWithoutAProblem) {
  for (const char* sound : {"Hit", "Boom", "Step"}) engine::AudioClip::define(sound, 0.5f);
  // Declared before the engine, so messages from its construction and from the scene load are
  // captured too.
  testing_support::LogCapture log;
  engine::Engine engine;
  engine.loadSceneFileNow(ZURO_SOURCE_DIR "/content/scenes/ProjectileDemo.json");
  int pops = 0, bursts = 0, sparks = 0;
  for (int frame = 1; frame <= 20 * 60; ++frame) {
    engine.tick(1.0f / 60);
    pops = std::max(pops, countRoots(engine, "Puff(Clone)"));
    bursts = std::max(bursts, countRoots(engine, "Blast(Clone)"));
    sparks = std::max(sparks, countRoots(engine, "Spark(Clone)"));
  }
  std::vector<std::string> problems;
  for (const engine::LogLine& line : log.lines())
    if (line.level != engine::LogLevel::Info) problems.push_back(line.text);
  // The streamed message is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_GT(pops, 0) << "no enemy was popped";
  EXPECT_GT(bursts, 0) << "no ball burst";
  EXPECT_GT(sparks, 0) << "no bullet stopped at the block";
  // Bullets live at most 8 s: about 3.3 fired a second.
  EXPECT_LE(countRoots(engine, "Bullet NE(Clone)"), 8);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
