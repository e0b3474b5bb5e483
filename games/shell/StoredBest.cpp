/*
 * Names, reads and formats a game's best result, with no state of its own.
 */
#include "games/shell/StoredBest.h"

#include <cstdio>

#include "engine/storage/Settings.h"

namespace Velk::ZURO_KIT {

std::string StoredBest::key(std::string_view sceneName) { return "Best." + std::string(sceneName); }

std::optional<std::int32_t> StoredBest::read(const engine::Settings& settings, std::string_view sceneName) {
  const std::string name = key(sceneName);
  // Keeps "no best yet" apart from a real best of 0.
  if (!settings.hasKey(name)) return std::nullopt;
  return settings.getInt(name);
}

std::string StoredBest::format(Kind kind, std::int32_t value) {
  if (kind == Kind::Points) return std::to_string(value);
  char text[32];
  // 75 seconds give 75 / 60 = 1 and 75 % 60 = 15, so "01:15"; hours are not split off, so 6000
  // gives "100:00".
  std::snprintf(text, sizeof text, "%02d:%02d", value / 60, value % 60);
  return text;
}

}  // namespace Velk::ZURO_KIT
