/*
 * Keeps named integers in memory and mirrors them in a JSON file. Construction follows symbolic
 * links to the real file, clears leftover temporary files and loads the values; a damaged file is
 * moved aside, and an unreadable one sets readOnly_ so that it is not replaced. Each change sets
 * unsaved_ and calls save(), which clears the flag only after a full write, so a failed write is
 * tried again at the next change. writeFile() fills a temporary file and renames it over the old
 * one, leaving either the old or the new content under the name.
 */
#include "engine/storage/Settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// A store of a few named integers is tiny; anything far larger is not ours and is not read into memory.
constexpr std::size_t kMaxFileBytes = 1 << 20;
// A valid store is a single object of integers, so this only cuts short input that parseValues()
// would refuse anyway.
constexpr int kMaxDepth = 64;

std::string errnoText(int error) { return std::generic_category().message(error); }

// Escaped and quoted, so names made of odd bytes still print as one readable line.
std::string quoted(const std::string& name) { return Json(name).dump(-1, ' ', false, Json::error_handler_t::replace); }

// Failed: the file could not be read; Read with a problem: it was read and is not a store.
enum class ReadResult { Missing, Read, Failed };

// Appends to `text` and sets `problem`; callers pass both in empty.
ReadResult readSmallFile(const std::string& path, std::string& text, std::string& problem) {
  // O_NONBLOCK so that a pipe put in the file's place cannot stall start-up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // ENOTDIR means that something on the way is not a folder, so the file cannot exist either.
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    problem = "unreadable: " + errnoText(errno);
    return ReadResult::Failed;
  }
  struct stat info {};
  ReadResult result = ReadResult::Read;
  if (::fstat(fd, &info) != 0) {
    problem = "unreadable: " + errnoText(errno);
    result = ReadResult::Failed;
  } else if (!S_ISREG(info.st_mode)) {
    // Counts as Failed and not as a damaged store, so load() leaves a folder or a device where it
    // is.
    problem = "not a regular file";
    result = ReadResult::Failed;
  } else {
    char buffer[65536];
    for (;;) {
      const ssize_t count = ::read(fd, buffer, sizeof buffer);
      // A signal interrupted the read before any data came; it is simply repeated.
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) {
        problem = "unreadable: " + errnoText(errno);
        result = ReadResult::Failed;
        break;
      }
      if (count == 0) break;
      text.append(buffer, static_cast<std::size_t>(count));
      // Checked on the bytes read and not on the reported size, so a file that grows meanwhile is
      // caught too. At most one buffer beyond the limit is held. The result stays Read, which
      // makes load() treat the file as damaged.
      if (text.size() > kMaxFileBytes) {
        problem = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        break;
      }
    }
  }
  ::close(fd);
  return result;
}

// Fills values from the file text; returns the problem, empty when the text is a valid store.
std::string parseValues(const std::string& text, std::map<std::string, int, std::less<>>& values) {
  // The exception leaves the parser and is caught below, where its text becomes the problem.
  const Json::parser_callback_t depthGuard = [](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDepth) throw std::runtime_error("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return true;
  };
  // The JSON reader takes a NUL byte for the end of the text and would ignore whatever follows it.
  if (text.find('\0') != std::string::npos) return "contains a NUL byte";
  Json root;
  try {
    // An empty text is not valid JSON, so an empty file is reported as a problem too.
    root = Json::parse(text, depthGuard);
  } catch (const std::exception& e) {
    return e.what();
  }
  if (!root.is_object()) return std::string("expected a JSON object, found ") + root.type_name();
  // Names before the faulty one are already in `values` when a problem is returned, so callers
  // fill a local map and drop it on failure.
  for (const auto& [name, value] : root.items()) {
    if (!value.is_number_integer()) return "the value of " + quoted(name) + " is not an integer";
    // Unsigned numbers are tested as unsigned: read as int64_t, 18446744073709551615 would become
    // -1 and pass.
    const bool inRange = value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT32_MAX
                                                    : value.get<std::int64_t>() >= INT32_MIN &&
                                                          value.get<std::int64_t>() <= INT32_MAX;
    if (!inRange) return "the value of " + quoted(name) + " is outside the 32-bit integer range";
    values.emplace(name, value.get<int>());
  }
  return {};
}

