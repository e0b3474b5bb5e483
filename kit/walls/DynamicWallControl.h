#pragma once
// A breakable wall on a rigid body whose direct children are its pieces (bricks).
// Impacts strong enough wear its health down; once the health is gone the next
// collision bursts it: every piece flies off as a free rigid body carrying the
// wall's motion and the push of the last counted impact, and the wall object is
// destroyed. A hit that does not break it damps the wall's velocity by
// Flixibility. Impacts by objects named "...Brick..." never set the push, so
// loose bricks knocking against other walls do not overwrite it.
#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class RigidBody;
}

namespace Velk::ZURO_KIT {

class DynamicWallControl : public engine::Component {
  ZURO_COMPONENT(DynamicWallControl)

 public:
  // The smallest Flixibility: the wall's mass is divided by it at start.
  static constexpr float kMinFlixibility = 0.01f;

  float Health = 0;                     // the wall breaks at any collision once this is 0 or below
  float Strength = 0;                   // impacts up to this do no damage
  float StrengthCutOff = 0;             // share of Strength subtracted from a damaging impact
  float Flixibility = 0;                // divides the mass at start; damps the velocity after a hit
  float ActionMultiplier = 0;           // scale of impact strength
  float ReactionMultiplier = 0;         // scale of the push the pieces get from the last impact
  bool AffectedByNon_Physical = false;  // impacts by objects without a rigid body count too

  engine::Vector3 breakForce() const { return _breakForce; }

  void start() override;
  void onCollisionEnter(const engine::Collision& collision) override;

 private:
  void Damage(float impact);
  void Break();

  engine::Vector3 _breakForce;  // relative velocity of the last counted impact by a non-brick
  engine::Ref<engine::RigidBody> body_;
  bool broken_ = false;  // the contacts still due in the step of the break are ignored
};

}  // namespace Velk::ZURO_KIT
