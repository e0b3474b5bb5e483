#pragma once
// Sets up our simulated ad network (platform/adnetwork) for a run and drives its clock with
// the game's unscaled time, once a frame, so that its answers arrive at the same frames in
// every run with the same seed. Sits on the ad network's child of the ad manager, beside the
// provider that uses the network. The first one live drives the network; later ones (a
// reloaded start-up scene) leave it alone.
//
// A script's `click` on its object closes the ad on screen, as the player's tap on the ad
// card's close button does.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace ads {

class SimulatedAdNetwork : public engine::Component {
  ZURO_COMPONENT(SimulatedAdNetwork)

 public:
  std::int32_t seed = 1;
  float fillRate = 1;
  float networkFailureRate = 0;
  float renderFailureRate = 0;
  float loadLatency = 0.5f;
  float latencyJitter = 0;
  float videoSeconds = 5;
  float interstitialSeconds = 3;
  float splashSeconds = 3;
  // Faults: every notice later, every notice twice, closing notices later still, loads unanswered.
  float lateNotices = 0;
  bool noticesTwice = false;
  float lateClose = 0;
  bool loadsNeverAnswer = false;

  void awake() override;
  void update() override;
  void onDestroy() override;

  // Closes the ad on screen early (without its reward); a warning when none is shown.
  void Click();

 private:
  bool drives() const;
  std::string shownText() const;
};

}  // namespace ads
