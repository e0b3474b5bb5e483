/*
 * Drives the crowd from the first step to a win or a loss. Trigger contacts pick what happens next
 * (a gate, a fight, the end line), update then moves the fight or the end run frame by frame, and
 * the tower grows in a routine beside it. The holder's children are the real crowd;
 * numberOfChilds_ is a copy that UpdateChildNumber has to refresh after figures come or go. That
 * method also detects the lost run, MoveAtEndGame the won one, and runOver_ keeps both from being
 * reported.
 */
#include "games/runner/CharacterControl_Count.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/describe/Describe.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "games/runner/CharChildControl.h"
#include "games/runner/EnemySpotControl.h"
#include "games/runner/GameSettings_Runner.h"
#include "kit/gates/Zuro_Gate.h"
#include "kit/gates/Zuro_Repeat.h"
#include "kit/movement/Zuro_RoadMovement.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

namespace {

// Local height of a formation place and also of the tower's bottom row.
constexpr float kFormationHeight = 0.1f;
constexpr float kFightSpeed = 1.5f;         // units per second toward the group
constexpr float kArrivedDistance = 0.01f;   // a fighting figure this close to the group's place has reached it
constexpr float kRowDelay = 0.08f;          // seconds between tower rows
constexpr float kCameraTurnFactor = 7;      // degrees per unit of CameraOffsetSpeed and second
constexpr float kStepCameraLowering = 2;    // the end view's height over the tower, less this
constexpr int kEnemyGroupLayer = 7;
constexpr int kEndLineLayer = 10;

// A gate's result as a crowd size: truncated toward zero, kept inside the 32-bit range.
std::int32_t crowdSizeOf(float result, std::int32_t present) {
  // NaN has to be caught before the clamp, which would pass it through to a cast with no defined
  // result. Keeping the present size means the gate adds nothing. Otherwise 12.9 gives 12.
  if (std::isnan(result)) return present;
  return static_cast<std::int32_t>(std::clamp(result, -2e9f, 2e9f));
}

}  // namespace

ZURO_DEFINE_COMPONENT(CharacterControl_Count)

void CharacterControl_Count::describe(engine::TypeBuilder<CharacterControl_Count>& t) {
  using C = CharacterControl_Count;
  // RepeatNumTimes needs its minimum of 1 because EndLineTriggered counts down and tests for zero
  // after the decrement: from 0 it would step to -1 and the rows would not widen.
  t.field("MainControl", &C::MainControl)
      .field("ChildPrefab", &C::ChildPrefab)
      .field("ChildHolder", &C::ChildHolder)
      .field("StartAmount", &C::StartAmount)
      .atLeast(1)
      .field("DistanceFactor", &C::DistanceFactor)
      .field("Radius", &C::Radius)
      .field("CurrentChildCount", &C::CurrentChildCount)
      .field("MoveSpeedAtEnd", &C::MoveSpeedAtEnd)
      .field("CameraOffset", &C::CameraOffset)
      .field("CameraRotation", &C::CameraRotation)
      .field("CameraOffsetSpeed", &C::CameraOffsetSpeed)
      .field("MaxChildsAtEndGame", &C::MaxChildsAtEndGame)
      .atLeast(1)
      .field("MaxChildsOnLevel", &C::MaxChildsOnLevel)
      .atLeast(2)
      .field("RepeatNumTimes", &C::RepeatNumTimes)
      .atLeast(1)
      .field("TowerChildOffsetX", &C::TowerChildOffsetX)
      .atLeast(0.1f)
      .field("TowerChildOffsetY", &C::TowerChildOffsetY)
      .atLeast(0.1f)
      .field("TowerBuildSFX", &C::TowerBuildSFX)
      .runtimeField("NumberOfChilds", &C::numberOfChilds)
      .runtimeField("_attack", &C::attacking)
      .runtimeField("_endTrigger", &C::endTrigger)
      .runtimeField("_counterLevels", &C::counterLevels)
      .op("StartMove", &C::StartMove)
      .op("SpawnChilds", &C::SpawnChilds)
      .op("InstantAddStickMan", &C::InstantAddStickMan)
      .op("UpdateChildNumber", &C::UpdateChildNumber)
      .op("UpdateConsitrains", &C::UpdateConsitrains)
      .op("StopAttack", &C::StopAttack)
      .op("MoveAtEndGame", &C::MoveAtEndGame)
      .op("EndLineTriggered", &C::EndLineTriggered);
}

