#pragma once
// The analytics provider that receives the ad manager's events. The base logs the start call
// and ignores the rest; a provider that forwards to an analytics service keeps event ids and
// values exactly as it is given them.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Component.h"

namespace ads {

// Attributes of an analytics event, name to value.
using Attributes = std::map<std::string, std::string>;

class GameAnalyticsBase : public engine::Component {
  ZURO_COMPONENT(GameAnalyticsBase)

 public:
  // Abstract: only a service's own provider is placed in a scene.
  ~GameAnalyticsBase() override = 0;

  // Writes the info line "<umengAppKey>, <channelMark>".
  virtual void StartWithAppKeyAndChannelId(const std::string& umengAppKey, const std::string& channelMark);
  virtual void SetLogEnabled(bool enableLog);
  virtual void Event(const std::string& eventId);
  virtual void Event(const std::string& eventId, const std::string& value);
  virtual void Event(const std::string& eventId, const Attributes& attributes, std::int32_t value);
  virtual void Event(const std::string& eventId, const Attributes& attributes);
  virtual void PageBegin(const std::string& pageName);
  virtual void PageEnd(const std::string& pageName);
};

}  // namespace ads
