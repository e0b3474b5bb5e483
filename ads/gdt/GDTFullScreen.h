#pragma once
// The full-screen video adapter of the Tencent provider: the network's interstitial object,
// loaded and shown full-screen. Its listener hands every reaction to the main thread, where
// only notices of the current ad object count. It reports nothing to the ad manager.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace adnetwork {
class InterstitialAd;
}

namespace ads {

class GDTFullScreen : public engine::Component {
  ZURO_COMPONENT(GDTFullScreen)

 public:
  // ---- class-wide state ----
  static bool isLoaded;
  static std::string lastError;  // why the latest load failed; empty while it has not
  static bool isComplate;
  static std::string pos;

  std::shared_ptr<adnetwork::InterstitialAd> fullScreenVideoAd;

  void LoadFullScreenVideoAd(const std::string& adID);
  bool IsReady();
  void ShowFullScreenVideoAd(const std::string& pos, bool isDebug);

  static void resetClassState();

 private:
  class Listener;
  bool loadedFlag() const { return isLoaded; }
  const std::string& errorText() const { return lastError; }
  bool completeFlag() const { return isComplate; }
  const std::string& posText() const { return pos; }

  static std::uint64_t currentAd_;
};

}  // namespace ads