// Figure i stands at distance d * sqrt(i) and angle r * i, so place 0 is the centre and the square
// root keeps the density even as the crowd grows. With d = 0.5, figure 4 stands 1 unit out and
// figure 9 stands 1.5. A negative i has no place, as its root is NaN.
Vector3 CharacterControl_Count::formationPlace(std::int32_t i, float d, float r) {
  const float fi = static_cast<float>(i);
  const float reach = d * std::sqrt(fi);
  return Vector3(reach * std::cos(r * fi), kFormationHeight, reach * std::sin(r * fi));
}

void CharacterControl_Count::start() {
  if (const engine::Camera* camera = engine::Camera::main())
    startCamPos_ = camera->transform().position() - transform().position();
  road_ = getComponent<Zuro_RoadMovement>();
  // The authored limits are saved before the first spawn below, because UpdateConsitrains
  // overwrites the road's limits and derives them from this copy.
  if (road_)
    idleConsetrains_ = road_->RoadConsetrains;
  else
    warn("no Zuro_RoadMovement on the leader; the crowd cannot run");
  if (!ChildHolder) {
    error("no ChildHolder; the crowd has nowhere to stand");
    return;
  }
  if (!ChildPrefab) warn("no ChildPrefab; the crowd cannot grow");
  if (!game()) warn("no MainControl with GameSettings_Runner; coins and the run's end are not reported");
  // Figures already placed under the holder count toward StartAmount: with 3 present and a
  // StartAmount of 10, 7 are added.
  numberOfChilds_ = static_cast<std::int32_t>(ChildHolder->childCount());
  if (numberOfChilds_ < StartAmount) InstantAddStickMan(StartAmount - numberOfChilds_);
}

GameSettings_Runner* CharacterControl_Count::game() const {
  return MainControl ? MainControl->getComponent<GameSettings_Runner>() : nullptr;
}

// Children without a CharChildControl are left out, so an index into this list need not match a
// child index of the holder. The pointers are a snapshot; fetch a new list after figures have come
// or gone.
std::vector<CharChildControl*> CharacterControl_Count::figures() const {
  std::vector<CharChildControl*> found;
  if (!ChildHolder) return found;
  found.reserve(ChildHolder->childCount());
  for (std::size_t i = 0; i < ChildHolder->childCount(); ++i)
    if (auto* figure = ChildHolder->child(i).sceneObject().getComponent<CharChildControl>()) found.push_back(figure);
  return found;
}

// Figures already present are switched to running here, since gameStarted_ reaches a figure only
// when givePlace next hands it a place.
void CharacterControl_Count::StartMove() {
  gameStarted_ = true;
  if (road_) road_->Enable = true;
  for (CharChildControl* figure : figures()) figure->EditAnimation(true);
}

void CharacterControl_Count::givePlace(engine::Transform& figure, std::int32_t i) const {
  if (auto* child = figure.sceneObject().getComponent<CharChildControl>()) {
    const Vector3 place = formationPlace(i, DistanceFactor, Radius);
    child->EditIdlePos(place.x, place.y, place.z, gameStarted_);
  }
}

// Dereferences ChildPrefab without a test, so callers check it first. The figure starts at the
// leader's position, already parented to the holder.
engine::Transform* CharacterControl_Count::cloneFigure() {
  engine::SceneObject* figure = engine::Engine::current().instantiate(*ChildPrefab, transform().position(),
                                                                     engine::Quaternion::identity(), ChildHolder.get());
  return figure ? &figure->transform() : nullptr;
}

