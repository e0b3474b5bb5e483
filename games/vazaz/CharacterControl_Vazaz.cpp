/*
 * Moves the Vazaz cube: a swipe is judged when the finger lifts, the whole slide is planned at
 * once by probing cell after cell, and later updates only carry the cube to the planned end. While
 * a slide runs, touches are ignored. Trigger events do the scoring on the way: entering a block
 * reports it to the game settings, leaving it marks it visited, and entering the end block ends
 * the game. The planning rule sees the scene only through a probe interface, so it needs no
 * physics itself.
 */
#include "games/vazaz/CharacterControl_Vazaz.h"

#include <cmath>
#include <cstddef>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/describe/Describe.h"
#include "engine/reflect/Value.h"
#include "games/vazaz/BlockControl.h"
#include "games/vazaz/GameSettings_Vazaz.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

namespace {

constexpr const char* kBlockTag = "Score Object";
// A slide ends once the cube is this close to its end.
constexpr float kArrival = 0.2f;
// ChangeEmoji picks faces by fixed position: 0 idle, 1 right, 2 left, 3 up, 4 down, 5 won, 6 lost.
constexpr std::size_t kFaces = 7;

std::string describePoint(Vector3 p) {
  return "(" + engine::formatNumber(p.x) + ", " + engine::formatNumber(p.y) + ", " + engine::formatNumber(p.z) + ")";
}

}  // namespace

ZURO_DEFINE_COMPONENT(CharacterControl_Vazaz)

void CharacterControl_Vazaz::describe(engine::TypeBuilder<CharacterControl_Vazaz>& t) {
  using C = CharacterControl_Vazaz;
  t.field("Enable", &C::Enable)
      .field("GameSettingsCS", &C::GameSettingsCS)
      .field("Speed", &C::Speed)
      .field("SwipeSinstivity", &C::SwipeSinstivity)
      .field("EmojiList", &C::EmojiList)
      .field("fp", &C::fp)
      .field("lp", &C::lp)
      .field("_nextPosition", &C::_nextPosition)
      .field("_swipeDistanceX", &C::_swipeDistanceX)
      .field("_swipeDistanceY", &C::_swipeDistanceY)
      .field("_direction", &C::_direction)
      .field("_move", &C::_move)
      .op("GameOver", &C::GameOver)
      .op("ChangeEmoji", &C::ChangeEmoji);
}

// ---------------------------------------------------------------- the slide rule

CharacterControl_Vazaz::CellVerdict CharacterControl_Vazaz::judge(const engine::SceneObject& hit,
                                                                  const BlockControl* block, bool visited) {
  // The layer is tested first, so a stop cell stops the cube on itself whatever tag or block it
  // carries.
  if (hit.layer() == kStopCellLayer) return CellVerdict::StopCell;
  if (hit.compareTag(kBlockTag) && block && !visited) return CellVerdict::Block;
  return CellVerdict::Wall;
}

// Walks from cell to cell until the probe answers Wall or StopCell. A wall is left out of the
// slide and a stop cell is its last cell. From x = 0 with a step of 2, open blocks at 2 and 4 and
// a wall at 6 give end x = 4 and cells = 2; a wall at 2 gives the start point and 0. The loop has
// no other limit, so a probe must answer one of the two at some point.
CharacterControl_Vazaz::SlidePlan CharacterControl_Vazaz::planSlide(Vector3 from, Vector3 step, CellProbe& cells) {
  SlidePlan plan{from, 0};
  for (;;) {
    const Vector3 next = plan.end + step;
    const CellVerdict verdict = cells.look(next);
    if (verdict == CellVerdict::Wall) return plan;
    plan.end = next;
    ++plan.cells;
    if (verdict == CellVerdict::StopCell) {
      cells.enterStopCell(next);
      return plan;
    }
  }
}

Vector3 CharacterControl_Vazaz::probeDirection() const { return (transform().rotation() * Vector3::down()).normalized(); }

// The cells of the running scene, as the cube's downward ray casts meet them.
class CharacterControl_Vazaz::RaycastCells : public CellProbe {
 public:
  // The direction is taken once from the cube's rotation, so all probes of one plan run parallel.
  explicit RaycastCells(const CharacterControl_Vazaz& cube) : cube_(cube), down_(cube.probeDirection()) {}

