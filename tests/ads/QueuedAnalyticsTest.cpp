// The queued analytics provider: events survive a killed run and reach the sink exactly once,
// bad event names are warned about once and still queued, and the queue keeps a WAL journal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/dev/QueuedAnalytics.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "tests/support/LogCapture.h"

namespace ads {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder and engine. Only the queue path is handed to the
// provider; sinkFile is where the tests expect the sent lines, in the same folder as the queue.
class QueuedAnalyticsTest : public ::testing::Test {
 protected:
  QueuedAnalyticsTest() {
    char pattern[] = "/tmp/zuro-analytics-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a string literal.
    folder = mkdtemp(pattern);
    queueFile = folder + "/data/analytics.db";
    sinkFile = folder + "/data/analytics-sent.txt";
  }
  ~QueuedAnalyticsTest() override { fs::remove_all(folder); }

  // A provider as a new run makes it: the queue opened and the unsent events sent.
  QueuedAnalytics& startRun() {
    // A new run is played by another component on the same files within the same engine. Earlier
    // providers still exist then, so a test should go on with the one returned last.
    auto& analytics = engine::SceneObject::create("Analytics").addComponent<QueuedAnalytics>();
    analytics.queuePath = queueFile;
    EXPECT_TRUE(analytics.sendUnsent());
    return analytics;
  }

