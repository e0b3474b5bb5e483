#pragma once
// The rewarded video adapter of the Tencent provider: owns the network's rewarded video ad
// object, loads and shows it, and keeps the class-wide state that the notices set. Its
// listener hands every reaction to the main thread, where only notices of the current ad
// object count, and where a show is closed (and reported to the ad manager) at most once.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace adnetwork {
class RewardVideoAd;
}

namespace ads {

class GDTRewardVideo : public engine::Component {
  ZURO_COMPONENT(GDTRewardVideo)

 public:
  // ---- class-wide state ----
  static bool isLoaded;          // the latest load reported loaded
  static std::string lastError;  // why the latest load failed; empty while it has not
  static bool isComplate;  // the video shown last earned its reward or ran to its end
  static std::string pos;  // placement name of the latest show

  bool volumeOn = true;
  std::shared_ptr<adnetwork::RewardVideoAd> rewardVideoAd;

  // `pos` here is the placement id.
  void LoadRewardVideoAd(const std::string& pos);
  bool IsReady();
  // `pos` is the placement name, `adId` the placement id.
  void ShowRewardVideoAd(const std::string& pos, const std::string& adId, bool isDebug);

  // Starts the class-wide state afresh (a new run, a test).
  static void resetClassState();

 private:
  class Listener;
  bool loadedFlag() const { return isLoaded; }
  const std::string& errorText() const { return lastError; }
  bool completeFlag() const { return isComplate; }
  const std::string& posText() const { return pos; }

  static std::uint64_t currentAd_;  // serial of the latest ad object made by a load
  static std::uint64_t openShow_;   // serial of the ad object shown and not closed yet, 0 when none
  std::uint64_t adSerial_ = 0;      // serial of rewardVideoAd
};

}  // namespace ads
