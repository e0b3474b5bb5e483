/*
 * Gives analytics providers a base whose event and page calls are silently discarded; only the
 * start call leaves a trace, one info line in the log.
 */
#include "ads/base/GameAnalyticsBase.h"

#include "engine/base/Log.h"
#include "engine/describe/Describe.h"

namespace ads {

ZURO_DEFINE_COMPONENT(GameAnalyticsBase)

void GameAnalyticsBase::describe(engine::TypeBuilder<GameAnalyticsBase>&) {}

// Pure virtual in the header, yet defined here because derived destructors call it.
GameAnalyticsBase::~GameAnalyticsBase() {}

// An override that does not call this version loses the log line.
void GameAnalyticsBase::StartWithAppKeyAndChannelId(const std::string& umengAppKey, const std::string& channelMark) {
  engine::Log::info(umengAppKey + ", " + channelMark);
}

void GameAnalyticsBase::SetLogEnabled(bool) {}
void GameAnalyticsBase::Event(const std::string&) {}
void GameAnalyticsBase::Event(const std::string&, const std::string&) {}
void GameAnalyticsBase::Event(const std::string&, const Attributes&, std::int32_t) {}
void GameAnalyticsBase::Event(const std::string&, const Attributes&) {}
void GameAnalyticsBase::PageBegin(const std::string&) {}
void GameAnalyticsBase::PageEnd(const std::string&) {}

}  // namespace ads
