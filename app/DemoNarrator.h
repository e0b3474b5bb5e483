#pragma once
// Tells a headless run the way a player would see it: one line for each event that matters,
// stamped with the game time, and a one-line summary at the end. After each frame tick it looks
// at the engine: the scenes loaded, a game's round (GameShell) starting, pausing, its score
// changing, the player hit, the round's end with the final score and the stored best. It also
// reads the debug log, which it keeps off the console: the ad provider's calls become ad requests
// and their outcome, warnings and errors are told as they are, other lines are left out.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/runtime/Engine.h"

namespace Velk::ZURO_KIT {
class GameShell;
}

class DemoNarrator {
 public:
  explicit DemoNarrator(std::FILE* out);
  ~DemoNarrator();
  DemoNarrator(const DemoNarrator&) = delete;
  DemoNarrator& operator=(const DemoNarrator&) = delete;

  void afterTick(engine::Engine& engine);
  void finish(engine::Engine& engine, int frames);

 private:
  void say(const std::string& text);
  void followScenes(engine::Engine& engine);
  void followGame(engine::Engine& engine);
  void followLog();
  void followAds();

  std::FILE* out_;
  double time_ = 0;
  std::vector<std::string> scenes_;  // "Name:index" of the scenes loaded after the last tick
  engine::Ref<Velk::ZURO_KIT::GameShell> shell_;  // the round followed, while its scene lives
  std::string game_;
  bool running_ = false, paused_ = false, over_ = false, hit_ = false;
  int score_ = 0;
  std::uint64_t lastAdShown_ = 0;  // the id of the last ad the network showed
  // For the summary.
  std::vector<std::string> played_;
  int hits_ = 0, adRequests_ = 0, adsShown_ = 0, problems_ = 0;
};
