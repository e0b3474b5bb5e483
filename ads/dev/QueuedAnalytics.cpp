/*
 * Stores analytics events in an SQLite table and passes them on to a text file, the sink, in the
 * same folder. Each event is inserted as a row before its line is written, and the row is marked
 * sent afterwards, so an interruption at any point leaves enough to continue from. Opening the
 * database first delivers what an earlier run left unsent. A failed write sets backlog_, which
 * makes the next event go out through the full unsent list and keeps the sink in id order. SQLite
 * failures on this path are reported through error() instead of being thrown to the caller.
 */
#include "ads/dev/QueuedAnalytics.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/describe/Describe.h"
#include "engine/storage/Settings.h"

namespace ads {

namespace {

constexpr std::size_t kMaxNameLength = 64;

// Writes the attributes in the map's name order: a=1 and b=2 become "{a: 1, b: 2}", and an empty
// map becomes "{}". A text longer than the opening brace means that a separator is due.
std::string listed(const Attributes& attributes) {
  std::string text = "{";
  for (const auto& [name, value] : attributes) text += (text.size() > 1 ? ", " : "") + name + ": " + value;
  return text + "}";
}

// Tabs, line breaks and backslashes are escaped so that each event stays one sink line.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The backslash is doubled so that the escapes stay unambiguous: a tab becomes \t, while a
    // real backslash followed by t becomes \\t.
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

// A statement that is finalized when it goes out of scope.
class Statement {
 public:
  // When preparation fails SQLite leaves the statement null, so throwing here leaks nothing even
  // though the destructor will not run. A Statement must go out of scope before its database is
  // closed, because sqlite3_close refuses while statements are open.
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Copies the text at once, since SQLite's pointer is valid only until the next step or finalize. A
// NULL column reads as empty text.
std::string column(sqlite3_stmt* statement, int index) {
  const unsigned char* text = sqlite3_column_text(statement, index);
  return text ? reinterpret_cast<const char*>(text) : "";
}

void execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // The message belongs to SQLite, so it is copied before being freed.
    const std::string problem = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw std::runtime_error(problem);
  }
}

// The id of the sink's last complete line; 0 when there is none. A line cut short by a crash
// (no line break) did not deliver its event; a line break is appended so the next line starts clean.
std::int64_t lastDeliveredId(const std::string& sinkPath) {
  std::ifstream in(sinkPath, std::ios::binary);
  // Without a sink nothing was delivered; 0 is below every id the table assigns, as those start at
  // 1.
  if (!in) return 0;
  std::int64_t last = 0;
  std::string line;
  bool torn = false;
  while (std::getline(in, line)) {
    if (in.eof()) {
      torn = true;
      break;
    }
    // A line that does not start with a number, such as a blank one, is skipped and the previous
    // id stands.
    try {
      last = std::stoll(line.substr(0, line.find('\t')));
    } catch (const std::exception&) {
    }
  }
  in.close();
  if (torn) std::ofstream(sinkPath, std::ios::binary | std::ios::app) << '\n';
  return last;
}

}  // namespace

ZURO_DEFINE_COMPONENT(QueuedAnalytics)

void QueuedAnalytics::describe(engine::TypeBuilder<QueuedAnalytics>& t) {
  t.base<GameAnalyticsBase>().field("queuePath", &QueuedAnalytics::queuePath);
}

QueuedAnalytics::~QueuedAnalytics() { close(); }

std::string QueuedAnalytics::defaultQueuePath() {
  return (std::filesystem::path(engine::Settings::defaultPath()).parent_path() / "analytics.db").string();
}

// The sink name is fixed, so queues need separate folders: two in one folder would mix their ids
// in the same sink, and those ids decide what counts as delivered.
std::string QueuedAnalytics::sinkPathFor(const std::string& queuePath) {
  return (std::filesystem::path(queuePath).parent_path() / "analytics-sent.txt").string();
}

// The length is counted in bytes, and the explicit ranges admit ASCII only, whatever the locale.
bool QueuedAnalytics::isValidEventName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '_' && c != ':' && c != '.' && c != '-') return false;
  }
  return true;
}

