#pragma once
// A bull of the Dodge game, on the root of each bull template: charges along its
// forward axis (moving its transform, or setting its rigid body's velocity), shows
// one of its alternative looks chosen at random, kicks up footstep dust while it
// moves, and removes itself a fixed time after it was created. Its dodge state is
// kept here for the character to read and write.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/Ref.h"

namespace engine {
class ParticleEffect;
class RigidBody;
}  // namespace engine

namespace Velk::ZURO_KIT {

class BullControl : public engine::Component {
  ZURO_COMPONENT(BullControl)

 public:
  // ---- run-time state, kept by the character ----
  bool Dodged = false;          // scored once; never again
  std::int32_t ScoreLevel = 0;  // dodge level reached so far: 0 none, 1 to 3

  // ---- authored values ----
  bool IsMoving = false;
  float Speed = 0;
  bool MoveByForce = false;  // set the rigid body's velocity instead of moving the transform
  float AutoRemoveTime = 0;  // seconds from creation to destruction
  std::vector<engine::Ref<engine::SceneObject>> Models;  // alternative looks
  engine::Ref<engine::ParticleEffect> FootStepFX;

  void start() override;
  void update() override;

 private:
  engine::Ref<engine::RigidBody> rb_;
};

}  // namespace Velk::ZURO_KIT
