#pragma once
// Drives the runner of the endless-runner games: it runs along world +z at a
// fixed speed while horizontal finger drags move it sideways between the road's
// edges, optionally leaning into the drag and steering by that lean. It reads
// the screen touches itself (every finger contributes, all sharing one last
// finger position) and carries a camera along at its initial offset. The runner
// games start and stop it through Enable.
#include "engine/core/Component.h"
#include "engine/base/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Velk::ZURO_KIT {

class Zuro_RoadMovement : public engine::Component {
  ZURO_COMPONENT(Zuro_RoadMovement)

 public:
  // ---- authored values ----
  bool Enable = false;  // gates all per-frame work
  engine::Ref<engine::SceneObject> FollowedCamera;  // carried along at its initial offset
  bool FollowOnSideMove = false;  // when false the camera's x stays where it started
  float ForwardSpeed = 0;         // units per second along z
  // Sideways glide speed (units per second); also scales the lean rate and the drag offset's decay.
  float MaxSideSpeed = 0;
  float TouchSenstivity = 0;  // sideways units per full screen-width drag; also scales the lean rate
  bool SmoothMovement = false;  // glide towards the drag target instead of jumping
  bool EnableRotation = false;  // lean (yaw) into the drag
  bool RatateAffectMoveDirection = false;  // run along the leaned facing; the lean steers
  float ToIdleAngleSpeed = 0;  // lean return rate, x60 degrees per second
  float ToIdleDelay = 0;       // seconds without finger movement before the drag offset decays
  float MaxAngleOffset = 0;    // largest lean either side, degrees
  engine::Vector2 RoadConsetrains;  // x: smallest world x allowed, y: largest

  void start() override;
  void update() override;

 private:
  void followWithCamera();
  void readTouches();
  void lean(float step);
  engine::Vector3 nextPosition(float step) const;

  engine::Vector3 startCamPos_;     // camera offset from the runner
  engine::Vector3 targetPosition_;  // x from the drags, never clamped; y, z the runner's own
  engine::Vector2 lastFingerPosition_;  // of any finger
  float touchXOffset_ = 0;          // drag since the last finger lift, decaying when idle; drives the lean
  float rotY_ = 0;                  // current lean, degrees
  float coolDown_ = 0;              // seconds left before the drag offset decays
};

}  // namespace Velk::ZURO_KIT
