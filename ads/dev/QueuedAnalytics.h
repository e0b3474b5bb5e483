#pragma once
// An analytics provider that loses no event: each event is first committed to a SQLite queue
// (WAL journal) in the user-data folder, then handed to a local sink (an append-only text file
// beside the queue, one line "<id>\t<name>\t<payload>" per event) and marked sent. At start it
// sends what an earlier run left unsent; the sink's last id tells which of those were already
// delivered before that run ended, so each event reaches the sink exactly once.
// Event names are checked (at most 64 letters, digits, '_', ':', '.', '-'); a bad name is
// warned about once and its events are still queued.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ads/base/GameAnalyticsBase.h"

struct sqlite3;

namespace ads {

// One row of the queue, as `zuro analytics` shows it.
struct QueuedEvent {
  std::int64_t id = 0;
  std::string name;
  std::string payload;
  bool sent = false;
};

class QueuedAnalytics : public GameAnalyticsBase {
  ZURO_COMPONENT(QueuedAnalytics)

 public:
  // The queue file; empty: analytics.db in the folder of the stored settings.
  std::string queuePath;

  ~QueuedAnalytics() override;

  // The queue file used when queuePath is empty.
  static std::string defaultQueuePath();
  // The sink beside a queue file: analytics-sent.txt in the same folder.
  static std::string sinkPathFor(const std::string& queuePath);
  // The last `count` rows of a queue file, oldest first; opened read-only. Throws
  // std::runtime_error when the file cannot be opened or read.
  static std::vector<QueuedEvent> lastEvents(const std::string& queuePath, int count);
  // At most 64 characters, each a letter, digit, '_', ':', '.' or '-'; not empty.
  static bool isValidEventName(const std::string& name);

  void start() override;
  void onDestroy() override;

  // Opens the queue when it is not open yet and sends every unsent event in id order. Called at
  // start; false (after an error line) when the queue cannot be opened.
  bool sendUnsent();

  void Event(const std::string& eventId) override;
  void Event(const std::string& eventId, const std::string& value) override;
  void Event(const std::string& eventId, const Attributes& attributes, std::int32_t value) override;
  void Event(const std::string& eventId, const Attributes& attributes) override;

 private:
  bool open();
  void close();
  void queue(const std::string& name, const std::string& payload);
  // Appends the event's line to the sink and marks its row sent; false when the sink fails.
  bool deliver(std::int64_t id, const std::string& name, const std::string& payload);
  void markSent(std::int64_t id);
  std::string path() const;

  sqlite3* db_ = nullptr;
  bool openFailed_ = false;
  bool backlog_ = false;  // a delivery failed: unsent events wait before newer ones
  std::set<std::string> warnedNames_;
};

}  // namespace ads