// NextNumOfChilds is the size to reach, not the number to add: from 5 figures, a target of 8 makes
// places 5, 6 and 7, and a target of 5 or less makes none. Both operations end by recounting the
// holder.
void CharacterControl_Count::SpawnChilds(const std::string& Opreation, std::int32_t NextNumOfChilds) {
  if (!ChildHolder) return;
  if (Opreation == "Add") {
    if (NextNumOfChilds > kMaxCrowd) {
      warn("a crowd of " + std::to_string(NextNumOfChilds) + " figures is held at " + std::to_string(kMaxCrowd));
      NextNumOfChilds = kMaxCrowd;
    }
    if (ChildPrefab)
      for (std::int32_t i = numberOfChilds_; i < NextNumOfChilds; ++i) {
        engine::Transform* figure = cloneFigure();
        if (!figure) break;  // refused by the clone limits, which said so
        givePlace(*figure, i);
      }
  } else if (Opreation == "FixPos") {
    // Places go by present child order, so after losses the later figures move down and close the
    // gaps.
    for (std::size_t i = 1; i < ChildHolder->childCount(); ++i)
      givePlace(ChildHolder->child(i), static_cast<std::int32_t>(i));
  } else {
    warn("SpawnChilds knows \"Add\" and \"FixPos\", not \"" + Opreation + "\"");
  }
  UpdateChildNumber();
  // UpdateChildNumber leaves the limits alone during a fight, so they are brought up to date here
  // in either case.
  UpdateConsitrains();
}

void CharacterControl_Count::InstantAddStickMan(std::int32_t amount) {
  // Summed in 64 bits so that a huge amount cannot overflow. The cut is one above the limit on
  // purpose, so that SpawnChilds still sees an excess and warns: 1990 + 50 becomes 2001, then
  // 2000.
  const std::int64_t target = std::int64_t{numberOfChilds_} + amount;
  SpawnChilds("Add", static_cast<std::int32_t>(std::min<std::int64_t>(target, kMaxCrowd + 1)));
}

void CharacterControl_Count::UpdateChildNumber() {
  numberOfChilds_ = ChildHolder ? static_cast<std::int32_t>(ChildHolder->childCount()) : 0;
  if (CurrentChildCount) CurrentChildCount->text = std::to_string(numberOfChilds_);
  // Limits wait while a fight is on; StopAttack re-forms the crowd and refreshes them.
  if (numberOfChilds_ > 0 && !attack_) UpdateConsitrains();
  // After the end line an empty holder is the win (MoveAtEndGame); a run ends once.
  if (numberOfChilds_ != 0 || endLineCrossed_ || runOver_) return;
  runOver_ = true;
  // In a fight the road is already stopped and it is the enemy group that must be told to stop;
  // outside one the road itself has to be switched off.
  if (attack_) {
    if (attackPos_)
      if (auto* group = attackPos_->sceneObject().getComponent<EnemySpotControl>()) group->StopAttacking();
  } else if (road_) {
    road_->Enable = false;
  }
  // The -1 is a filler: OnGameOver returns on a loss before it reads the multiplier.
  if (GameSettings_Runner* flow = game()) startRoutine(flow->OnGameOver(false, -1));
}

// Narrows the leader's sideways range so that the outermost places stay on the road. With authored
// limits -4 and 4 and places from -1.5 to 2, the leader may go from -2.5 to 2. Starting from the
// authored limits each time keeps repeated calls from adding up, and the clamps at 0 keep the
// range from turning inside out when the crowd is wider than the road.
void CharacterControl_Count::UpdateConsitrains() {
  const std::vector<CharChildControl*> crowd = figures();
  // Keeps the last limits, and front() below needs at least one figure.
  if (crowd.empty()) return;
  float lowest = crowd.front()->IdleTargetPos.x;
  float highest = lowest;
  for (const CharChildControl* figure : crowd) {
    lowest = std::min(lowest, figure->IdleTargetPos.x);
    highest = std::max(highest, figure->IdleTargetPos.x);
  }
  if (road_)
    road_->RoadConsetrains = engine::Vector2(std::min(idleConsetrains_.x - lowest, 0.0f),
                                             std::max(idleConsetrains_.y - highest, 0.0f));
  if (auto* sphere = getComponent<engine::SphereCollider>()) {
    // The trigger sphere follows the crowd's width: places from -1.5 to 2 give radius 1.75 and
    // centre x 0.25.
    sphere->setRadius((highest - lowest) / 2);
    const Vector3 centre = sphere->center();
    sphere->setCenter(Vector3((highest + lowest) / 2, centre.y, centre.z));
  }
}

