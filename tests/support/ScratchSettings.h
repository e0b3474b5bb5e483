#pragma once
// Stored settings in a temporary folder of their own, removed when the object goes. Rigs
// that play game scenes hand them to their engine, so that no test reads or writes the
// player's own settings (a game's stored best, its level).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/storage/Settings.h"

namespace testing_support {

class ScratchSettings {
 public:
  ScratchSettings() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuro-test-settings-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder_ = pattern;
  }
  ~ScratchSettings() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ScratchSettings(const ScratchSettings&) = delete;
  ScratchSettings& operator=(const ScratchSettings&) = delete;

  std::unique_ptr<engine::Settings> make() const {
    return std::make_unique<engine::Settings>(folder_ + "/settings.json");
  }

 private:
  std::string folder_;
};

}  // namespace testing_support
