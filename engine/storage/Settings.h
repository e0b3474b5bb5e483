#pragma once
// The persistent store of named 32-bit integers that games keep between runs (level, coins, sound
// switches). Every change is written through to disk at once and atomically, so a process that dies
// loses nothing and an interrupted write leaves the previous file whole. Main thread only.
//
// File: a JSON object of name -> integer, keys sorted, indented. A missing file is an empty store.
// A damaged file (not JSON, not an object, a value that is not a 32-bit integer, nested too deep,
// too large, unreadable) is reported as an error, moved aside to "<file>.damaged" (or ".damaged-2",
// ".damaged-3", ... when taken) and the store starts empty.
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
  // was nothing to write).
  bool save();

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
  bool writeFile();

  std::string path_;
  std::map<std::string, int, std::less<>> values_;
  bool unsaved_ = false;
};

}  // namespace engine
