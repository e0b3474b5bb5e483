/*
 * Runs the Settings store against real files in a temporary folder and checks three things: the
 * values it hands back, the bytes and names it leaves on disk, and the lines it logs. A typical
 * test prepares the folder, opens a store on the path, changes values, then opens a second store
 * on the same path to see what reached the disk. The fixture supplies the folder, the captured log
 * and small file helpers, and its aliases group tests by subject. Later parts feed in damaged,
 * unreadable and half-written files, and the last test covers the default path taken from the
 * environment.
 */
#include "engine/storage/Settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Settings;

namespace {

// A fresh folder per test, with the log captured.
class SettingsFolder : public testing::Test {
 protected:
  // mkdtemp creates the folder and overwrites the X characters in place, so it needs a writable
  // buffer, and the final name can be taken from the pattern only after the call.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zuro-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    file = (folder / "settings.json").string();
  }
  // remove_all deletes symbolic links themselves and does not follow them, so tests may leave
  // links in the folder without endangering what they point to.
  void TearDown() override { fs::remove_all(folder); }

  testing_support::LogCapture log;

  // Binary mode and a std::string keep NUL and line-end bytes exactly as given. The stream closes
  // on return, so the bytes are in the file before a store opens it.
  static void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  // Gives the raw bytes, so layout and key order can be compared too. A file that is empty or
  // cannot be opened gives an empty string.
  static std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // Lists one level only, and a subfolder counts as one name. A set makes comparisons independent
  // of the order in which the directory is read, and comparing the whole set also catches files
  // nobody expected.
  std::set<std::string> folderEntries() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }
  bool loggedError() const {
    for (const engine::LogLine& line : log.lines())
      if (line.level == LogLevel::Error) return true;
    return false;
  }

  fs::path folder;
  // Only a path: SetUp does not create the file, so a test starts with no stored settings unless
  // it writes some.
  std::string file;
};

using SettingsStore = SettingsFolder;
using SettingsFile = SettingsFolder;
using SettingsWriteFailure = SettingsFolder;

TEST_F(SettingsStore, ValuesSurviveIntoANewInstanceWithoutAnExplicitSave) {
  {
    // The inner scope ends this instance before the next one opens the file. The limits of int32
    // and a key set twice show that the full range survives and the last value wins.
    Settings settings(file);
    settings.setInt("CurrentLevel", 3);
    settings.setInt("CurrentCoins", -7);
    settings.setInt("Max", INT32_MAX);
    settings.setInt("Min", INT32_MIN);
    settings.setInt("CurrentLevel", 4);
  }
  Settings reloaded(file);
  EXPECT_EQ(reloaded.getInt("CurrentLevel"), 4);
  EXPECT_EQ(reloaded.getInt("CurrentCoins"), -7);
  EXPECT_EQ(reloaded.getInt("Max"), INT32_MAX);
  EXPECT_EQ(reloaded.getInt("Min"), INT32_MIN);
  EXPECT_TRUE(reloaded.hasKey("CurrentCoins"));
  EXPECT_EQ(reloaded.path(), file);
  EXPECT_FALSE(loggedError());
}

TEST_F(SettingsStore, MissingFileIsAnEmptyStoreWithoutMessagesOrWrites) {
  Settings settings(file);
  EXPECT_EQ(settings.getInt("CurrentLevel"), 0);
  EXPECT_EQ(settings.getInt("CurrentLevel", 1), 1);
  EXPECT_FALSE(settings.hasKey("CurrentLevel"));
  // With nothing changed, save succeeds without creating a file, as the empty folder listing below
  // confirms.
  EXPECT_TRUE(settings.save());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(folderEntries().empty());
}

TEST_F(SettingsStore, ACopyOfAnotherFileReplacesTheValuesAndLeavesThatFileAsItWas) {
  const std::string source = (folder / "level3.json").string();
  // The keys are deliberately unsorted: the store writes "Coins" before "CurrentLevel", so even a
  // rewrite of the source with equal values would change its bytes and fail the comparison at the
  // end.
  const std::string stored = "{\n  \"CurrentLevel\": 3,\n  \"Coins\": 40\n}\n";
  writeText(source, stored);
  {
    Settings settings(file);
    settings.setInt("Old", 1);
    ASSERT_TRUE(settings.copyValuesFrom(source));
    EXPECT_EQ(settings.getInt("CurrentLevel"), 3);
    // A copy replaces the whole set of values and does not merge, so a key missing from the source
    // disappears.
    EXPECT_FALSE(settings.hasKey("Old"));
    settings.setInt("CurrentLevel", 4);
  }
  EXPECT_EQ(Settings(file).getInt("CurrentLevel"), 4) << "written through to its own file";
  EXPECT_EQ(Settings(file).getInt("Coins"), 40);
  EXPECT_EQ(readText(source), stored);
  EXPECT_FALSE(loggedError());

  Settings settings(file);
  // A failed copy returns false and leaves the current values alone, hence the 4 still found
  // below.
  EXPECT_FALSE(settings.copyValuesFrom((folder / "none.json").string()));
  EXPECT_TRUE(log.contains(LogLevel::Error, (folder / "none.json").string() + ": no such file"));
  EXPECT_EQ(settings.getInt("CurrentLevel"), 4);
}

