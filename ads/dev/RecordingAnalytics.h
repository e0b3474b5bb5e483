#pragma once
// A stand-in analytics provider for scenes and tests: records every call in a text form (and,
// with logEvents, writes it as an info line "analytics <call>"), so event sequences can be
// compared and seen in headless runs.
#include <string>
#include <vector>

#include "ads/base/GameAnalyticsBase.h"

namespace ads {

class RecordingAnalytics : public GameAnalyticsBase {
  ZURO_COMPONENT(RecordingAnalytics)

 public:
  bool logEvents = false;

  // "Event(Ads, Ads_all_Close)", "Event(Ads_all_Close)", "Event(id, {k: v}, 3)",
  // "PageBegin(name)", "SetLogEnabled(true)", "StartWithAppKeyAndChannelId(key, channel)".
  const std::vector<std::string>& events() const { return events_; }
  void clearEvents() { events_.clear(); }

  void StartWithAppKeyAndChannelId(const std::string& umengAppKey, const std::string& channelMark) override;
  void SetLogEnabled(bool enableLog) override;
  void Event(const std::string& eventId) override;
  void Event(const std::string& eventId, const std::string& value) override;
  void Event(const std::string& eventId, const Attributes& attributes, std::int32_t value) override;
  void Event(const std::string& eventId, const Attributes& attributes) override;
  void PageBegin(const std::string& pageName) override;
  void PageEnd(const std::string& pageName) override;

 private:
  void record(std::string call);

  std::vector<std::string> events_;
};

}  // namespace ads
