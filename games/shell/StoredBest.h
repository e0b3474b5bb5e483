#pragma once
// The best result of a game kept in the stored settings, shared by the game's end panel
// (GameShell) and the menu's card (MenuTitleScreen): the integer "Best.<scene name>",
// a number of points or of seconds survived.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Settings;
}

namespace Velk::ZURO_KIT {

struct StoredBest {
  // How a result reads: "12" for points, "01:15" for seconds.
  enum class Kind : std::int32_t { Points, Seconds };

  static std::string key(std::string_view sceneName);
  static std::optional<std::int32_t> read(const engine::Settings& settings, std::string_view sceneName);
  static std::string format(Kind kind, std::int32_t value);
};

}  // namespace Velk::ZURO_KIT