void CharacterControl_Count::onTriggerEnter(engine::Collider& other) {
  engine::SceneObject& touched = other.sceneObject();
  if (touched.compareTag("Gate")) {
    Zuro_Gate* gate = touched.parent() ? touched.parent()->getComponent<Zuro_Gate>() : nullptr;
    if (!gate) {
      warn("the gate \"" + touched.path() + "\" has no Zuro_Gate on its parent");
      return;
    }
    // Recounts first, so that the gate reckons with the figures really present and the new ones
    // continue at the next free place.
    SpawnChilds("FixPos", -1);
    const float result = gate->Calculation(touched.name(), static_cast<float>(numberOfChilds_));
    SpawnChilds("Add", crowdSizeOf(result, numberOfChilds_));
  } else if (touched.compareTag("Enemy")) {
    // Objects tagged "Enemy" on another layer, such as the single members on layer 8, start no
    // fight here.
    if (touched.layer() == kEnemyGroupLayer) startFight(touched);
  } else if (touched.compareTag("Score Object")) {
    // The end camera rises with the tower: 6 rows at a spacing of 0.5 give 3 - 2 = 1 unit.
    // MoveAtEndGame glides to this height.
    camOffsetY_ = counterLevels_ * TowerChildOffsetY - kStepCameraLowering;
  } else if (touched.layer() == kEndLineLayer) {
    crossEndLine(touched);
  } else if (touched.compareTag("Currency")) {
    if (GameSettings_Runner* flow = game()) flow->collectCoin(touched);
  }
}

// Stops the run and sets both sides on each other. The fight is handed back through StopAttack,
// which the group calls once it has no members.
void CharacterControl_Count::startFight(engine::SceneObject& group) {
  auto* enemies = group.getComponent<EnemySpotControl>();
  if (!enemies) {
    warn("the enemy group \"" + group.path() + "\" has no EnemySpotControl");
    return;
  }
  attack_ = true;
  // Left over from an earlier fight, this would send the figures after the members at once.
  chasingMembers_ = false;
  attackPos_ = engine::Ref<engine::Transform>(&group.transform());
  enemies->StartAttacking(&sceneObject());
  if (road_) road_->Enable = false;
  const Vector3 at = group.transform().position();
  for (CharChildControl* figure : figures()) figure->transform().lookAt(at);
}

void CharacterControl_Count::crossEndLine(engine::SceneObject& line) {
  if (endLineCrossed_) return;
  // Stays set after the end run is over, unlike endTrigger_, so a second contact cannot start
  // another tower. It also tells UpdateChildNumber that an empty holder is no longer a loss.
  endLineCrossed_ = true;
  endTrigger_ = true;
  startRoutine(EndLineTriggered());
  if (auto* sound = line.getComponent<engine::AudioSource>()) sound->play();
  if (road_) road_->Enable = false;
}

void CharacterControl_Count::update() {
  if (attack_) fight();
  if (endTrigger_) MoveAtEndGame();
}

