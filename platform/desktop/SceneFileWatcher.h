#pragma once
// Watches the running scene's file for `--watch`: about twice a second it reads the file's
// modification time and says when the file has been saved since it was last looked at. A
// file that is missing for a moment (an editor replacing it) is not a change; its return is.
#include <filesystem>
#include <optional>
#include <string>

namespace desktop {

class SceneFileWatcher {
 public:
  static constexpr float kPollSeconds = 0.5f;

  // `path` is the running scene's file (another path starts watching that file afresh);
  // `seconds` the real time since the last call. True once for each save seen.
  bool changed(const std::string& path, float seconds);

 private:
  std::optional<std::filesystem::file_time_type> modified(const std::string& path) const;

  std::string path_;
  std::optional<std::filesystem::file_time_type> lastModified_;
  float sincePoll_ = 0;
};

}  // namespace desktop
