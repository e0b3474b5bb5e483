#pragma once
// One figure of the crowd runner's crowd, a child of the leader's holder: it eases
// to its place in the formation (an ease-out cubic over ToPositionDelta seconds),
// jumps on jump pads (layer 11), kills an enemy member it touches and dies with
// it, dies on obstacles, and stays on a multiplier step it reaches, leaving the
// crowd. A dying figure leaves the holder at once, so every count taken right
// after a death is exact, and touches nothing more.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class Animator;
}

namespace Velk::ZURO_KIT {

class CharChildControl : public engine::Component {
  ZURO_COMPONENT(CharChildControl)

 public:
  // ---- authored values ----
  float ToPositionDelta = 0;  // seconds an ease to a new place takes
  float JumpForce = 0;        // upward speed from a jump pad
  engine::Ref<engine::Animator> AnimationController;  // "Run" (flag), "RandomSpeed" (number)
  std::vector<engine::Ref<engine::SceneObject>> SplatList;       // templates left where the figure dies
  std::vector<engine::Ref<engine::SceneObject>> EnemySplatList;  // templates left where it kills a member

  // Run-time: the figure's place in the formation, local to the holder.
  engine::Vector3 IdleTargetPos;

  // ---- operations ----
  void EditIdlePos(float x, float y, float z, bool RunAnim);
  // Glides to local y = z = 0 keeping x, over eight times the ease time, as a kinematic body.
  void PushTowardTower();
  // Ends the ease at once (where the figure is) and sets "Run".
  void StopMoving(bool RunAnimationState);
  void EditAnimation(bool move);
  void DestroyChild();

  engine::Vector3 idleTargetPos() const { return IdleTargetPos; }
  float easeDelta() const { return easeDelta_; }

  void awake() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  // A random entry of `splats` at `at` (scattered: moved by up to half a unit in x and z), lying
  // flat; none for an empty list.
  static void leaveSplat(const std::vector<engine::Ref<engine::SceneObject>>& splats, engine::Vector3 at,
                         bool scattered);
  void killMember(engine::SceneObject& member);
  void reachStep(engine::SceneObject& step);
  void setRun(bool run) const;

  engine::Ref<engine::SceneObject> parentObj_;  // the leader
  engine::Ref<engine::SceneObject> holderObj_;  // the holder
  engine::Vector3 startPos_;   // local position where the present ease began
  engine::Vector3 targetPos_;  // start minus target
  float easeDelta_ = 1;        // ease progress, 0 to 1; 1: at rest
  bool dying_ = false;
};

}  // namespace Velk::ZURO_KIT