  CellVerdict look(Vector3 cell) override {
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(cell + Vector3(0, kProbeHeight, 0), down_, hit)) {
      engine::Log::warning("CharacterControl_Vazaz on \"" + cube_.sceneObject().path() + "\": the probe at " +
                           describePoint(cell) + " meets nothing; the cube stops before it");
      // Empty space has to count as a wall: it is what ends the plan at the edge of a level.
      return CellVerdict::Wall;
    }
    // Remembered for enterStopCell, which planSlide calls right after looking at the same cell.
    lastHit_ = hit.collider;
    const engine::SceneObject& object = *hit.sceneObject;
    const auto* block = object.getComponent<BlockControl>();
    if (!block && object.compareTag(kBlockTag))
      engine::Log::warning("CharacterControl_Vazaz on \"" + cube_.sceneObject().path() + "\": \"" + object.path() +
                           "\" is tagged \"Score Object\" but has no BlockControl; it stops the cube like a wall");
    return judge(object, block, block && block->Activated);
  }

  void enterStopCell(Vector3) override {
    // Happens while the slide is planned, before the cube has moved. With its collider off, the
    // stop cell is no longer what a later probe meets there.
    if (engine::Collider* collider = lastHit_.get()) collider->setEnabled(false);
  }

 private:
  const CharacterControl_Vazaz& cube_;
  Vector3 down_;
  engine::Ref<engine::Collider> lastHit_;
};

// ---------------------------------------------------------------- lifecycle

void CharacterControl_Vazaz::start() {
  if (EmojiList.size() < kFaces) {
    engine::Log::error("CharacterControl_Vazaz on \"" + sceneObject().path() + "\": EmojiList holds " +
                       std::to_string(EmojiList.size()) +
                       " faces where 7 are needed (idle, right, left, up, down, won, lost); the cube stays where it is");
    // Kept apart from Enable, so that switching Enable on cannot start a cube that lacks its
    // parts. judgeSwipe relies on this when it uses GameSettingsCS.
    playable_ = false;
  }
  if (!GameSettingsCS) {
    engine::Log::error("CharacterControl_Vazaz on \"" + sceneObject().path() +
                       "\" has no GameSettingsCS; the cube stays where it is");
    playable_ = false;
  }
}

void CharacterControl_Vazaz::update() {
  if (!Enable || !playable_) return;
  // Touches come first, so a swipe that ends in this frame starts to slide in the same frame.
  readTouches();
  slide();
}

// ---------------------------------------------------------------- swipes

void CharacterControl_Vazaz::readTouches() {
  for (const engine::Touch& touch : engine::Engine::current().input().touches()) {
    // Checked for each touch, not once per frame: when one finger's swipe starts a slide, the
    // remaining touches must not plan another.
    if (_move) return;
    const Vector3 at(touch.position, 0);
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        fp = at;
        lp = at;
        // A tap that never moves is no swipe: it must not replay the last one.
        _swipeDistanceX = 0;
        _swipeDistanceY = 0;
        break;
      case engine::TouchPhase::Moved:
        lp = at;
        // Only the lengths are kept here; the direction comes from the angle in judgeSwipe.
        _swipeDistanceX = std::fabs(lp.x - fp.x);
        _swipeDistanceY = std::fabs(lp.y - fp.y);
        break;
      case engine::TouchPhase::Ended:
        judgeSwipe();
        break;
      default:
        break;
    }
  }
}

void CharacterControl_Vazaz::judgeSwipe() {
  // 0 is straight up the screen, 90 right; computed in floats, so that a diagonal is exactly 45.
  const float angle = std::atan2(lp.x - fp.x, lp.y - fp.y) * 180.0f / 3.1415927f;
  // With a SwipeSinstivity of 5 the swipe must be longer than 50 along its main axis. A swipe from
  // (100, 100) to (300, 150) has an angle of about 76 and a width of 200, so it goes right.
  const float threshold = SwipeSinstivity * 10;
  const float cell = GameSettingsCS->BlockScale.value;
  Vector3 step;
  // The comparisons are strict, so an exact diagonal such as 45 or 135 fits no branch and is no
  // swipe. Down needs two tests because the angle jumps from 180 to -180 there.
  if (angle > 45 && angle < 135 && _swipeDistanceX > threshold) {
    _direction = "right";
    // One step is one block wide, so each probe lands on the next cell. Sideways on the screen is
    // x in the world, and up the screen is z.
    step = Vector3(cell, 0, 0);
  } else if ((angle > 135 || angle < -135) && _swipeDistanceY > threshold) {
    _direction = "down";
    step = Vector3(0, 0, -cell);
  } else if (angle < -45 && angle > -135 && _swipeDistanceX > threshold) {
    _direction = "left";
    step = Vector3(-cell, 0, 0);
  } else if (angle > -45 && angle < 45 && _swipeDistanceY > threshold) {
    _direction = "up";
    step = Vector3(0, 0, cell);
  } else {
    return;
  }
  RaycastCells cells(*this);
  const SlidePlan plan = planSlide(transform().position(), step, cells);
  _nextPosition = plan.end;
  // A wall right beside the cube: no slide begins and the idle face stays.
  if (plan.cells == 0) return;
  _move = true;
  // Must follow the choice of _direction, which selects the face for "Moving".
  ChangeEmoji("Moving");
}

