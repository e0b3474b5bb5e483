/*
 * Drives a bull from creation to removal. On start it books its own destruction, shows one look
 * and keeps its rigid body for later; each update then moves it forward and matches the dust to
 * IsMoving, which is read every frame and so can be switched while the bull lives.
 */
#include "games/dodge/BullControl.h"

#include <cstddef>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/describe/Describe.h"
#include "engine/render/ParticleEffect.h"

namespace Velk::ZURO_KIT {

namespace {

// A velocity set by force covers, per frame tick of 1/60 s, what a moved transform covers.
constexpr float kForceSpeedFactor = 60;

}  // namespace

ZURO_DEFINE_COMPONENT(BullControl)

void BullControl::describe(engine::TypeBuilder<BullControl>& t) {
  using B = BullControl;
  t.field("IsMoving", &B::IsMoving)
      .field("Speed", &B::Speed)
      .field("MoveByForce", &B::MoveByForce)
      .field("AutoRemoveTime", &B::AutoRemoveTime)
      .field("Models", &B::Models)
      .field("FootStepFX", &B::FootStepFX);
}

void BullControl::start() {
  engine::Engine& engine = engine::Engine::current();
  engine.destroy(sceneObject(), AutoRemoveTime);
  // All looks are hidden first so that at most one shows; if the chosen slot is empty, none does.
  for (const auto& model : Models)
    if (model) model->setActive(false);
  if (!Models.empty()) {
    const int chosen = engine.random().range(0, static_cast<int>(Models.size()));
    if (engine::SceneObject* model = Models[static_cast<std::size_t>(chosen)].get()) model->setActive(true);
  }
  rb_ = getComponent<engine::RigidBody>();
  if (MoveByForce && !rb_)
    warn("moves by force but has no RigidBody: the bull stands still");
}

void BullControl::update() {
  engine::ParticleEffect* dust = FootStepFX.get();
  if (!IsMoving) {
    if (dust) dust->stop();
    return;
  }
  const float dt = engine::Time::deltaTime();
  const engine::Vector3 forward = transform().forward();
  if (MoveByForce) {
    // At a tick of 1/60 s the factor and dt cancel out: Speed 5 sets a velocity of 5, matching the
    // 5/60 per tick of the transform branch.
    if (engine::RigidBody* body = rb_.get()) body->setVelocity(forward * (Speed * kForceSpeedFactor * dt));
  } else {
    transform().translate(forward * (Speed * dt));
  }
  // Started only when idle, so play() is not called again on every moving frame.
  if (dust && !dust->isPlaying()) dust->play();
}

}  // namespace Velk::ZURO_KIT
