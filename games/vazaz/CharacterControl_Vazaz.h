#pragma once
// The Vazaz cube: reads swipes from the screen touches itself, probes the cells ahead
// with downward ray casts and slides over the unvisited blocks it finds, shows one of
// its seven faces, and reports the blocks it enters and leaves to the game.
//
// The slide rule (which cells let the cube in, where a slide ends) is public and
// static, so that the level solver walks a level by the same rule as the cube.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PositiveFloat.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace Velk::ZURO_KIT {

class BlockControl;
class GameSettings_Vazaz;

class CharacterControl_Vazaz : public engine::Component {
  ZURO_COMPONENT(CharacterControl_Vazaz)

 public:
  // ---- the slide rule ----
  // Objects on this layer may be entered and end the slide: the cube stops inside.
  static constexpr int kStopCellLayer = 10;
  // What the first collider a probe meets means for the cube.
  enum class CellVerdict { Wall, Block, StopCell };
  // `block` is the hit object's BlockControl, if any; `visited` whether it counts as visited.
  // A "Score Object" without BlockControl is a wall.
  static CellVerdict judge(const engine::SceneObject& hit, const BlockControl* block, bool visited);
  // What the cells ahead hold, for planSlide.
  class CellProbe {
   public:
    virtual ~CellProbe() = default;
    // The verdict on the cell whose centre is `cell` (a probe that meets nothing is a wall).
    virtual CellVerdict look(engine::Vector3 cell) = 0;
    // The slide ends inside the stop cell at `cell`: its collider goes off.
    virtual void enterStopCell(engine::Vector3 cell) = 0;
  };
  // Where a swipe along `step` takes the cube from `from`: it enters cell after cell while
  // each is an unvisited block, and stops inside the first stop cell.
  struct SlidePlan {
    engine::Vector3 end;  // `from` when no cell lets the cube in
    int cells = 0;        // cells entered
  };
  static SlidePlan planSlide(engine::Vector3 from, engine::Vector3 step, CellProbe& cells);
  // A cell is probed by a ray from this far above its centre, along the cube's downward axis.
  static constexpr float kProbeHeight = 3;
  engine::Vector3 probeDirection() const;

  // ---- authored values ----
  bool Enable = false;  // input and movement run only while set
  engine::Ref<GameSettings_Vazaz> GameSettingsCS;
  engine::PositiveFloat Speed{1};            // world units per second; zero is refused at load
  float SwipeSinstivity = 0;                 // a swipe must be longer than this times 10 pixels
  std::vector<engine::Ref<engine::SceneObject>> EmojiList;  // 0 idle, 1 right, 2 left, 3 up, 4 down, 5 won, 6 lost

  // ---- run-time state ----
  engine::Vector3 fp;  // screen position where the touch began
  engine::Vector3 lp;  // last screen position of the touch
  engine::Vector3 _nextPosition;  // where the present slide ends
  float _swipeDistanceX = 0;
  float _swipeDistanceY = 0;
  std::string _direction;  // "right", "left", "up" or "down"
  bool _move = false;      // a slide is under way

  // ---- operations ----
  // The end block was entered: input and movement stop, and the game is won or lost.
  void GameOver();
  // Shows one face: "Moving" (by _direction), "Win", "Lost", anything else the idle face.
  void ChangeEmoji(std::string state);

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  class RaycastCells;
  void readTouches();
  // A finished swipe: its direction and step by the sector rule, then the probe.
  void judgeSwipe();
  void slide();
  // The block of a trigger the cube meets, or nullptr for anything else.
  static BlockControl* blockOf(const engine::Collider& trigger);

  bool playable_ = true;  // false when the faces are missing: the cube then stays where it is
};

}  // namespace Velk::ZURO_KIT
