#pragma once
// Flies a projectile along a quadratic Bézier arc from where it stands at
// activation to a target point in a given time, spinning it by a random Euler
// increment at every frame tick, and removes itself at the target, leaving the
// projectile resting there. ProjectileGenerator adds it to each projectile clone.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Velk::ZURO_KIT {

class Projectile_Movement : public engine::Component {
  ZURO_COMPONENT(Projectile_Movement)

 public:
  engine::Vector3 TargetPosition;
  float MaxHeight = 0;  // of the arc's control point above the midpoint of start and target
  float HitTime = 0;    // seconds from start to target; 0 or below lands at the first frame tick
  float RandomRotationSpeed = 0;

  // Called by the generator once the fields are set.
  void Activate();

  void update() override;

 private:
  float _time = 0;  // 0 at the start, 1 at the target
  engine::Vector3 _startPoint;
  engine::Vector3 _controlPoint;
  engine::Vector3 _randomRotVector;  // degrees added to the world Euler angles per frame tick
};

}  // namespace Velk::ZURO_KIT