void CharacterControl_Count::fight() {
  if (!attackPos_) return;
  const Vector3 group = attackPos_->position();
  const float reach = kFightSpeed * engine::Time::deltaTime();
  // Once a figure has reached the group's place while members are left elsewhere (they ran at the
  // leader and the two sides passed each other), the figures go for the nearest members: a fight ends.
  const std::vector<CharChildControl*> crowd = figures();
  // Decided over the whole crowd before anyone moves, so that all figures follow the same rule
  // within a frame. Once set, it holds until the next fight.
  for (const CharChildControl* figure : crowd)
    chasingMembers_ = chasingMembers_ || Vector3::distance(figure->transform().position(), group) < kArrivedDistance;
  for (CharChildControl* figure : crowd) {
    engine::Transform& at = figure->transform();
    const Vector3 from = at.position();
    at.setPosition(Vector3::moveTowards(from, chasingMembers_ ? nearestMember(from) : group, reach));
  }
}

// Needs a live attackPos_, which fight checks. A negative best means nothing measured yet; without
// members the group's own place is returned.
Vector3 CharacterControl_Count::nearestMember(Vector3 from) const {
  Vector3 nearest = attackPos_->position();
  float best = -1;
  for (std::size_t i = 0; i < attackPos_->childCount(); ++i) {
    const Vector3 member = attackPos_->child(i).position();
    const float distance = Vector3::distance(from, member);
    if (best < 0 || distance < best) {
      best = distance;
      nearest = member;
    }
  }
  return nearest;
}

// The order matters: attack_ is cleared and the road switched on before the re-forming, whose
// recount switches the road off again and reports the loss if no figure survived.
void CharacterControl_Count::StopAttack() {
  attack_ = false;
  if (road_) road_->Enable = true;
  for (CharChildControl* figure : figures()) figure->transform().setLocalEulerAngles(Vector3::zero());
  SpawnChilds("FixPos", -1);
}

// Builds the tower from the top down: each new row goes in at the bottom after the earlier ones
// are lifted. With 10 figures, one row per width and a widest row of 3, the rows are 1, 2, 3, 3
// and 3, the last filled up with 2 new clones.
engine::Routine CharacterControl_Count::EndLineTriggered() {
  if (!ChildHolder) co_return;
  engine::Transform& holder = *ChildHolder;
  if (CurrentChildCount)
    if (engine::SceneObject* label = CurrentChildCount->sceneObject().parent()) label->setActive(false);
  // Figures beyond the limit leave at once, so that the counts below are exact.
  for (std::size_t i = holder.childCount(); i-- > static_cast<std::size_t>(std::max(MaxChildsAtEndGame, 0));) {
    // Going from the last child down keeps the remaining indices valid. Detaching takes the figure
    // out of the child count without depending on when destroy takes effect.
    engine::SceneObject& extra = holder.child(i).sceneObject();
    extra.transform().setParent(nullptr);
    engine::Engine::current().destroy(extra);
  }
  numberOfChilds_ = static_cast<std::int32_t>(holder.childCount());
  for (CharChildControl* figure : figures()) figure->PushTowardTower();
  // Fixed for the whole build, so figures lost meanwhile do not change the number of rows.
  const std::int32_t crowd = numberOfChilds_;
  std::int32_t width = 1;
  std::int32_t repeatsLeft = RepeatNumTimes;
  std::int32_t placed = 0;
  while (placed <= crowd) {
    std::vector<engine::Ref<engine::SceneObject>> row;
    // Centres the row on the holder: 3 figures spaced 0.5 apart stand at 0.5, 0 and -0.5.
    float x = TowerChildOffsetX * static_cast<float>(width - 1) * 0.5f;
    co_await engine::waitSeconds(kRowDelay);
    // The holder may have been destroyed during the wait, which would leave the reference above
    // dangling.
    if (!ChildHolder) co_return;
    if (TowerBuildSFX) TowerBuildSFX->play();
    liftRows();
    if (placed + width > crowd && ChildPrefab)
      for (std::int32_t n = placed + width - crowd; n > 0; --n)
        if (engine::Transform* made = cloneFigure())
          if (auto* figure = made->sceneObject().getComponent<CharChildControl>()) figure->PushTowardTower();
    for (std::int32_t j = 0; j < width; ++j) {
      // Figures that left for the steps or died no longer count: only those present are placed.
      const std::size_t index = static_cast<std::size_t>(placed + j);
      if (index < holder.childCount()) {
        engine::Transform& figure = holder.child(index);
        figure.setLocalPosition(Vector3(x, kFormationHeight, 0));
        if (auto* child = figure.sceneObject().getComponent<CharChildControl>()) child->StopMoving(true);
        row.emplace_back(&figure.sceneObject());
      }
      x -= TowerChildOffsetX;
    }
    // Advances by the full width even where figures were absent, so the loop ends whatever happens
    // to the crowd.
    placed += width;
    counterLevels_ += 1;
    towerLevelList_.push_back(std::move(row));
    // With RepeatNumTimes 2 and MaxChildsOnLevel 3 the widths run 1, 1, 2, 2, 3, 3 and then stay
    // at 3.
    if (--repeatsLeft == 0) {
      if (width < MaxChildsOnLevel) ++width;
      repeatsLeft = RepeatNumTimes;
    }
  }
}

