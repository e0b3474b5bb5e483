#pragma once
// An engine with the ad manager set up as a scene would: a root "Ads" carrying the manager and
// a recording analytics provider, with one child per ad network (in EAdsChannel order), each
// carrying a simulated provider. The manager writes its debug lines; the log is captured.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/dev/RecordingAnalytics.h"
#include "ads/dev/SimulatedAdsSDK.h"
#include "ads/SdkManager.h"
#include "engine/runtime/Engine.h"
#include "tests/support/LogCapture.h"

namespace ads {

class AdsRig {
 public:
  AdsRig();

  // The provider of the GDT child, which the manager uses until the ads are opened.
  SimulatedAdsSDK& gdt() const { return *providers[0]; }
  void tick(int count = 1, float step = 1.0f / 60);
  // Ticks with steps of 0.5 s (exact in binary) until game time reaches `seconds`.
  void runUntil(double seconds);
  // Captured lines of one level, in order, without the "why no ad" records.
  std::vector<std::string> lines(engine::LogLevel level) const;
  // The "why no ad" records ("SDK no ad <kind> at <placement>: <reason>"), in order.
  static constexpr std::string_view kWhyNoAd = "SDK no ad ";
  std::vector<std::string> whyNoAdLines() const;
  void clearRecords();

  testing_support::LogCapture log;
  std::unique_ptr<engine::Engine> engine;
  engine::SceneObject* root = nullptr;
  SdkManager* manager = nullptr;
  RecordingAnalytics* analytics = nullptr;
  std::vector<SimulatedAdsSDK*> providers;  // index = EAdsChannel
};

}  // namespace ads
