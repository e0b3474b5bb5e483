#pragma once
// The growing-head runner's character: it runs along the road (Zuro_RoadMovement)
// with a head whose size is its life. Gates set the head size by their arithmetic,
// obstacles (tagged "Enemy") are knocked away and cost 15, 25 or 40 fortieths of
// the head by their layer (7, 8, 9), coins (tagged "Currency") go to the game flow.
// After the end line (layer 10) the character walks on by itself toward the road's
// middle while the camera swings to its end view; every multiplier step (tagged
// "Score Object") it reaches costs 35 fortieths of the head and raises the win
// multiplier by 0.2 from 0.8. A head used up ends the run, lost before the end
// line and won after it, once.
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class Animator;
}

namespace Velk::ZURO_KIT {

class GameSettings_Runner;
class Zuro_Repeat;
class Zuro_RoadMovement;

class CharacterControl_BigBrain : public engine::Component {
  ZURO_COMPONENT(CharacterControl_BigBrain)

 public:
  // ---- authored values ----
  engine::Ref<engine::SceneObject> MainControl;  // with GameSettings_Runner and Zuro_Repeat
  engine::Ref<engine::SceneObject> CharHead;     // scaled uniformly; its box collider is enabled at the end line
  float MoveSpeedAtEnd = 0;                      // forward speed after the end line, units per second
  engine::Vector3 CameraOffset;                  // extra camera offset approached after the end line
  engine::Vector3 CameraRotation;                // camera rotation (Euler degrees) approached after the end line
  float CameraOffsetSpeed = 0;
  // Parameters "StartRun", "Win", "Defeat" and "Tripping".
  engine::Ref<engine::Animator> AnimationController;

  // ---- operations ----
  void StartMove();
  // Changes the head size: by amount / 40 when IsAdd, else to amount. A head used up ends the run.
  void ScaleController(float amount, bool IsAdd);
  void InstantAddScale(float amount);
  // Knocks a touched object away.
  void ThrowObstical(engine::SceneObject* obst);
  // One step of the end run.
  void MoveAtEndGame();

  float targetScale() const { return targetScale_; }
  float multiCounter() const { return multiCounter_; }
  bool endTrigger() const { return endTrigger_; }

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  GameSettings_Runner* game() const;
  Zuro_Repeat* steps() const;
  void setAnimatorFlag(const char* name) const;
  void crossEndLine(engine::SceneObject& line);
  void collectCoin(engine::SceneObject& coin);
  void reachStep(engine::SceneObject& step);

  float targetScale_ = 0;     // the head size the head grows or shrinks toward; never below 0
  float multiCounter_ = 0.8f;  // the won run's multiplier; +0.2 per step reached, after its cost
  engine::Vector3 tmpPos_;     // present extra camera offset
  engine::Vector3 startCamPos_;  // main camera position minus the character's, at start
  bool endTrigger_ = false;      // the end run is under way
  bool endLineCrossed_ = false;
  bool runOver_ = false;         // the head was used up: the run has ended
};

}  // namespace Velk::ZURO_KIT
