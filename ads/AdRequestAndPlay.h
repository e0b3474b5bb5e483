#pragma once
// Fetches the ad network's application and placement ids from the ad configuration service
// before the scene's first frame tick, and hands them to the ad manager's provider through
// SetId. The transfer never blocks a frame: the routine polls it once a frame until it ends.
// An answer that arrives after this component is gone is dropped with the routine (the
// transfer is cancelled); one that finds no manager or provider is dropped with a warning.
#include <cstdint>
#include <functional>
#include <string>

#include "ads/AdData.h"
#include "ads/base/ADdata.h"
#include "engine/core/Component.h"
#include "engine/net/HttpGet.h"

namespace ads {

class AdRequestAndPlay : public engine::Component {
  ZURO_COMPONENT(AdRequestAndPlay)

 public:
  std::int32_t requestId = 4;

  void start() override;
  // Requests the configuration of another media id.
  void RequestAndPlayAd(std::int32_t adId);
  engine::Routine RequestAdData(std::int32_t adId);
  static ADdata ConvertToADdata(const AdData& adData);

  // The service's base URL (scheme, host, optional port); asked for at each request, so that
  // the application can start its own service only when a scene fetches.
  static void setBaseUrlSource(std::function<std::string()> source);
  // The build setting ZURO_AD_CONFIG_URL (empty when not set).
  static std::string buildSettingUrl();
  // The transfer's limits; tests shorten them.
  static engine::HttpLimits limits;

  // "<base>/media/ads?id=<adId>".
  static std::string requestUrl(const std::string& baseUrl, std::int32_t adId);
};

}  // namespace ads
