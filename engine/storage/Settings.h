#pragma once
// The persistent store of named 32-bit integers that games keep between runs (level, coins, sound
// switches). Every change is written through to disk at once and atomically, so a process that dies
// loses nothing and an interrupted write leaves the previous file whole. Main thread only.
//
// File: a JSON object of name -> integer, keys sorted, indented. A missing file is an empty store.
// A damaged file, one that was read and is not a store (not JSON, not an object, a value that is
// not a 32-bit integer, nested too deep, too large), is reported as an error, moved aside to
// "<file>.damaged" (or ".damaged-2", ".damaged-3", ... when taken) and the store starts empty.
// A file that cannot be read (an I/O error, no permission, not a regular file) is left as it is:
// one error line, and the store is read-only for the run (changes are kept in memory only), so
// that a passing fault never costs the player the stored progress.
//
// A settings file that is a symbolic link is read and written through it: writes replace its
// target. Temporary files that a killed process left beside the file are removed when it opens.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  explicit Settings(std::string filePath);

  int getInt(std::string_view name, int defaultValue = 0) const;
  bool hasKey(std::string_view name) const;

  // Changes write through at once. A failed write is logged with the path and the system's reason;
  // the values stay in memory and the next change or save() tries again.
  // Names must be valid UTF-8 (JSON keys); any other name is refused with an error line.
  void setInt(std::string_view name, int value);
  void deleteKey(std::string_view name);
  void deleteAll();

  // Writes what is not on disk yet; true when the file holds the values in memory (also when there
  // was nothing to write). A read-only store writes nothing and says false once values changed.
  bool save();
  // The file could not be read at open: nothing is written to it during this run.
  bool readOnly() const { return readOnly_; }

  const std::string& path() const;

  // Replaces every value with those stored in another settings file, which is only read (never
  // moved aside nor written), and writes them through. False, with an error line naming that file,
  // when it is missing, unreadable or damaged; the values are then as they were.
  bool copyValuesFrom(const std::string& otherPath);

  // $XDG_DATA_HOME/zuro/settings.json, else ~/.local/share/zuro/settings.json. The folder is created
  // at the first write.
  static std::string defaultPath();

 private:
  void load();
  void moveAside(const std::string& problem);
  void removeStaleTemporaries() const;
  bool writeFile();

  std::string path_;
  std::string target_;  // path_ with symbolic links followed: what writes replace
  bool readOnly_ = false;
  std::map<std::string, int, std::less<>> values_;
  bool unsaved_ = false;
};

}  // namespace engine
