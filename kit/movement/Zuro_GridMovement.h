#pragma once
// Moves a scene object from cell to cell of a square grid from the controller's
// event lists: each step goes one cell in the held direction (diagonals
// included), glides there at a fixed speed and turns a model to face it. A step
// whose way is blocked within one cell by an obstacle layer is refused, or, with
// the direction corrector, replaced by the last direction that worked. The
// transform is moved directly; no rigid body is needed. Steps are computed from
// the previous target, so reversing mid-step returns to the cell just left.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/base/LayerMask.h"
#include "engine/base/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleEffect;
}  // namespace engine

namespace Velk::ZURO_KIT {

class Zuro_GridMovement : public engine::Component {
  ZURO_COMPONENT(Zuro_GridMovement)

 public:
  enum class TargetAxis : std::int32_t {
    X_And_Z,  // grid on the ground: input y is world z
    X_And_Y,  // grid in a vertical plane: input y is world y
  };

  // Run-time state, not authored.
  bool Enable = false;    // gates the per-frame work
  bool IsMoving = false;  // a step is under way

  // ---- authored values ----
  bool EnableOnStart = false;
  bool EnableMove = false;
  bool EnableRotation = false;
  engine::Ref<engine::SceneObject> RotateModel;  // required: its facing gives the first step
  TargetAxis MoveAxis = TargetAxis::X_And_Z;
  engine::Ref<engine::SceneObject> FollowedCamera;  // carried at its initial offset; the heading source
  bool FixDirectionOnCameraAngle = false;
  float GridSize = 1;        // cell edge, world units, at least 0.1
  float Speed = 5;           // gliding speed, units per second
  float RotationSpeed = 10;  // turning rate: RotationSpeed x 60 degrees per second
  engine::LayerMask ObstacleLayers;
  bool DirectionCorrector = false;  // a blocked step tries the last direction that worked
  engine::Ref<engine::ParticleEffect> MoveDustFX;
  engine::Ref<engine::AudioSource> MoveStepSoundEffect;  // unmuted while stepping
  bool EnableAnimationControl = false;
  engine::Ref<engine::Animator> AnimationControl;
  std::string OnMove_Bool;  // animator bool, true while stepping

  // ---- operations ----
  // Sets Enable; switching off stops the step visuals (and gliding and turning, in place).
  void EnableState(bool enable);
  // Handlers of the controller's event lists.
  void OnInputDetected();                          // a press steps the way the model faces
  void OnInputUpdated(engine::Vector2 direction);  // OnDirectionChange: the held direction
  void OnInputReleased(bool exceeded);             // OnRelease: the step under way completes
  // One step in the direction, unless its way is blocked.
  void TryMove(engine::Vector2 direction);
  // The step animation, the step sound and the dust.
  void VisualControl(bool isMoving);

  void start() override;
  void update() override;

 private:
  engine::Vector3 inPlane(engine::Vector2 direction) const;

  engine::Vector3 targetPosition_;  // the cell being headed for
  engine::Vector3 startCamPos_;     // camera offset from the object
  engine::Quaternion targetRotation_;
  engine::Vector2 direction_;  // held input direction
  engine::Vector2 prevdirec_;  // the last direction whose step was taken
};

}  // namespace Velk::ZURO_KIT
