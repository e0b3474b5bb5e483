// The stored settings: a settings file of any bytes opened (read, or found damaged and moved
// aside), read, changed and written back, and the same bytes as the source of a copy.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "fuzz/FuzzTarget.h"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path made = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuro-fuzz-settings-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return made;
}

void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::Log::setConsole(nullptr), true);
  (void)quiet;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder(), ignored)) std::filesystem::remove_all(entry, ignored);
  const std::string path = (folder() / "settings.json").string();
  const std::string source = (folder() / "source.json").string();
  writeBytes(path, data, size);
  writeBytes(source, data, size);
  {
    engine::Settings settings(path);
    const int level = settings.getInt("CurrentLevel", 1);
    settings.setInt("CurrentLevel", level == INT32_MAX ? 0 : level + 1);
    settings.deleteKey("Coins");
    (void)settings.save();
    (void)settings.copyValuesFrom(source);
  }
  engine::Settings reopened(path);
  if (reopened.readOnly()) std::abort();  // a file this store wrote must read back
  return 0;
}