void CharacterControl_Vazaz::slide() {
  if (!_move) return;
  const float speed = Speed.value;
  transform().setPosition(Vector3::moveTowards(transform().position(), _nextPosition, speed * engine::Time::deltaTime()));
  // Less than 0.2 from the end the slide counts as done, and the rest is jumped below. Landing
  // exactly on the planned point matters, since the next plan steps on from the cube's position
  // and would carry an offset along.
  if (Vector3::distance(transform().position(), _nextPosition) >= kArrival) return;
  ChangeEmoji("Idle");
  if (GameSettingsCS && GameSettingsCS->CharacterStopped) GameSettingsCS->CharacterStopped->play();
  transform().setPosition(_nextPosition);
  _move = false;
}

// ---------------------------------------------------------------- faces

void CharacterControl_Vazaz::ChangeEmoji(std::string state) {
  // All faces go off first, so at most one is shown afterwards.
  for (const auto& face : EmojiList)
    if (face) face->setActive(false);
  // Any state other than the three below, such as "Idle", shows face 0.
  std::size_t shown = 0;
  if (state == "Moving")
    shown = _direction == "right" ? 1 : _direction == "left" ? 2 : _direction == "up" ? 3 : 4;
  else if (state == "Win")
    shown = 5;
  else if (state == "Lost")
    shown = 6;
  if (shown < EmojiList.size() && EmojiList[shown]) EmojiList[shown]->setActive(true);
}

// ---------------------------------------------------------------- visiting blocks

BlockControl* CharacterControl_Vazaz::blockOf(const engine::Collider& trigger) {
  const engine::SceneObject& object = trigger.sceneObject();
  // Null for anything that is not a tagged block, which both trigger handlers then ignore.
  return object.compareTag(kBlockTag) ? object.getComponent<BlockControl>() : nullptr;
}

void CharacterControl_Vazaz::onTriggerEnter(engine::Collider& other) {
  BlockControl* block = blockOf(other);
  // A visited block is not reported a second time.
  if (!block || block->Activated) return;
  // Without a level (all levels completed, or a broken one) the cube may rest on the end
  // block where the scene put both: that is no game to end.
  if (GameSettingsCS && !GameSettingsCS->builtLevel()) return;
  if (block->isEndBlock) {
    // GameOver clears Enable and so stops slide for good, perhaps short of the planned end; the
    // cube is therefore put on the block here.
    transform().setPosition(block->transform().position());
    // Reported before GameOver, which looks at BlockRemains to tell a win from a loss.
    if (GameSettingsCS) GameSettingsCS->BlockCreated();
    GameOver();
    block->Activate();
  } else if (!block->isStartBlock) {
    // The start block is not reported. Other blocks are reported on entry but marked only on exit,
    // so a block stays unvisited while the cube is on it.
    if (GameSettingsCS) GameSettingsCS->BlockCreated();
  }
}

void CharacterControl_Vazaz::onTriggerExit(engine::Collider& other) {
  // Covers the start block as well, so the cube cannot slide back over it once it has left.
  if (BlockControl* block = blockOf(other)) block->Activate();
}

// ---------------------------------------------------------------- the end

void CharacterControl_Vazaz::GameOver() {
  // Cleared before anything else, so even without GameSettingsCS the cube takes no more swipes.
  Enable = false;
  if (!GameSettingsCS) return;
  // No blocks left is a win; a single one left over when the end block is entered makes it a loss.
  if (GameSettingsCS->BlockRemains <= 0) {
    ChangeEmoji("Win");
    startRoutine(GameSettingsCS->GameOverState(true));
  } else {
    startRoutine(GameSettingsCS->GameOverState(false));
    ChangeEmoji("Lost");
  }
}

}  // namespace Velk::ZURO_KIT