// dump() throws a type_error on invalid UTF-8. writeFile() dumps all names the same way, so a bad
// name must be kept out of values_ or every save would throw.
bool isValidUtf8(std::string_view text) {
  try {
    (void)Json(std::string(text)).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

bool nameTaken(const std::string& path) {
  struct stat info {};
  // lstat() does not follow links, so a dangling link counts as taken and a rename will not
  // replace it.
  return ::lstat(path.c_str(), &info) == 0;
}

// The file a path names once symbolic links are followed (a dangling link names its target,
// which the first write creates).
std::string followLinks(const std::string& path) {
  namespace fs = std::filesystem;
  // The rename in writeFile() would replace a link by a plain file, so the link's target is worked
  // out first. A relative target counts from the link's own folder: "/a/s.json" linking to
  // "b/s.json" gives "/a/b/s.json". The 40 hops bound a chain of links that leads back to itself.
  fs::path p(path);
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(p, error))) break;
    const fs::path target = fs::read_symlink(p, error);
    if (error) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p.string();
}

// "<file>.tmp-<pid>-XXXXXX": the process id tells a temporary file of a write in progress
// from one that a killed process left behind.
std::string temporaryPrefix(const std::string& target) { return target + ".tmp-"; }

bool leftByAGoneProcess(std::string_view suffix) {
  const std::size_t dash = suffix.find('-');
  if (dash == std::string_view::npos) return true;  // not named by a write of ours
  pid_t pid = 0;
  // For "1234-abcdef" the number is 1234. It must fill everything up to the dash; "12x-abcdef"
  // stops early and counts as left behind. Signal 0 only asks whether the process exists: ESRCH
  // means it is gone, while any other error keeps the file.
  const auto [end, error] = std::from_chars(suffix.data(), suffix.data() + dash, pid);
  if (error != std::errc() || end != suffix.data() + dash || pid <= 0) return true;
  // This process writes synchronously, so none of its own writes is under way now.
  return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

// An empty HOME counts as unset; the user's password entry comes next, and the working folder
// last.
std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

}  // namespace

// Writes and renames use target_, while messages show the path as it was given.
Settings::Settings(std::string filePath) : path_(std::move(filePath)), target_(followLinks(path_)) {
  removeStaleTemporaries();
  load();
}

int Settings::getInt(std::string_view name, int defaultValue) const {
  const auto found = values_.find(name);
  return found == values_.end() ? defaultValue : found->second;
}

bool Settings::hasKey(std::string_view name) const { return values_.find(name) != values_.end(); }

void Settings::setInt(std::string_view name, int value) {
  if (!isValidUtf8(name)) {
    Log::error("settings " + path_ + ": a setting name must be valid UTF-8; " + quoted(std::string(name)) +
               " was not stored");
    return;
  }
  const auto found = values_.find(name);
  if (found == values_.end()) {
    // Only a real change sets unsaved_, so storing the same value again does not rewrite the file.
    values_.emplace(std::string(name), value);
    unsaved_ = true;
  } else if (found->second != value) {
    found->second = value;
    unsaved_ = true;
  }
  // Called even when nothing changed, which gives an earlier failed write another try. If it fails
  // again, the value still holds in memory.
  save();
}

void Settings::deleteKey(std::string_view name) {
  const auto found = values_.find(name);
  if (found != values_.end()) {
    values_.erase(found);
    unsaved_ = true;
  }
  save();
}

void Settings::deleteAll() {
  if (!values_.empty()) {
    values_.clear();
    unsaved_ = true;
  }
  save();
}

// True if the file is up to date, including when nothing was pending. In read-only mode a pending
// change gives false and stays pending.
bool Settings::save() {
  if (!unsaved_) return true;
  if (readOnly_ || !writeFile()) return false;
  unsaved_ = false;
  return true;
}

const std::string& Settings::path() const { return path_; }

// Replaces the whole store and does not merge. True means the values were taken over in memory; a
// failed save shows only in the log and in unsaved_.
bool Settings::copyValuesFrom(const std::string& otherPath) {
  std::string text;
  std::string problem;
  std::map<std::string, int, std::less<>> copied;
  switch (readSmallFile(otherPath, text, problem)) {
    // A missing file is an error here, whereas load() takes it for a first start.
    case ReadResult::Missing: problem = "no such file"; break;
    case ReadResult::Failed: break;
    case ReadResult::Read:
      if (problem.empty()) problem = parseValues(text, copied);
      break;
  }
  if (!problem.empty()) {
    Log::error("cannot copy the settings of " + otherPath + ": " + problem);
    return false;
  }
  if (copied != values_) {
    values_ = std::move(copied);
    unsaved_ = true;
  }
  save();
  return true;
}

