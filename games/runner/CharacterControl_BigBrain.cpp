/*
 * Runs a character whose head size decides how long its run lasts. Gates, obstacles and steps all
 * change the size through ScaleController, which keeps the wanted value in targetScale_ while
 * update() lets the visible head follow; a size of 0 ends the run. Zuro_RoadMovement carries the
 * character up to the end line. From there endTrigger_ makes update() call MoveAtEndGame, which
 * moves both character and camera, while each step uses up some head and raises multiCounter_.
 * Both values go to the game flow when the head is gone.
 */
#include "games/runner/CharacterControl_BigBrain.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/describe/Describe.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "games/runner/GameSettings_Runner.h"
#include "kit/gates/Zuro_Gate.h"
#include "kit/gates/Zuro_Repeat.h"
#include "kit/movement/Zuro_RoadMovement.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

namespace {

constexpr float kHeadUnit = 40;         // head-size amounts are in fortieths
constexpr float kHeadGrowSpeed = 10;    // scale units per second
// -35 / 40 takes 0.875 off the size, so a head of size 2 goes to 1.125, then 0.25, and is used up
// at the third step.
constexpr float kStepCost = -35;        // fortieths per multiplier step
constexpr float kStepMultiplier = 0.2f;
constexpr float kCameraTurnFactor = 7;  // degrees per unit of CameraOffsetSpeed and second
constexpr int kEndLineLayer = 10;

// The cost of an obstacle by its layer, in fortieths; 0 for other layers.
float obstacleCost(int layer) {
  // In scale units these costs are 0.375, 0.625 and 1.
  switch (layer) {
    case 7: return -15;
    case 8: return -25;
    case 9: return -40;
    default: return 0;
  }
}

}  // namespace

ZURO_DEFINE_COMPONENT(CharacterControl_BigBrain)

void CharacterControl_BigBrain::describe(engine::TypeBuilder<CharacterControl_BigBrain>& t) {
  using C = CharacterControl_BigBrain;
  t.field("MainControl", &C::MainControl)
      .field("CharHead", &C::CharHead)
      .field("MoveSpeedAtEnd", &C::MoveSpeedAtEnd)
      .field("CameraOffset", &C::CameraOffset)
      .field("CameraRotation", &C::CameraRotation)
      .field("CameraOffsetSpeed", &C::CameraOffsetSpeed)
      .field("AnimationController", &C::AnimationController)
      .runtimeField("targetscale", &C::targetScale)
      .runtimeField("_multiCounter", &C::multiCounter)
      .runtimeField("_endTrigger", &C::endTrigger)
      .op("StartMove", &C::StartMove)
      .op("ScaleController", &C::ScaleController)
      .op("InstantAddScale", &C::InstantAddScale)
      .op("ThrowObstical", &C::ThrowObstical)
      .op("MoveAtEndGame", &C::MoveAtEndGame);
}

void CharacterControl_BigBrain::start() {
  // Taken once, before the run. MoveAtEndGame adds it to the character's moving position, so the
  // camera keeps its initial distance apart from the slide to CameraOffset.
  if (const engine::Camera* camera = engine::Camera::main())
    startCamPos_ = camera->transform().position() - transform().position();
  if (CharHead)
    targetScale_ = CharHead->transform().localScale().x;
  else
    warn("no CharHead; the head size has nothing to show it");
  if (!game()) warn("no MainControl with GameSettings_Runner; coins and the run's end are not reported");
  if (!getComponent<Zuro_RoadMovement>()) warn("no Zuro_RoadMovement on the character; it cannot run");
}

GameSettings_Runner* CharacterControl_BigBrain::game() const {
  return MainControl ? MainControl->getComponent<GameSettings_Runner>() : nullptr;
}

Zuro_Repeat* CharacterControl_BigBrain::steps() const {
  return MainControl ? MainControl->getComponent<Zuro_Repeat>() : nullptr;
}

void CharacterControl_BigBrain::setAnimatorFlag(const char* name) const {
  if (AnimationController) AnimationController->setBool(name, true);
}

void CharacterControl_BigBrain::StartMove() {
  if (auto* road = getComponent<Zuro_RoadMovement>()) road->Enable = true;
  setAnimatorFlag("StartRun");
}

void CharacterControl_BigBrain::update() {
  if (CharHead) {
    engine::Transform& head = CharHead->transform();
    // Only the visible size changes gradually. The rules use targetScale_, so a second hit counts
    // in full even while the head is still shrinking from the first.
    head.setLocalScale(Vector3::moveTowards(head.localScale(), Vector3(targetScale_, targetScale_, targetScale_),
                                            kHeadGrowSpeed * engine::Time::deltaTime()));
  }
  if (endTrigger_) MoveAtEndGame();
}

void CharacterControl_BigBrain::MoveAtEndGame() {
  const float dt = engine::Time::deltaTime();
  Vector3 at = transform().position();
  // Centring runs at half the forward speed: with MoveSpeedAtEnd 6, a character at x 3 is centred
  // after one second, 6 units further on.
  at.x = engine::Mathf::moveTowards(at.x, 0, MoveSpeedAtEnd * dt * 0.5f);
  at.z += MoveSpeedAtEnd * dt;
  transform().setPosition(at);
  tmpPos_ = Vector3::moveTowards(tmpPos_, CameraOffset, CameraOffsetSpeed * dt);
  if (engine::Camera* camera = engine::Camera::main()) {
    engine::Transform& view = camera->transform();
    view.setPosition(at + startCamPos_ + tmpPos_);
    // With CameraOffsetSpeed 2 the view turns by at most 14 degrees per second.
    view.setRotation(engine::Quaternion::rotateTowards(view.rotation(), engine::Quaternion::euler(CameraRotation),
                                                       CameraOffsetSpeed * dt * kCameraTurnFactor));
  }
}