  // A missing sink file gives an empty list, the same as an empty one.
  std::vector<std::string> sinkLines() const {
    std::vector<std::string> lines;
    std::ifstream in(sinkFile);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Opens a connection of its own beside the provider's to alter rows behind its back. A failed
  // ASSERT leaves only this helper, not the calling test.
  void execute(const char* sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(queueFile.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  std::string folder, queueFile, sinkFile;
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  testing_support::LogCapture log;
};

// Sink lines are the row id, the name and the value, parted by tabs. An event without a value
// keeps its second tab, and a price follows the attributes, as in "{level: A}, 350".
TEST_F(QueuedAnalyticsTest, EventsReachTheSinkInOrderAndAreMarkedSent) {
  QueuedAnalytics& analytics = startRun();
  analytics.Event("Progress");
  analytics.Event("Progress", "12");
  analytics.Event("Ads", Attributes{{"level", "A"}}, 350);
  analytics.Event("Ads", Attributes{{"k", "v"}});
  EXPECT_EQ(sinkLines(), (std::vector<std::string>{"1\tProgress\t", "2\tProgress\t12", "3\tAds\t{level: A}, 350",
                                                   "4\tAds\t{k: v}"}));
  // lastEvents picks the newest rows but returns them oldest first: of four events, a limit of 2
  // gives ids 3 and 4.
  const std::vector<QueuedEvent> events = QueuedAnalytics::lastEvents(queueFile, 2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].id, 3);
  EXPECT_EQ(events[1].name, "Ads");
  EXPECT_TRUE(events[0].sent && events[1].sent);
}

// The child queues three events while its sink cannot be written (a folder stands in its
// place), so they stay unsent, and is killed; the next run sends them once, the run after none.
TEST_F(QueuedAnalyticsTest, EventsOfAKilledRunAreSentOnceByTheNextRun) {
  fs::create_directories(sinkFile);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QueuedAnalytics& analytics = startRun();
    analytics.Event("Level_Start");
    analytics.Event("Level_End", "3");
    analytics.Event("Ads", Attributes{{"pos", "Revive"}});
    // SIGKILL runs no destructors or exit handlers, so whatever the parent finds in the queue was
    // written by the Event calls themselves. The _exit is a fallback that keeps the child from
    // ever running on into the parent's checks.
    raise(SIGKILL);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Proves that the child got as far as the raise and did not leave some other way.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  // The folder in the sink's place is empty, so a plain remove is enough; the next run can then
  // create the file.
  fs::remove(sinkFile);

  // This loop would also pass on an empty queue; the comparison with the three sink lines below
  // rules that out.
  for (const QueuedEvent& event : QueuedAnalytics::lastEvents(queueFile, 10)) EXPECT_FALSE(event.sent) << event.name;
  startRun();
  const std::vector<std::string> sent{"1\tLevel_Start\t", "2\tLevel_End\t3", "3\tAds\t{pos: Revive}"};
  EXPECT_EQ(sinkLines(), sent);
  // A further run finds the rows marked as sent, so the sink has to stay exactly as it was.
  startRun();
  EXPECT_EQ(sinkLines(), sent);
  for (const QueuedEvent& event : QueuedAnalytics::lastEvents(queueFile, 10)) EXPECT_TRUE(event.sent) << event.name;
}

// A run killed after its line reached the sink but before the row was marked sent; and one
// killed in the middle of writing a line.
TEST_F(QueuedAnalyticsTest, ARunKilledAroundTheSinkWriteNeitherDuplicatesNorLoses) {
  QueuedAnalytics& first = startRun();
  first.Event("One");
  first.Event("Two");
  first.Event("Three");
  execute("UPDATE events SET sent = 0 WHERE id >= 2");
  std::vector<std::string> lines = sinkLines();
  std::ofstream(sinkFile, std::ios::trunc) << lines[0] << '\n' << lines[1] << '\n' << "3\tThr";

  QueuedAnalytics& second = startRun();
  // Event 2 is recognised in the sink and not repeated. The torn "3\tThr" does not count as event
  // 3: it stays as a line of its own, and the full line follows.
  EXPECT_EQ(sinkLines(), (std::vector<std::string>{"1\tOne\t", "2\tTwo\t", "3\tThr", "3\tThree\t"}));
  second.Event("Four");
  EXPECT_EQ(sinkLines().back(), "4\tFour\t");
  for (const QueuedEvent& event : QueuedAnalytics::lastEvents(queueFile, 10)) EXPECT_TRUE(event.sent) << event.name;
}

// The first event fails to reach the sink and stays queued. The second call has to send the older
// one first, or the ids would arrive as 2, 1.
TEST_F(QueuedAnalyticsTest, AFailedSinkWriteKeepsTheOrderOnceTheSinkWorksAgain) {
  QueuedAnalytics& analytics = startRun();
  fs::create_directories(sinkFile);
  analytics.Event("Lost_Not");
  fs::remove(sinkFile);
  analytics.Event("After");
  EXPECT_EQ(sinkLines(), (std::vector<std::string>{"1\tLost_Not\t", "2\tAfter\t"}));
}

TEST_F(QueuedAnalyticsTest, EventNamesAreChecked) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The cases fix the limits: 64 characters pass and 65 do not, and the empty name is refused.
  // Underscore, colon, dot and hyphen are accepted, while space, tab, slash and non-ASCII letters
  // are not.
  const Case cases[] = {{"Ads_all_Close", true}, {"a:b.c-d_9", true},  {std::string(64, 'x'), true},
                        {std::string(65, 'x'), false}, {"", false}, {"two words", false},
                        {"广告", false},        {"tab\there", false}, {"slash/", false}};
  for (const Case& c : cases) EXPECT_EQ(QueuedAnalytics::isValidEventName(c.name), c.valid) << c.name;
}

// Three of the four events have bad names, but only two distinct ones, so two warnings are due.
// The check only warns: four rows are queued and four lines reach the sink.
TEST_F(QueuedAnalyticsTest, ABadNameIsWarnedAboutOnceAndItsEventsAreStillQueued) {
  QueuedAnalytics& analytics = startRun();
  analytics.Event("bad name");
  analytics.Event("bad name", "2");
  analytics.Event("Good");
  analytics.Event("other/bad");
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 2u);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"bad name\""));
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"other/bad\""));
  EXPECT_EQ(QueuedAnalytics::lastEvents(queueFile, 10).size(), 4u);
  EXPECT_EQ(sinkLines().size(), 4u);
}

// WAL mode is stored in the database file itself, so a separate read-only connection can see what
// the provider set.
TEST_F(QueuedAnalyticsTest, TheQueueKeepsAWriteAheadJournal) {
  startRun().Event("Progress");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(queueFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

// A folder at the queue's path makes the open fail. The Event call after the failed sendUnsent
// must neither crash nor add a second error line. Reading a missing queue throws, so it can't be
// mistaken for an empty one.
TEST_F(QueuedAnalyticsTest, AQueueThatCannotBeOpenedIsOneErrorLine) {
  fs::create_directories(queueFile);
  auto& analytics = engine::SceneObject::create("Analytics").addComponent<QueuedAnalytics>();
  analytics.queuePath = queueFile;
  EXPECT_FALSE(analytics.sendUnsent());
  analytics.Event("Progress");
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
  EXPECT_THROW(QueuedAnalytics::lastEvents(folder + "/missing.db", 5), std::runtime_error);
}

}  // namespace
}  // namespace ads
