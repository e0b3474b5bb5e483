/*
 * Turns each analytics call into one line of text and keeps the lines in call order. The overrides
 * only build their text; record() is the one place that logs and stores it. Starting is the one
 * call also passed on to the base class, while the others end here.
 */
#include "ads/dev/RecordingAnalytics.h"

#include "engine/base/Log.h"
#include "engine/describe/Describe.h"

namespace ads {

namespace {

std::string listed(const Attributes& attributes) {
  std::string text = "{";
  // The text begins as "{", so a length of 1 means no pair is in yet and no separator is due: two
  // pairs give {a: 1, b: 2}, none give {}.
  for (const auto& [name, value] : attributes) text += (text.size() > 1 ? ", " : "") + name + ": " + value;
  return text + "}";
}

}  // namespace

ZURO_DEFINE_COMPONENT(RecordingAnalytics)

void RecordingAnalytics::describe(engine::TypeBuilder<RecordingAnalytics>& t) {
  t.base<GameAnalyticsBase>().field("logEvents", &RecordingAnalytics::logEvents);
}

void RecordingAnalytics::record(std::string call) {
  // Logging has to come first, because the push below moves the string away.
  if (logEvents) engine::Log::info("analytics " + call);
  events_.push_back(std::move(call));
}

void RecordingAnalytics::StartWithAppKeyAndChannelId(const std::string& umengAppKey, const std::string& channelMark) {
  record("StartWithAppKeyAndChannelId(" + umengAppKey + ", " + channelMark + ")");
  // Recorded before the base class runs, so this entry precedes any that the base call might
  // cause.
  GameAnalyticsBase::StartWithAppKeyAndChannelId(umengAppKey, channelMark);
}

void RecordingAnalytics::SetLogEnabled(bool enableLog) {
  record(std::string("SetLogEnabled(") + (enableLog ? "true" : "false") + ")");
}

void RecordingAnalytics::Event(const std::string& eventId) { record("Event(" + eventId + ")"); }

void RecordingAnalytics::Event(const std::string& eventId, const std::string& value) {
  record("Event(" + eventId + ", " + value + ")");
}

void RecordingAnalytics::Event(const std::string& eventId, const Attributes& attributes, std::int32_t value) {
  record("Event(" + eventId + ", " + listed(attributes) + ", " + std::to_string(value) + ")");
}

void RecordingAnalytics::Event(const std::string& eventId, const Attributes& attributes) {
  record("Event(" + eventId + ", " + listed(attributes) + ")");
}

void RecordingAnalytics::PageBegin(const std::string& pageName) { record("PageBegin(" + pageName + ")"); }

void RecordingAnalytics::PageEnd(const std::string& pageName) { record("PageEnd(" + pageName + ")"); }

}  // namespace ads
