#pragma once
// An engine with the ad manager and the Tencent provider set up as the start-up scene has them:
// a root "Ads" with the manager and a recording analytics provider, and its GDT child with
// GDTSDK, the four adapters and the simulated network that drives them. The log is captured.
#include <memory>
#include <string>
#include <vector>

#include "ads/SdkManager.h"
#include "ads/dev/RecordingAnalytics.h"
#include "ads/dev/SimulatedAdNetwork.h"
#include "ads/gdt/GDTSDK.h"
#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"
#include "platform/adnetwork/AdNetwork.h"

namespace ads {

class GdtRig {
 public:
  explicit GdtRig(const adnetwork::NetworkSettings& settings = {}, bool debug = false);
  ~GdtRig();

  // Frame ticks of 0.25 s (exact in binary) until game time reaches `seconds`.
  void runUntil(double seconds);
  void tick(int count = 1);
  std::vector<std::string> lines(engine::LogLevel level) const;
  // Captured info lines that contain `text`.
  int count(const std::string& text) const;
  // A configuration with these ids (empty ones left out).
  static ADdata config(const std::string& splash, const std::string& reward, const std::string& fullScreen);

  std::unique_ptr<engine::Engine> engine;
  SdkManager* manager = nullptr;
  RecordingAnalytics* analytics = nullptr;
  GDTSDK* sdk = nullptr;
  SimulatedAdNetwork* network = nullptr;
  std::vector<bool> heard;  // the callbacks of requests made through request()

  // The manager's request for this kind with a callback that writes to `heard`.
  void request(EAdsType kind, EAdsPos pos, bool isForce = false);
};

}  // namespace ads
