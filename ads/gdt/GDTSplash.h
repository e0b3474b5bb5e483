#pragma once
// The splash adapter of the Tencent provider: owns the network's splash ad object and shows
// it full-screen in a native container view laid over the game. When it has loaded it asks
// the ad manager for the splash, which shows it at once; when it closes, its container view
// is taken off the screen again. Every listener reaction runs on the main thread, and only
// notices of the current ad object count.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace adnetwork {
class SplashAd;
struct ContainerView;
}  // namespace adnetwork

namespace ads {

class GDTSplash : public engine::Component {
  ZURO_COMPONENT(GDTSplash)

 public:
  // ---- class-wide state ----
  static bool isLoaded;
  static std::string lastError;  // why the latest load failed; empty while it has not
  static std::shared_ptr<adnetwork::ContainerView> container;  // the view of the latest splash shown

  std::shared_ptr<adnetwork::SplashAd> ad;

  void InnerLoad(const std::string& posId);
  void LoadSplash(const std::string& splashPosId);
  void LoadVideoSplash(const std::string& splashVideoPosId);
  // Asks the network to cache a splash for the id; keeps nothing.
  void PreloadSplash(const std::string& splashPosId);
  bool IsReady();
  void ShowSplashAd(bool isDebug);

  static void resetClassState();

 private:
  class Listener;
  bool loadedFlag() const { return isLoaded; }
  const std::string& errorText() const { return lastError; }
  bool containerShown() const { return container != nullptr; }

  static std::uint64_t lastSerial_;
  static std::uint64_t currentAd_;
};

}  // namespace ads
