// Scene files, build lists and input scripts are read only from regular files under the size
// cap: a pipe once hung the load, /dev/zero once aborted it on memory.
#include "engine/base/TextFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/JsonDocument.h"
#include "engine/base/LoadError.h"
#include "engine/input/InputScript.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneReader.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

class TextFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zuro-textfile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  // The message of the LoadError each loader throws for `path`.
  static std::vector<std::string> refusals(const std::string& path) {
    std::vector<std::string> messages;
    auto attempt = [&](auto load) {
      try {
        load();
        messages.push_back("loaded");
      } catch (const LoadError& e) {
        messages.push_back(e.what());
      }
    };
    attempt([&] { readTextFile(path); });
    attempt([&] { SceneReader::load(path, -1); });
    attempt([&] { BuildList::load(path); });
    attempt([&] { InputScript::load(path); });
    return messages;
  }

  fs::path folder;
};

TEST_F(TextFile, OnlyRegularFilesAreRead) {
  const std::string pipe = (folder / "scene.json").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // no writer: opening it for reading once waited for ever
  const std::string directory = folder.string();
  for (const std::string& path : {pipe, std::string("/dev/zero"), directory}) {
    for (const std::string& message : refusals(path)) EXPECT_EQ(message, path + ": cannot read file: not a regular file");
  }
}

TEST_F(TextFile, FilesAboveTheCapAreRefusedUnread) {
  const std::string big = (folder / "big.json").string();
  std::ofstream(big) << "{}";
  // Sparse: the size is there without the disk space.
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxTextFileBytes) + 1), 0);
  for (const std::string& message : refusals(big))
    EXPECT_EQ(message, big + ": cannot read file: larger than 64 MiB (the limit)");

  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxTextFileBytes)), 0);
  EXPECT_EQ(readTextFile(big).size(), kMaxTextFileBytes) << "the cap itself is allowed";
}

TEST_F(TextFile, AMissingFileNamesTheSystemsReason) {
  const std::string missing = (folder / "none.json").string();
  for (const std::string& message : refusals(missing))
    EXPECT_EQ(message, missing + ": cannot read file: No such file or directory");
}

}  // namespace
}  // namespace engine
