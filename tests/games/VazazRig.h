#pragma once
// The Vazaz game played headless: a scene file (the shipped one, or a small field written
// by the test) loaded with a build list entry so that reloads work, stored settings in a
// file of the test's own, and a finger that swipes from frame to frame. The log is
// captured from the start.
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {

class CharacterControl_Vazaz;
class GameSettings_Vazaz;

// A small Vazaz scene for the tests: a ground under everything, a block template (tag
// "Score Object", trigger, BlockControl), a wall template on layer 6, the start and end
// blocks, a cube with seven faces, the game with its panels, texts and sounds.
struct VazazField {
  // Level templates by name, listed in Levels in this order.
  std::vector<std::pair<std::string, nlohmann::json>> levels;
  nlohmann::json game = nlohmann::json::object();  // fields of GameSettings_Vazaz, over the fixture's
  nlohmann::json cube = nlohmann::json::object();  // fields of CharacterControl_Vazaz, over the fixture's
  nlohmann::json extraTemplates = nlohmann::json::object();
  nlohmann::json extraObjects = nlohmann::json::array();
  bool ground = true;
  int faces = 7;

  // A level template named `name` whose children are `walls` (instances of "Wall" at these cells).
  void addLevel(const std::string& name, engine::Vector2 scale, engine::Vector3 start, engine::Vector3 end,
                const std::vector<engine::Vector3>& walls = {});
  nlohmann::json scene(const std::string& name) const;
};

class VazazRig {
 public:
  static constexpr float kStep = 1.0f / 60;
  static constexpr const char* kScene = ZURO_SOURCE_DIR "/content/scenes/Vazaz.json";

  // The stored settings file holds `stored` (a JSON object's text; empty for no file).
  explicit VazazRig(const std::string& stored = "");
  ~VazazRig();

  // Loads the scene file as build index 0 under its file name; false (with the error) when refused.
  void load(const std::string& scenePath = kScene);
  // Loads a field written for the test.
  void load(const VazazField& field);

  void run(int frames);
  // Ticks until `done` holds after one; the ticks taken, or -1 once `limit` passed.
  template <class F>
  int runUntil(F done, int limit) {
    for (int ticks = 1; ticks <= limit; ++ticks) {
      engine.tick(kStep);
      if (done()) return ticks;
    }
    return -1;
  }

  // A finger: down at `from`, moved to `to` in the next frame tick, lifted in the one after.
  void drag(engine::Vector2 from, engine::Vector2 to);
  // Down and lifted without moving.
  void tap(engine::Vector2 at);
  // A drag of 300 pixels from the screen's middle: 'R', 'L', 'U' or 'D'; then the slide to its end
  // (or to the end of the game).
  void swipe(char direction);
  void swipes(std::string_view directions);
  // The touches of the coming frame ticks, one list per tick.
  std::deque<std::vector<engine::Touch>> touches;

  // Looked up in the loaded scenes, then among the kept objects; throws when absent.
  engine::SceneObject& find(std::string_view path) const;
  bool exists(std::string_view path) const;
  GameSettings_Vazaz& game() const;
  CharacterControl_Vazaz& cube() const;
  // The index of the one active face, or -1.
  int shownFace() const;
  // The level clone's blocks.
  int builtBlocks() const;

  // Captured lines of one level, in order.
  std::vector<std::string> lines(engine::LogLevel level) const { return log.texts(level); }
  const std::string& settingsPath() const { return settingsPath_; }

  testing_support::LogCapture log;
  engine::Engine engine;

 private:
  class FingerInput;
  std::unique_ptr<FingerInput> input_;
  std::string settingsPath_;
};

}  // namespace Velk::ZURO_KIT
