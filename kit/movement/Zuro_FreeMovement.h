#pragma once
// Moves a character with a rigid body freely over a plane from the controller's
// event lists: walks at a fixed speed in the joystick direction, turns a model
// towards the walk, dashes for a fixed time on a swipe, drives a walk animation,
// a dust effect and a step sound, and carries a follow camera at a fixed offset.
// Input directions can be turned by the camera's heading, so that screen-up
// always means away from the camera. The handlers are wired to the controller
// in the scene; they act whether or not the component is enabled, only the
// per-frame movement is gated.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/base/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class AudioSource;
class ParticleEffect;
class RigidBody;
}  // namespace engine

namespace Velk::ZURO_KIT {

class Zuro_FreeMovement : public engine::Component {
  ZURO_COMPONENT(Zuro_FreeMovement)

 public:
  enum class TargetAxis : std::int32_t {
    X_And_Z,  // ground movement: input y is world z
    X_And_Y,  // movement in a vertical plane: input y is world y
  };

  // Run-time state, not authored.
  bool Enable = false;     // gates the per-frame movement
  bool IsMoving = false;   // walking requested by the handlers
  bool IsDashing = false;  // a dash is running

  // ---- authored values ----
  bool EnableOnStart = false;
  bool EnableMove = false;
  bool EnableDash = false;  // without it a dash stands the character still for its time
  bool EnableRotation = false;
  engine::Ref<engine::SceneObject> RotateModel;  // its forward gives the start and auto-dash directions
  TargetAxis MoveAxis = TargetAxis::X_And_Z;
  engine::Ref<engine::SceneObject> FollowedCamera;  // carried at its initial offset; the heading source
  bool FixDirectionOnCameraAngle = false;
  float Speed = 5;          // units per second
  float DashSpeed = 10;     // units per second
  float DashDuration = 0.9f;  // seconds
  float RotationSpeed = 15;   // fraction of the remaining turn per second
  engine::Ref<engine::ParticleEffect> MoveDustFX;
  engine::Ref<engine::AudioSource> MoveStepSoundEffect;  // unmuted while walking
  bool EnableAnimationControl = false;
  engine::Ref<engine::Animator> AnimationControl;
  std::string OnMove_Bool;   // animator bool, true while walking
  std::string OnSwipe_Bool;  // animator bool, true while dashing

  // ---- operations ----
  // Sets Enable; switching off stops the walk visuals. The body keeps its last velocity.
  void EnableState(bool enable);
  // Handlers of the controller's event lists.
  void OnInputDetected();                              // starts walking the way the model faces
  void OnExceedMinRange(engine::Vector2 direction);    // starts walking in the direction
  void OnInputUpdated(engine::Vector2 direction);      // OnDirectionChange: unit direction
  void OnRawValueUpdated(engine::Vector2 direction);   // OnRawValueChange: speed scales with its length
  void OnSwipeDetected(engine::Vector2 direction);     // dashes in the swipe direction
  void OnAutoSwipeDetected();                          // dashes the way the model faces
  void OnInputReleased(bool exceeded);                 // OnRelease: stops walking
  // The walk animation, the step sound and the dust.
  void VisualControl(bool isMoving);
  engine::Routine DashControl();

  void start() override;
  void update() override;

 private:
  // The direction turned by the heading camera's yaw, as a unit vector; unchanged without a camera.
  engine::Vector2 turnedByCamera(engine::Vector2 direction) const;
  // A 2D direction as a world vector in the plane of movement.
  engine::Vector3 inPlane(engine::Vector2 direction) const;
  engine::Vector2 modelFacing() const;

  engine::Vector3 startCamPos_;  // camera offset from the character
  engine::Vector2 swipeTarget_;  // dash direction
  engine::Vector2 direction_;    // walking direction
  engine::Ref<engine::RigidBody> rb_;
};

}  // namespace Velk::ZURO_KIT