std::vector<QueuedEvent> QueuedAnalytics::lastEvents(const std::string& queuePath, int count) {
  sqlite3* db = nullptr;
  // Read-only access means a missing queue is an error and is not created. SQLite may return a
  // handle even when opening fails, so it is closed in that case too.
  if (sqlite3_open_v2(queuePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    const std::string problem = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error(queuePath + ": " + problem);
  }
  std::vector<QueuedEvent> events;
  try {
    // The inner query picks the newest rows and the outer one restores ascending order: with ids 1
    // to 5 and a count of 2, the result is 4, then 5.
    Statement select(db,
                     "SELECT id, name, payload, sent FROM "
                     "(SELECT * FROM events ORDER BY id DESC LIMIT ?) ORDER BY id");
    sqlite3_bind_int(select.get(), 1, count);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW)
      events.push_back({sqlite3_column_int64(select.get(), 0), column(select.get(), 1), column(select.get(), 2),
                        sqlite3_column_int(select.get(), 3) != 0});
    // The loop also ends on an error; only SQLITE_DONE proves that the list is complete.
    if (step != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
  } catch (const std::runtime_error& e) {
    // The statement was already finalized when the exception left the try block, so the close can
    // succeed.
    sqlite3_close(db);
    throw std::runtime_error(queuePath + ": " + e.what());
  }
  sqlite3_close(db);
  return events;
}

std::string QueuedAnalytics::path() const { return queuePath.empty() ? defaultQueuePath() : queuePath; }

// Opens the queue even if no event ever follows, so leftovers of an earlier run go out now.
void QueuedAnalytics::start() { sendUnsent(); }

void QueuedAnalytics::onDestroy() { close(); }

// Clearing the pointer makes repeated calls harmless, as sqlite3_close ignores null; both
// onDestroy and the destructor come here.
void QueuedAnalytics::close() {
  sqlite3_close(db_);
  db_ = nullptr;
}

bool QueuedAnalytics::open() {
  if (db_) return true;
  // A failed open is not tried again by this object, so the error is reported once and later
  // events are dropped quietly.
  if (openFailed_) return false;
  const std::string file = path();
  try {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      throw std::runtime_error(db_ ? sqlite3_errmsg(db_) : "out of memory");
    // Waits up to a second for a lock held by another connection before a statement fails.
    sqlite3_busy_timeout(db_, 1000);
    {
      Statement journal(db_, "PRAGMA journal_mode=WAL");
      if (sqlite3_step(journal.get()) != SQLITE_ROW || column(journal.get(), 0) != "wal")
        throw std::runtime_error("the WAL journal is not available");
    }
    // A committed event survives a crash of the process; NORMAL spares a disk flush per event.
    execute(db_, "PRAGMA synchronous=NORMAL");
    // AUTOINCREMENT never reuses an id, which the comparison with ids already in the sink depends
    // on.
    execute(db_,
            "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
            "payload TEXT NOT NULL, sent INTEGER NOT NULL DEFAULT 0)");
    // Sent rows stay in the table; this partial index holds only the unsent ones, so finding them
    // stays cheap as the table grows.
    execute(db_, "CREATE INDEX IF NOT EXISTS unsent_events ON events (id) WHERE sent = 0");
  } catch (const std::exception& e) {
    close();
    openFailed_ = true;
    error("cannot open the analytics queue " + file + ": " + e.what() + "; events are not kept");
    return false;
  }
  // db_ is set by now, so this call goes straight to the delivery and does not come back to
  // open().
  sendUnsent();
  return true;
}

// Returns whether the database is open, not whether everything was sent. Without a database it
// calls open(), which runs this method again once the tables exist.
bool QueuedAnalytics::sendUnsent() {
  if (!db_) return open();
  // Cleared before the attempt because deliver() sets it again on a failure.
  backlog_ = false;
  try {
    const std::int64_t delivered = lastDeliveredId(sinkPathFor(path()));
    Statement select(db_, "SELECT id, name, payload FROM events WHERE sent = 0 ORDER BY id");
    // The rows are collected first, since marking them sent while the query still runs would
    // change the set it is walking.
    std::vector<QueuedEvent> unsent;
    while (sqlite3_step(select.get()) == SQLITE_ROW)
      unsent.push_back({sqlite3_column_int64(select.get(), 0), column(select.get(), 1), column(select.get(), 2)});
    // If the sink ends with id 7 and rows 7 and 8 are unsent, 7 is only marked and 8 is written.
    // The first failed delivery ends the loop, so no later event overtakes it.
    for (const QueuedEvent& event : unsent) {
      // Reached the sink before the earlier run ended, but was not marked sent.
      if (event.id <= delivered) markSent(event.id);
      else if (!deliver(event.id, event.name, event.payload)) break;
    }
  } catch (const std::exception& e) {
    error(std::string("cannot read the analytics queue: ") + e.what());
  }
  return true;
}

// An unusual name is warned about once per name but still queued. The event is stored before any
// delivery; if storing fails it is not delivered either.
void QueuedAnalytics::queue(const std::string& name, const std::string& payload) {
  if (!isValidEventName(name) && warnedNames_.insert(name).second)
    warn("event name \"" + name + "\" is not at most " + std::to_string(kMaxNameLength) +
         " letters, digits, '_', ':', '.' or '-'");
  // The first use opens the database and sends older events, so they reach the sink ahead of this
  // one.
  if (!open()) return;
  try {
    Statement insert(db_, "INSERT INTO events (name, payload) VALUES (?, ?)");
    // SQLITE_TRANSIENT makes SQLite copy the text; the length -1 reads it up to its first zero
    // byte.
    sqlite3_bind_text(insert.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 2, payload.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  } catch (const std::exception& e) {
    error("cannot queue the event " + name + ": " + e.what());
    return;
  }
  // After a failed delivery the older unsent events go first, so the sink stays in id order.
  if (backlog_) sendUnsent();
  else deliver(sqlite3_last_insert_rowid(db_), name, payload);
}

bool QueuedAnalytics::deliver(std::int64_t id, const std::string& name, const std::string& payload) {
  const std::string sink = sinkPathFor(path());
  // Event 12 named level_up with value 3 becomes the fields 12, level_up and 3, separated by tabs.
  const std::string line = std::to_string(id) + '\t' + escaped(name) + '\t' + escaped(payload) + '\n';
  // One write of the whole line: a crash leaves the line whole or cut short, never interleaved.
  const int fd = ::open(sink.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  // A partial write counts as a failure too; the next sendUnsent() closes the cut line through
  // lastDeliveredId() and writes the event again.
  const bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // Saved before the close, which may overwrite errno.
  const int problem = errno;
  if (fd >= 0) ::close(fd);
  if (!written) {
    backlog_ = true;
    error("cannot write the analytics sink " + sink + ": " + std::strerror(problem) + "; the event stays queued");
    return false;
  }
  markSent(id);
  return true;
}

// If this fails, the row stays unsent although its line is in the sink. A later sendUnsent()
// recognises it by its id and marks it without writing it twice.
void QueuedAnalytics::markSent(std::int64_t id) {
  try {
    Statement update(db_, "UPDATE events SET sent = 1 WHERE id = ?");
    sqlite3_bind_int64(update.get(), 1, id);
    if (sqlite3_step(update.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  } catch (const std::exception& e) {
    error("cannot mark the event " + std::to_string(id) + " sent: " + e.what());
  }
}

void QueuedAnalytics::Event(const std::string& eventId) { queue(eventId, ""); }

void QueuedAnalytics::Event(const std::string& eventId, const std::string& value) { queue(eventId, value); }

void QueuedAnalytics::Event(const std::string& eventId, const Attributes& attributes, std::int32_t value) {
  // The value follows the closing brace: a=1 with value 5 is stored as "{a: 1}, 5".
  queue(eventId, listed(attributes) + ", " + std::to_string(value));
}

void QueuedAnalytics::Event(const std::string& eventId, const Attributes& attributes) {
  queue(eventId, listed(attributes));
}

}  // namespace ads
