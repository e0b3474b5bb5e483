/*
 * Checks when a SceneFileWatcher reports that a scene file was saved. The watcher is given a path
 * and the seconds passed since the last call, and compares the file's write time with the one it
 * remembers. The first look at a path only sets that time. The fixture gives each test a fresh
 * folder and moves write times forward by hand instead of waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/desktop/SceneFileWatcher.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

class SceneFileWatcherTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    folder_ = fs::temp_directory_path() / ("zuro-watch-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    path_ = (folder_ / "Scene.json").string();
    write("{}");
  }
  void TearDown() override { fs::remove_all(folder_); }
  void write(const char* text) { std::ofstream(path_) << text; }
  // A save later than any before it, whatever the file system's clock granularity.
  void save() {
    write("{ }");
    // The shift grows with each save: 1 second for the first, 2 for the second. With a fixed
    // shift, two saves within one clock tick would get the same time and the second would go
    // unseen.
    fs::last_write_time(path_, fs::last_write_time(path_) + std::chrono::seconds(++saves_));
  }

  fs::path folder_;
  std::string path_;
  int saves_ = 0;
};

TEST_F(SceneFileWatcherTest, ASaveIsSeenOnceAtTheNextPoll) {
  SceneFileWatcher watcher;
  EXPECT_FALSE(watcher.changed(path_, 0)) << "the first look only takes the file's time";
  EXPECT_FALSE(watcher.changed(path_, 1)) << "nothing saved";
  save();
  EXPECT_FALSE(watcher.changed(path_, 0.2f)) << "before the next poll";
  // 0.2 seconds were too few for a poll; with these 0.3 the total is 0.5 and the file is looked at
  // again.
  EXPECT_TRUE(watcher.changed(path_, 0.3f));
  EXPECT_FALSE(watcher.changed(path_, 1)) << "the same save again";
  save();
  EXPECT_TRUE(watcher.changed(path_, 1));
}

TEST_F(SceneFileWatcherTest, AFileGoneForAMomentIsNoChangeItsReturnIs) {
  SceneFileWatcher watcher;
  // The result does not matter here; the call makes the watcher remember the file's time.
  watcher.changed(path_, 0);
  fs::remove(path_);
  EXPECT_FALSE(watcher.changed(path_, 1));
  save();
  EXPECT_TRUE(watcher.changed(path_, 1));
}

TEST_F(SceneFileWatcherTest, AnotherSceneIsWatchedAfreshAndNoSceneFileIsNeverAChange) {
  SceneFileWatcher watcher;
  watcher.changed(path_, 0);
  const std::string other = (folder_ / "Other.json").string();
  std::ofstream(other) << "{}";
  EXPECT_FALSE(watcher.changed(other, 1)) << "a newly loaded scene is not a save";
  save();
  EXPECT_FALSE(watcher.changed(other, 1)) << "the old scene's file is no longer watched";
  EXPECT_FALSE(watcher.changed("", 1));
  // The second call covers an empty path that is already the watched one, not just newly given.
  EXPECT_FALSE(watcher.changed("", 1));
}

}  // namespace
}  // namespace desktop
