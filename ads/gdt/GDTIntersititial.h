#pragma once
// The interstitial adapter of the Tencent provider: two independent interstitial objects,
// the one the provider uses (videoAd) and a second one that nothing uses (noVideoAd), sharing
// the class-wide state. Its listener hands every reaction to the main thread, where only
// notices of a current ad object count. It reports nothing to the ad manager.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace adnetwork {
class InterstitialAd;
}

namespace ads {

class GDTIntersititial : public engine::Component {
  ZURO_COMPONENT(GDTIntersititial)

 public:
  // ---- class-wide state ----
  static bool isLoaded;
  static std::string lastError;  // why the latest load failed; empty while it has not
  static bool isComplate;
  static std::string pos;

  std::shared_ptr<adnetwork::InterstitialAd> noVideoAd;
  std::shared_ptr<adnetwork::InterstitialAd> videoAd;

  void LoadVideoAd(const std::string& posID);
  void ShowVideoAd(const std::string& pos, bool isDebug);
  void LoadNoVideoAd(const std::string& intersititialNoVideoPosId);
  void ShowNoVideoAd(bool isDebug);
  bool IsReady();

  static void resetClassState();

 private:
  class Listener;
  std::shared_ptr<adnetwork::InterstitialAd> load(const std::string& posId, std::uint64_t& serial);
  void show(const std::shared_ptr<adnetwork::InterstitialAd>& ad, bool isDebug);
  bool loadedFlag() const { return isLoaded; }
  const std::string& errorText() const { return lastError; }
  bool completeFlag() const { return isComplate; }
  const std::string& posText() const { return pos; }

  static std::uint64_t lastSerial_;
  static std::uint64_t currentVideoAd_;    // serials of the latest objects of the two kinds
  static std::uint64_t currentNoVideoAd_;
};

}  // namespace ads