TEST_F(SettingsStore, DeletesAreWrittenThrough) {
  {
    Settings settings(file);
    settings.setInt("MusicControl", 1);
    settings.setInt("SoundControl", 0);
    settings.deleteKey("MusicControl");
    // Deleting a key that was never set is allowed and logs no error.
    settings.deleteKey("NeverSet");
    EXPECT_FALSE(settings.hasKey("MusicControl"));
    EXPECT_EQ(settings.getInt("MusicControl", 5), 5);
  }
  {
    Settings settings(file);
    EXPECT_FALSE(settings.hasKey("MusicControl"));
    EXPECT_TRUE(settings.hasKey("SoundControl"));
    settings.deleteAll();
    EXPECT_FALSE(settings.hasKey("SoundControl"));
  }
  Settings settings(file);
  EXPECT_FALSE(settings.hasKey("SoundControl"));
  EXPECT_FALSE(loggedError());
}

TEST_F(SettingsStore, NameThatIsNotUtf8IsRefusedAndTheRestStillSaves) {
  Settings settings(file);
  // The byte 0xff cannot occur in UTF-8. The name is refused when it is set, so it never enters
  // the store and cannot spoil the later write of "good".
  settings.setInt("bad\xff", 1);
  EXPECT_TRUE(log.contains(LogLevel::Error, "UTF-8"));
  EXPECT_FALSE(settings.hasKey("bad\xff"));
  settings.setInt("good", 2);
  EXPECT_EQ(Settings(file).getInt("good"), 2);
}

TEST_F(SettingsFile, IsASortedIndentedJsonObject) {
  Settings settings(file);
  settings.setInt("b", 3);
  settings.setInt("C", 1);
  settings.setInt("a", -2);
  // Keys are ordered by byte value, not alphabetically or by insertion: "C" (0x43) comes before
  // "a" (0x61). The exact text also fixes the two-space indent and the final newline.
  EXPECT_EQ(readText(file), "{\n  \"C\": 1,\n  \"a\": -2,\n  \"b\": 3\n}\n");
}

TEST_F(SettingsFile, WritesLeaveNoTemporaryFileBehind) {
  Settings settings(file);
  for (int i = 0; i < 5; ++i) settings.setInt("Key" + std::to_string(i), i);
  settings.deleteKey("Key0");
  EXPECT_TRUE(settings.save());
  EXPECT_EQ(folderEntries(), std::set<std::string>{"settings.json"});
}

TEST_F(SettingsFile, MissingFoldersAreCreatedAtTheFirstWrite) {
  const std::string nested = (folder / "a" / "b" / "settings.json").string();
  Settings settings(nested);
  settings.setInt("CurrentLevel", 2);
  EXPECT_EQ(Settings(nested).getInt("CurrentLevel"), 2);
}

TEST_F(SettingsWriteFailure, IsReportedAndKeepsTheValuesForALaterSave) {
  // A regular file where the folder should be: no write can succeed (also when running as root).
  const fs::path blocker = folder / "blocked";
  writeText(blocker.string(), "not a folder");
  const std::string path = (blocker / "settings.json").string();

  Settings settings(path);
  // Opening a store below something that is not a folder is no error yet; the failure is reported
  // by the first write.
  EXPECT_FALSE(loggedError());
  settings.setInt("CurrentCoins", 40);
  EXPECT_TRUE(log.contains(LogLevel::Error, path));
  EXPECT_TRUE(log.contains(LogLevel::Error, std::generic_category().message(ENOTDIR)));
  EXPECT_EQ(settings.getInt("CurrentCoins"), 40);

  // Clearing the log makes the next check prove that save reports the failure itself, rather than
  // finding the line left by setInt.
  log.clear();
  EXPECT_FALSE(settings.save());
  EXPECT_TRUE(log.contains(LogLevel::Error, path));

  // Turning the blocker into a folder makes the same path writable, so save can now store the
  // value that setInt could only keep in memory.
  fs::remove(blocker);
  fs::create_directory(blocker);
  EXPECT_TRUE(settings.save());
  EXPECT_EQ(Settings(path).getInt("CurrentCoins"), 40);
}

