/*
 * Makes a uniquely named folder with mkdtemp, which replaces the X's in the pattern itself;
 * folder_ stays empty when that fails, and the destructor then removes nothing.
 */
#include "app/TemporarySettings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

TemporarySettings::TemporarySettings() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zuro-settings-XXXXXX").string();
  if (mkdtemp(pattern.data())) folder_ = pattern;
}

TemporarySettings::~TemporarySettings() {
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string TemporarySettings::file() const {
  return folder_.empty() ? std::string("zuro-settings.json") : folder_ + "/settings.json";
}