void CharacterControl_BigBrain::InstantAddScale(float amount) { ScaleController(amount, true); }

void CharacterControl_BigBrain::ScaleController(float amount, bool IsAdd) {
  if (runOver_) return;  // the run has ended: the head stays used up
  // Refused before the sum, because a NaN would fail both comparisons of the clamp below and then
  // survive every later addition to targetScale_.
  if (!std::isfinite(amount)) {
    warn("a head size change of " + std::to_string(amount) + " is refused");
    return;
  }
  constexpr float largest = std::numeric_limits<float>::max();
  // Added amounts are in fortieths, set ones in scale units: adding -25 to a size of 1 gives
  // 0.375, while setting 2 gives 2.
  const float next = IsAdd ? targetScale_ + amount / kHeadUnit : amount;
  // The clamp makes a used-up head exactly 0, which the test below relies on; a sum that overflows
  // to infinity becomes the largest float.
  targetScale_ = next < 0 ? 0 : (next > largest ? largest : next);
  if (targetScale_ != 0) return;
  runOver_ = true;
  // Must come before endTrigger_ is cleared below, as the routine is told whether the end line had
  // been crossed.
  if (GameSettings_Runner* flow = game()) startRoutine(flow->OnGameOver(endTrigger_, multiCounter_));
  if (auto* road = getComponent<Zuro_RoadMovement>()) road->Enable = false;
  if (CharHead) CharHead->transform().setLocalScale(Vector3::zero());
  if (endTrigger_) {
    // Stops the calls to MoveAtEndGame, so the character halts where its head ran out.
    endTrigger_ = false;
    setAnimatorFlag("Tripping");
  } else {
    setAnimatorFlag("Defeat");
  }
}

void CharacterControl_BigBrain::onTriggerEnter(engine::Collider& other) {
  engine::SceneObject& touched = other.sceneObject();
  if (touched.compareTag("Gate")) {
    Zuro_Gate* gate = touched.parent() ? touched.parent()->getComponent<Zuro_Gate>() : nullptr;
    // The gate is given the name of the touched part and the wanted size, not the visible one. Its
    // result replaces the size instead of adding to it, hence IsAdd is false.
    if (gate)
      ScaleController(gate->Calculation(touched.name(), targetScale_), false);
    else
      warn("the gate \"" + touched.path() + "\" has no Zuro_Gate on its parent");
  } else if (touched.compareTag("Enemy")) {
    ThrowObstical(&touched);
    if (const float cost = obstacleCost(touched.layer()); cost != 0) ScaleController(cost, true);
  } else if (touched.layer() == kEndLineLayer) {
    crossEndLine(touched);
  } else if (touched.compareTag("Currency")) {
    if (GameSettings_Runner* flow = game()) flow->collectCoin(touched);
  } else if (touched.compareTag("Score Object")) {
    reachStep(touched);
  }
}

void CharacterControl_BigBrain::crossEndLine(engine::SceneObject& line) {
  // Once: the head's collider, enabled here, would otherwise cross the line again.
  if (endLineCrossed_) return;
  endLineCrossed_ = true;
  // Undoes whatever turn the road left on the character, since MoveAtEndGame advances along world
  // z.
  transform().setEulerAngles(Vector3::zero());
  if (CharHead)
    if (auto* box = CharHead->getComponent<engine::BoxCollider>()) box->setEnabled(true);
  if (GameSettings_Runner* flow = game())
    if (flow->EndGamePt) flow->EndGamePt->play();
  if (auto* sound = line.getComponent<engine::AudioSource>()) sound->play();
  if (auto* road = getComponent<Zuro_RoadMovement>()) road->Enable = false;
  endTrigger_ = true;
  setAnimatorFlag("Win");
}

void CharacterControl_BigBrain::reachStep(engine::SceneObject& step) {
  // A step that uses the head up ends the run with the multiplier as it stood before it.
  ScaleController(kStepCost, true);
  if (Zuro_Repeat* repeat = steps()) repeat->Collected(&step);
  multiCounter_ += kStepMultiplier;
  ThrowObstical(&step);
}

void CharacterControl_BigBrain::ThrowObstical(engine::SceneObject* obst) {
  if (!obst) return;
  if (auto* sound = obst->getComponent<engine::AudioSource>()) sound->play();
  engine::Random& random = engine::Engine::current().random();
  const int a = random.range(4, 12);
  const int b = random.range(0, 100);
  const int c = random.range(3, 10);
  const int d = random.range(10, 35);
  // With a 6, b 30, c 5 and d 20 the push is (-6, 5, 20) and the spin a fifth of it, (-1.2, 1, 4);
  // a b above 50 turns the x part to +6.
  const float x = static_cast<float>(b <= 50 ? -a : a);
  const Vector3 push(x, static_cast<float>(c), static_cast<float>(d));
  if (auto* body = obst->getComponent<engine::RigidBody>()) {
    body->addForce(push, engine::ForceMode::Impulse);
    body->setAngularVelocity(push / 5);
  }
  // With its colliders off the thrown object takes no further part in contacts, so an obstacle or
  // step already paid for is not hit again.
  for (engine::Collider* collider : obst->getComponents<engine::Collider>()) collider->setEnabled(false);
}

}  // namespace Velk::ZURO_KIT