struct DamagedCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // characters that GoogleTest accepts there.
  const char* name;
  // A std::string rather than a C string, because one case has a NUL byte in the middle.
  std::string content;
  const char* problem;  // part of the error line that names what is wrong
};
// Tests are listed by this, not by the bytes of the case.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

// Repeats the opening and closing text depth times around the inner text: nested("[", "", "]", 2)
// gives "[[]]".
std::string nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// Joins the fixture with the case parameter, so both tests below run once for each case, each time
// in a fresh folder.
class SettingsDamaged : public SettingsFolder, public testing::WithParamInterface<DamagedCase> {};

TEST_P(SettingsDamaged, IsReportedMovedAsideAndReplacedByAnEmptyStore) {
  const DamagedCase& damaged = GetParam();
  writeText(file, damaged.content);

  // Opening the store is enough to detect the damage, log it and move the file aside; no call on
  // the store is needed.
  Settings settings(file);
  EXPECT_TRUE(log.contains(LogLevel::Error, file + " is damaged"));
  EXPECT_TRUE(log.contains(LogLevel::Error, damaged.problem));
  EXPECT_TRUE(log.contains(LogLevel::Error, file + ".damaged"));
  EXPECT_EQ(readText(file + ".damaged"), damaged.content);
  // The replacement is empty in memory only. The file comes back with the first setInt, so the
  // damaged bytes stay available under the other name.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(settings.hasKey("a"));

  settings.setInt("a", 9);
  EXPECT_EQ(Settings(file).getInt("a"), 9);
}

// The source of a copy (--settings-from) is only read: refused, named, and left where it is.
TEST_P(SettingsDamaged, AsTheSourceOfACopyIsRefusedAndLeftAsItIs) {
  const DamagedCase& damaged = GetParam();
  const std::string source = (folder / "source.json").string();
  writeText(source, damaged.content);
  Settings settings(file);
  settings.setInt("kept", 1);

  EXPECT_FALSE(settings.copyValuesFrom(source));
  EXPECT_TRUE(log.contains(LogLevel::Error, "cannot copy the settings of " + source + ": "));
  EXPECT_TRUE(log.contains(LogLevel::Error, damaged.problem));
  EXPECT_EQ(readText(source), damaged.content);
  // The full listing shows that no ".damaged" file appears beside the source, unlike when a store
  // opens its own damaged file.
  EXPECT_EQ(folderEntries(), (std::set<std::string>{"settings.json", "source.json"}));
  EXPECT_EQ(settings.getInt("kept"), 1) << "the values stay as they were";
}