// Raises each row by one spacing. Figures whose parent is no longer the holder have left the tower
// and keep their position.
void CharacterControl_Count::liftRows() {
  engine::SceneObject* holder = ChildHolder ? &ChildHolder->sceneObject() : nullptr;
  for (const auto& row : towerLevelList_) {
    // The row's height is that of its first figure still in the tower.
    const engine::SceneObject* first = nullptr;
    for (const auto& figure : row)
      if (figure && figure->parent() == holder) {
        first = figure.get();
        break;
      }
    if (!first) continue;
    // One height for the whole row keeps it level: placed at 0.1 with a spacing of 0.5, it stands
    // at 1.1 after two lifts.
    const float y = first->transform().localPosition().y + TowerChildOffsetY;
    for (const auto& figure : row)
      if (figure && figure->parent() == holder)
        figure->transform().setLocalPosition(Vector3(figure->transform().localPosition().x, y, 0));
  }
}

void CharacterControl_Count::MoveAtEndGame() {
  const float dt = engine::Time::deltaTime();
  Vector3 at = transform().position();
  // Drifts to the middle at half the forward speed: at speed 6 and a 0.02 s frame, 0.06 sideways
  // against 0.12 ahead.
  at.x = engine::Mathf::moveTowards(at.x, 0, MoveSpeedAtEnd * dt * 0.5f);
  at.z += MoveSpeedAtEnd * dt;
  transform().setPosition(at);
  tmpPos_ = Vector3::moveTowards(tmpPos_, Vector3(CameraOffset.x, CameraOffset.y + camOffsetY_, CameraOffset.z),
                                 CameraOffsetSpeed * dt);
  if (engine::Camera* camera = engine::Camera::main()) {
    engine::Transform& view = camera->transform();
    // Rebuilt from the leader's position every frame, so only the extra offset is eased and the
    // camera does not lag behind.
    view.setPosition(at + startCamPos_ + tmpPos_);
    view.setRotation(engine::Quaternion::rotateTowards(view.rotation(), engine::Quaternion::euler(CameraRotation),
                                                       CameraOffsetSpeed * dt * kCameraTurnFactor));
  }
  if (ChildHolder && ChildHolder->childCount() == 0) {
    // Ends the walk and the camera motion, even when the run has already been reported.
    endTrigger_ = false;
    if (runOver_) return;
    runOver_ = true;
    const Zuro_Repeat* steps = MainControl ? MainControl->getComponent<Zuro_Repeat>() : nullptr;
    // 12 rows with a jump of 0.2 win 2.4 times the coins. Without a Zuro_Repeat the multiplier is
    // 0 and the count-up adds nothing.
    const float jump = steps ? steps->ScoreMultiplayerJump : 0;
    if (GameSettings_Runner* flow = game()) startRoutine(flow->OnGameOver(true, counterLevels_ * jump));
  }
}

}  // namespace Velk::ZURO_KIT
