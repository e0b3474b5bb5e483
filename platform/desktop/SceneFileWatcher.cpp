/*
 * Compares a file's modification time with the last one seen, at most once per poll interval, and
 * starts over when the path changes.
 */
#include "platform/desktop/SceneFileWatcher.h"

#include <system_error>

namespace desktop {

bool SceneFileWatcher::changed(const std::string& path, float seconds) {
  if (path != path_) {
    path_ = path;
    lastModified_ = modified(path);
    sincePoll_ = 0;
    return false;
  }
  sincePoll_ += seconds;
  if (sincePoll_ < kPollSeconds) return false;
  sincePoll_ = 0;
  const std::optional<std::filesystem::file_time_type> now = modified(path);
  // A missing file leaves lastModified_ alone, so its return counts as a change only if the time
  // differs.
  if (!now || now == lastModified_) return false;
  lastModified_ = now;
  return true;
}

std::optional<std::filesystem::file_time_type> SceneFileWatcher::modified(const std::string& path) const {
  if (path.empty()) return std::nullopt;
  std::error_code error;
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  return time;
}

}  // namespace desktop
