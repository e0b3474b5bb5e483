/*
 * Plays the demo scene for 400 ticks and checks the logged event calls against a frame-by-frame
 * timetable, then the markers left standing: their number, ring, facing and spacing. The log
 * capture is created before the engine so that it also sees what loading writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "kit/spawn/Zuro_Spawn.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::Vector3;
using Strings = std::vector<std::string>;

// "probe OnSpawnCalledEvent (x, y, z) @31" -> "OnSpawnCalledEvent@31".
std::string withoutArguments(const std::string& probeLine) {
  // 6 is the length of "probe ". The first space after it ends the event name and the last space
  // precedes the frame, so arguments containing spaces drop out.
  const std::size_t nameEnd = probeLine.find(' ', 6);
  return probeLine.substr(6, nameEnd - 6) + probeLine.substr(probeLine.rfind(' ') + 1);
}

TEST(SpawnDemoScene, SetsSixteenMarkersOnTheRingFacingTheCentreThenHolds) {
  testing_support::LogCapture log;
  engine::Engine engine;
  engine.loadSceneFileNow(ZURO_SOURCE_DIR "/content/scenes/SpawnDemo.json");
  for (int frame = 1; frame <= 400; ++frame) engine.tick(1.0f / 60);

  Strings probes, problems;
  for (const engine::LogLine& line : log.lines()) {
    if (line.text.rfind("probe ", 0) == 0) probes.push_back(withoutArguments(line.text));
    if (line.level != engine::LogLevel::Info) problems.push_back(line.text);
  }
  // Spawns every 0.25 s from 0.5 s; a rest of 1 s; held checks once 16 stand.
  Strings expected = {"OnCycleStart@1"};
  // 0.5 s is 30 ticks after the start at 1, and 0.25 s is 15 ticks, so the eighth spawn falls at
  // 31 + 105 = 136, the frame of the end.
  for (int i = 0; i < 8; ++i) expected.push_back("OnSpawnCalledEvent@" + std::to_string(31 + 15 * i));
  expected.insert(expected.end(), {"OnCycleEnd@136", "OnCycleStart@196"});
  for (int i = 0; i < 8; ++i) expected.push_back("OnSpawnCalledEvent@" + std::to_string(211 + 15 * i));
  // The rest of 60 ticks leads from 316 to 376. With 16 markers standing, the check at 391 raises
  // a start and no spawn; the next would come at 406.
  expected.insert(expected.end(), {"OnCycleEnd@316", "OnCycleStart@376", "OnCycleStart@391"});
  EXPECT_EQ(probes, expected);
  // The message is evaluated only on failure, when problems has a first entry.
  EXPECT_TRUE(problems.empty()) << problems.front();

  engine::SceneObject* spawned = engine.find("Spawned");
  ASSERT_NE(spawned, nullptr);
  ASSERT_EQ(spawned->children().size(), 16u);
  const Vector3 centre(0, 0.5f, 0);
  for (const auto& marker : spawned->children()) {
    const Vector3 p = marker->transform().position();
    EXPECT_EQ(marker->name(), "Marker(Clone)");
    EXPECT_NEAR(std::hypot(p.x, p.z), 4, 1e-4f);
    EXPECT_NEAR(p.y, 0.5f, 1e-6f);
    EXPECT_NEAR(Vector3::dot(marker->transform().forward(), (centre - p).normalized()), 1, 1e-4f);
    EXPECT_NE(marker->transform().find("Nose"), nullptr);
  }
  // Each marker keeps a circle of radius 0.8 free: no two markers overlap.
  const auto& markers = spawned->children();
  for (std::size_t i = 0; i < markers.size(); ++i)
    for (std::size_t j = i + 1; j < markers.size(); ++j)
      EXPECT_GE(Vector3::distance(markers[i]->transform().position(), markers[j]->transform().position()), 0.8f)
          << "markers " << i << " and " << j;
  const auto* spawner = engine.find("Spawner")->getComponent<Zuro_Spawn>();
  EXPECT_EQ(spawner->TotalSpawnedObjects, 16);
  EXPECT_TRUE(spawner->Enable());
}

}  // namespace
}  // namespace Velk::ZURO_KIT