std::string Settings::defaultPath() {
  // The XDG rules ignore a relative XDG_DATA_HOME.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // An empty variable fails the slash test as well. With HOME=/home/u and no XDG_DATA_HOME the
  // base is "/home/u/.local/share".
  const std::string base = dataHome && dataHome[0] == '/' ? dataHome : homeFolder() + "/.local/share";
  return base + "/zuro/settings.json";
}

void Settings::load() {
  std::string text;
  std::string problem;
  switch (readSmallFile(path_, text, problem)) {
    case ReadResult::Missing: return;
    case ReadResult::Failed:
      // Needed because replacing a file by rename takes rights on the folder, not on the file: a
      // later save could otherwise wipe out settings that merely could not be read.
      readOnly_ = true;
      Log::error("settings file " + path_ + " cannot be read (" + problem +
                 "); it is left as it is, and this run keeps changes in memory only");
      return;
    case ReadResult::Read: break;
  }
  std::map<std::string, int, std::less<>> loaded;
  if (problem.empty()) problem = parseValues(text, loaded);
  if (!problem.empty()) {
    moveAside(problem);
    return;
  }
  values_ = std::move(loaded);
}

void Settings::moveAside(const std::string& problem) {
  std::string aside = target_ + ".damaged";
  // Earlier damaged files are kept: the names tried are ".damaged", ".damaged-2", ".damaged-3" and
  // so on, until one is free.
  for (int n = 2; nameTaken(aside); ++n) aside = target_ + ".damaged-" + std::to_string(n);
  const std::string damaged = "settings file " + path_ + " is damaged (" + problem + ")";
  if (std::rename(target_.c_str(), aside.c_str()) != 0) {
    Log::error(damaged + " and cannot be moved aside to " + aside + ": " + errnoText(errno) +
               "; starting with empty settings, the next change replaces it");
    return;
  }
  Log::error(damaged + "; moved aside to " + aside + ", starting with empty settings");
}

void Settings::removeStaleTemporaries() const {
  namespace fs = std::filesystem;
  const fs::path target(target_);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string prefix = temporaryPrefix(target.filename().string());
  std::error_code error;
  // A folder that does not exist yet sets the error code, and the loop ends without a message.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || !it->is_regular_file(error)) continue;
    if (leftByAGoneProcess(std::string_view(name).substr(prefix.size()))) ::unlink(it->path().c_str());
  }
}

bool Settings::writeFile() {
  const auto fail = [this](const std::string& step, const std::string& reason) {
    Log::error("cannot save settings to " + path_ + ": " + step + ": " + reason);
    return false;
  };
  // values_ is sorted by name, so the same settings give the same text.
  const std::string text = Json(values_).dump(2) + "\n";

  const std::filesystem::path target(target_);
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  std::error_code folderError;
  std::filesystem::create_directories(folder, folderError);
  if (folderError) return fail("create folder " + folder, folderError.message());

  // The temporary file sits in the same folder, so the rename below replaces the old file atomically.
  std::string temporary = temporaryPrefix(target_) + std::to_string(::getpid()) + "-XXXXXX";
  // Replaces the X's inside the string itself, so `temporary` holds the real file name from here
  // on.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return fail("create temporary file", errnoText(errno));
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    // Kept first, because close() and unlink() may change errno.
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return fail("open temporary file", errnoText(error));
  }
  // fflush() empties the program's buffer and fsync() brings the data to disk. Both must succeed
  // before the rename, or a crash could leave the name on an incomplete file.
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
                       ::fsync(::fileno(file)) == 0;
  const int writeError = errno;
  // Closes the stream even after a failed write, to free it. If the write succeeded, the failure
  // is fclose()'s own and errno is current; otherwise the value kept above tells the cause.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    const int error = written ? errno : writeError;
    ::unlink(temporary.c_str());
    return fail("write " + temporary, errnoText(error));
  }
  if (std::rename(temporary.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return fail("replace the file", errnoText(error));
  }
  // Make the rename itself durable.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place here, but false keeps unsaved_ set, so the next save() writes
  // and syncs again.
  if (folderFd < 0) return fail("open folder " + folder, errnoText(errno));
  const bool synced = ::fsync(folderFd) == 0;
  const int syncError = errno;
  ::close(folderFd);
  if (!synced) return fail("sync folder " + folder, errnoText(syncError));
  return true;
}

}  // namespace engine