// Each case names the check that must reject it. NulByte passes its length, 8 + 1 + 8 = 17, since
// a plain literal would end at the NUL. The 32-bit cases lie one beyond each limit. BeyondInt64
// does not fit 64 bits either, so the parser turns it into a floating-point number and it counts
// as no integer. 1e400 exceeds even a double. Huge is valid JSON, 2 MiB of spaces between braces,
// so only its size can refuse it.
INSTANTIATE_TEST_SUITE_P(
    , SettingsDamaged,
    testing::Values(DamagedCase{"BinaryJunk", "\x89PNG\r\n\x1a\n\xff\xfe", "parse error"},
                    DamagedCase{"NulByte", std::string("{\"a\": 1}\0{\"b\": 2}", 17), "NUL byte"},
                    DamagedCase{"Empty", "", "parse error"},
                    DamagedCase{"Truncated", "{\"a\": 1,", "parse error"},
                    DamagedCase{"Array", "[1, 2]", "expected a JSON object, found array"},
                    DamagedCase{"StringValue", "{\"a\": \"1\"}", "\"a\" is not an integer"},
                    DamagedCase{"FractionValue", "{\"a\": 1.5}", "\"a\" is not an integer"},
                    DamagedCase{"NestedValue", "{\"a\": {\"b\": 1}}", "\"a\" is not an integer"},
                    DamagedCase{"AboveInt32", "{\"a\": 2147483648}", "outside the 32-bit"},
                    DamagedCase{"BelowInt32", "{\"a\": -2147483649}", "outside the 32-bit"},
                    DamagedCase{"BeyondInt64", "{\"a\": 99999999999999999999}", "\"a\" is not an integer"},
                    DamagedCase{"NumberOverflow", "{\"a\": 1e400}", "number overflow"},
                    DamagedCase{"DeepArrays", nested("[", "", "]", 100000), "nested deeper than 64"},
                    DamagedCase{"DeepObjects", "{\"a\":" + nested("{\"k\":", "1", "}", 1000) + "}",
                                "nested deeper than 64"},
                    DamagedCase{"Huge", "{" + std::string(2 << 20, ' ') + "}", "larger than"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

using SettingsDamagedInARow = SettingsFolder;

TEST_F(SettingsDamagedInARow, EachGetsItsOwnSuffix) {
  const std::string contents[] = {"first junk", "second junk", "third junk"};
  for (const std::string& junk : contents) {
    writeText(file, junk);
    // Opening moves the junk aside, which frees the path for the next round. The first copy gets
    // no number and the second gets "-2".
    Settings settings(file);
  }
  EXPECT_EQ(readText(file + ".damaged"), "first junk");
  EXPECT_EQ(readText(file + ".damaged-2"), "second junk");
  EXPECT_EQ(readText(file + ".damaged-3"), "third junk");
  EXPECT_FALSE(fs::exists(file));
}

using SettingsUnreadable = SettingsFolder;

// A file that cannot be read is not a damaged one: it stays as it is, and the run neither moves
// it aside nor writes over it (a passing I/O error must not cost the stored progress).
TEST_F(SettingsUnreadable, IsLeftAsItIsAndTheStoreIsReadOnlyForTheRun) {
  struct Case {
    const char* name;
    // Creates, at the store's own path, the thing that cannot be read as a settings file.
    std::function<void(const std::string&)> make;
    const char* problem;
  };
  // A plain open of a pipe without a writer would block, so the Pipe case also shows that opening
  // the store does not hang.
  const Case cases[] = {
      // Reading /proc/self/mem at offset 0 fails with EIO, as a failing disk does.
      {"InputOutputError", [](const std::string& f) { fs::create_symlink("/proc/self/mem", f); },
       "unreadable: Input/output error"},
      {"Folder", [](const std::string& f) { fs::create_directory(f); }, "not a regular file"},
      {"Pipe", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    c.make(file);
    {
      Settings settings(file);
      EXPECT_TRUE(settings.readOnly());
      // Compares the whole log, so a second line or any change of wording fails the test.
      EXPECT_EQ(log.lines(), (std::vector<engine::LogLine>{
                                     {LogLevel::Error, "settings file " + file + " cannot be read (" + c.problem +
                                                           "); it is left as it is, and this run keeps changes in "
                                                           "memory only"}}));
      settings.setInt("CurrentLevel", 5);
      settings.deleteKey("Other");
      EXPECT_EQ(settings.getInt("CurrentLevel"), 5) << "kept in memory";
      EXPECT_FALSE(settings.save());
      EXPECT_EQ(log.lines().size(), 1u) << "reported once";
    }
    EXPECT_EQ(folderEntries(), std::set<std::string>{"settings.json"}) << "nothing moved aside or written beside it";
    // symlink_status looks at the link itself, not at its target, so this holds for the link case
    // as well as for the folder and the pipe.
    EXPECT_TRUE(fs::exists(fs::symlink_status(file)));
    // Frees the path for the next case; for the link, only the link goes.
    fs::remove_all(file);
  }
}

// Temporary files of writes that a killed process never finished, once left for ever.
TEST_F(SettingsFile, TemporaryFilesOfGoneProcessesAreRemovedAtOpen) {
  Settings(file).setInt("CurrentLevel", 1);
  // The parent of the test process serves as a process id that is still running. Temporary names
  // have the form file, ".tmp-", process id, "-", random part.
  const std::string alive = file + ".tmp-" + std::to_string(::getppid()) + "-a1b2c3";
  // The first id is above the highest that Linux hands out, so it belongs to no process, and the
  // second name carries no id at all. Both must go, while the parent's stays.
  for (const std::string& name : {file + ".tmp-999999999-Xy12zz", file + ".tmp-Xy12zz", alive})
    writeText(name, "{\"CurrentLevel\": 2}");
  writeText(folder / "other.json.tmp-999999999-Xy12zz", "not ours");

  Settings settings(file);
  // The leftovers hold 2, so reading 1 shows that none of them was taken for the stored file.
  EXPECT_EQ(settings.getInt("CurrentLevel"), 1);
  EXPECT_EQ(folderEntries(), (std::set<std::string>{"settings.json", fs::path(alive).filename(),
                                                    "other.json.tmp-999999999-Xy12zz"}))
      << "the write of a running process is left alone";
}

TEST_F(SettingsFile, WritesKilledAtRandomLeaveNoTemporaryFileAfterTheNextOpen) {
  int debris = 0;
  // The wait before each kill runs from 1000 to 5000 microseconds in steps of 500 and starts again
  // after nine rounds, so that kills land at different points of a write.
  for (int kill = 0; kill < 40; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log::setConsole(nullptr);
      Settings settings(file);
      // Never ends by itself: the child writes until SIGKILL, which runs no destructors and so
      // leaves a begun write unfinished.
      for (int i = 0;; ++i) settings.setInt("Coins", i);
    }
    ::usleep(static_cast<useconds_t>(1000 + 500 * (kill % 9)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Counted after waitpid, when the child can no longer write, and before the next child opens
    // the store and cleans up. Each comparison adds 0 or 1.
    for (const std::string& name : folderEntries()) debris += name.find(".tmp-") != std::string::npos;  // the next open removes them
  }
  EXPECT_GT(debris, 0) << "no kill landed in a write: the test shows nothing";
  Settings settings(file);
  EXPECT_FALSE(loggedError()) << "every kill left the previous file whole";
  EXPECT_EQ(folderEntries(), std::set<std::string>{"settings.json"});
}

TEST_F(SettingsFile, ASymlinkedFileIsWrittenThroughToItsTarget) {
  fs::create_directory(folder / "real");
  const std::string target = (folder / "real" / "progress.json").string();
  writeText(target, "{\"CurrentLevel\": 3}");
  // A relative target is resolved from the folder holding the link, not from the working
  // directory.
  fs::create_symlink("real/progress.json", file);
  {
    Settings settings(file);
    EXPECT_EQ(settings.getInt("CurrentLevel"), 3);
    settings.setInt("CurrentLevel", 4);
  }
  // Renaming a new file over the link's own path would have replaced the link with a regular file.
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(readText(target), "{\n  \"CurrentLevel\": 4\n}\n");
  EXPECT_EQ(Settings(file).getInt("CurrentLevel"), 4);
  EXPECT_FALSE(loggedError());
}

TEST_F(SettingsFile, ErrorLinesAreValidUtf8WhateverThePathHolds) {
  // Neither byte is valid here: 0xff never is, and 0xc3 must be followed by a continuation byte,
  // which "(" is not.
  const fs::path odd = folder / "bad\xff\xc3(";
  writeText(odd.string(), "a file where a folder should be");
  Settings settings((odd / "settings.json").string());
  settings.setInt("CurrentLevel", 1);
  ASSERT_TRUE(loggedError());
  for (const engine::LogLine& line : log.lines()) {
    // By default dump throws on text that is not UTF-8, which makes it a validity check. The next
    // line expects the bad bytes spelled out as the visible characters \xff\xc3.
    EXPECT_NO_THROW((void)nlohmann::json(line.text).dump()) << "not UTF-8: " << line.text;
    EXPECT_NE(line.text.find("bad\\xff\\xc3("), std::string::npos) << line.text;
  }
}

// Sets or clears an environment variable for one test and restores it afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // Copied before the change, because setenv or unsetenv may invalidate the pointer from getenv.
    // A null value means the variable is cleared.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the string literals used below
  // do.
  const char* name_;
  // Empty means the variable was not set, which differs from being set to an empty string; the
  // destructor then removes it again.
  std::optional<std::string> old_;
};

TEST(SettingsPath, FollowsXdgDataHomeThenHome) {
  ScopedEnvironment home("HOME", "/home/player");
  {
    ScopedEnvironment data("XDG_DATA_HOME", "/data/player");
    EXPECT_EQ(Settings::defaultPath(), "/data/player/zuro/settings.json");
  }
  {
    ScopedEnvironment data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Settings::defaultPath(), "/home/player/.local/share/zuro/settings.json");
  }
  {
    // A relative XDG_DATA_HOME is ignored, and the result is the same as when it is not set.
    ScopedEnvironment data("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(Settings::defaultPath(), "/home/player/.local/share/zuro/settings.json");
  }
}

}  // namespace
