/*
 * Runs a bomb as a set of routines that share the _exploded flag. The countdown and any ExplodeNow
 * call each start their own Explosion run; the first to wake sets the flag and does the work, and
 * the others stop there. That run either hands over to the sphere or spreads the cross ring by
 * ring, with a separate routine ending the burning of each arm cell. The warning beats form their
 * own chain, which watches the same flag. The bomb's object is destroyed last, after the fire has
 * had its time.
 */
#include "kit/hazards/ExplosionBomb.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/describe/Describe.h"
#include "engine/reflect/Value.h"
#include "engine/render/ParticleEffect.h"
#include "kit/damage/Projectile_Movement.h"

ZURO_ENUM(::Velk::ZURO_KIT::ExplosionBomb::ExplosionType, "Four_Directions", "Sphere")

namespace Velk::ZURO_KIT {

using engine::SceneObject;
using engine::Vector3;

namespace {

// Explosion waits 1 / ExplosionSpeed between rings, so this limit means at most 10 seconds per
// ring and keeps the divisor above zero.
constexpr float kSlowestSpread = 0.1f;  // rings per second
constexpr float kShortestBeat = 0.1f;   // seconds between warning beats
constexpr float kBeatQuickening = 1.5f;
constexpr int kBriefCellFrames = 10;  // a cell that meets an obstacle burns this many frame steps

}  // namespace

ZURO_DEFINE_COMPONENT(ExplosionBomb)

void ExplosionBomb::describe(engine::TypeBuilder<ExplosionBomb>& t) {
  using B = ExplosionBomb;
  // A header or limit call applies to the field named just before it, not to the one after.
  t.field("Model", &B::Model)
      .header("Model Settings")
      .field("ExplosionDirection", &B::ExplosionDirection)
      .field("SquareExplosionPrefab", &B::SquareExplosionPrefab)
      .header("Damage Objects")
      .field("SphereDamage", &B::SphereDamage)
      .field("ExplosionScale", &B::ExplosionScale)
      .header("Explosion Settings")
      .field("ExplosionStartDelay", &B::ExplosionStartDelay)
      .field("ExplosionSpeed", &B::ExplosionSpeed)
      .atLeast(kSlowestSpread)
      .field("ExplosionCollisionDuration", &B::ExplosionCollisionDuration)
      .field("ExplosionEffect", &B::ExplosionEffect)
      .field("EnableAnimation", &B::EnableAnimation)
      .header("Attached Animations")
      .field("WariningAnimation", &B::WariningAnimation)
      .field("Animations", &B::Animations)
      .field("BlockLayers", &B::BlockLayers)
      .header("Explosion Block Layers")
      .op("ExplodeNow", &B::ExplodeNow);
}

void ExplosionBomb::start() {
  if (EnableAnimation)
    for (const engine::Ref<engine::Animation>& animation : Animations)
      if (animation) animation->play();
  startRoutine(Explosion(true));
}

void ExplosionBomb::ExplodeNow() {
  if (!_exploded) startRoutine(Explosion(false));
}

// The first beat comes after a quarter of the start delay: with a delay of 4 seconds it plays at 1
// second, and the following gaps shrink from there.
engine::Routine ExplosionBomb::Explosion(bool withDelay) {
  startRoutine(WarningAnimDelay(ExplosionStartDelay * 0.25f));
  co_await engine::waitSeconds(withDelay ? ExplosionStartDelay : engine::Time::deltaTime());
  // The flag must be tested after the wait, since several runs can be waiting at once.
  if (_exploded) co_return;  // another run got there first
  _exploded = true;
  float jump = 1;

  engine::Engine& engine = engine::Engine::current();
  if (auto* collider = getComponent<engine::Collider>()) collider->setEnabled(false);
  transform().setEulerAngles(Vector3::zero());
  if (SceneObject* model = Model.get()) model->setActive(false);
  if (auto* flight = getComponent<Projectile_Movement>()) engine.destroy(*flight);
  if (const SceneObject* effect = ExplosionEffect.get())
    engine.destroy(engine.instantiate(*effect, transform().position(), engine::Quaternion::identity()),
                   ExplosionCollisionDuration * 2);

  if (ExplosionDirection == ExplosionType::Sphere) {
    ExplodeAsSphere();
    co_return;
  }

  const SceneObject* prefab = SquareExplosionPrefab.get();
  if (!prefab)
    engine::Log::error("ExplosionBomb on \"" + sceneObject().path() +
                       "\" has no SquareExplosionPrefab: its cross places no fire cells");
  const Vector3 centre = transform().position();
  const auto placeCell = [&](Vector3 at, float yaw) -> SceneObject* {
    return prefab ? engine.instantiate(*prefab, at, engine::Quaternion::euler(0, yaw, 0)) : nullptr;
  };
  // The centre gets two crossed cells that skip SquareExplosionState: they keep the template's
  // particle lifetime and are simply removed when the duration ends.
  for (const float yaw : {90.0f, 0.0f})
    if (SceneObject* cell = placeCell(centre, yaw)) engine.destroy(*cell, ExplosionCollisionDuration);
  // The arms point at the member flags, so an arm that is blocked in one ring stays blocked
  // through the waits that follow. Cells are turned 90 degrees on the x arms and left at 0 on the
  // z arms.
  const struct {
    bool* blocked;
    Vector3 direction;
    float yaw;
  } arms[] = {{&_right, Vector3::right(), 90},
              {&_left, Vector3::left(), 90},
              {&_forward, Vector3::forward(), 0},
              {&_back, Vector3::back(), 0}};
  // The comparison is strict: a scale of 3 gives rings at 1 and 2, and a scale of 1 or less leaves
  // only the centre cells.
  while (ExplosionScale > jump) {
    co_await engine::waitSeconds(1 / ExplosionSpeed);
    for (const auto& arm : arms) {
      if (*arm.blocked) continue;
      engine::RaycastHit hit;
      // The ray covers the whole arm from the centre each time. With an obstacle at 1.5, ring 1 is
      // clear, ring 2 hits it and still places a cell, but a brief one, and ring 3 skips the arm.
      if (engine::Physics::raycast(centre, arm.direction, hit, jump, BlockLayers)) *arm.blocked = true;
      if (SceneObject* cell = placeCell(centre + arm.direction * jump, arm.yaw))
        startRoutine(SquareExplosionState(cell, *arm.blocked));
    }
    jump += 1;
  }
  // The routines of the last ring read this bomb's duration after their own wait, so the bomb has
  // to outlast them.
  engine.destroy(sceneObject(), ExplosionCollisionDuration * 3);
}

void ExplosionBomb::ExplodeAsSphere() {
  engine::Engine& engine = engine::Engine::current();
  if (SceneObject* sphere = SphereDamage.get()) {
    sphere->setActive(true);
    engine::Transform& t = sphere->transform();
    t.setLocalScale(t.localScale() * ExplosionScale);
    engine.destroy(*sphere, ExplosionCollisionDuration);
  }
  engine.destroy(sceneObject(), ExplosionCollisionDuration * 3);
}

// The cell is held as a Ref and fetched again after the wait, because it may have been destroyed
// in between.
engine::Routine ExplosionBomb::SquareExplosionState(engine::Ref<SceneObject> square, bool end) {
  if (SceneObject* cell = square.get())
    if (auto* effect = cell->getComponentInChildren<engine::ParticleEffect>(true))
      effect->startLifetime = ExplosionCollisionDuration;
  // The frame time is sampled once, here: at 60 frames per second a brief cell burns for about
  // 0.17 seconds, even if the frame rate changes meanwhile.
  co_await engine::waitSeconds(end ? kBriefCellFrames * engine::Time::deltaTime() : ExplosionCollisionDuration);
  if (SceneObject* cell = square.get()) {
    // Contact ends first; the object stays for two more durations so that its particles can die
    // out.
    if (auto* collider = cell->getComponentInChildren<engine::Collider>(true)) collider->setEnabled(false);
    engine::Engine::current().destroy(*cell, ExplosionCollisionDuration * 2);
  }
}

engine::Routine ExplosionBomb::WarningAnimDelay(float delay) {
  co_await engine::waitSeconds(delay);
  // A first delay of 1 second is followed by gaps of about 0.67, 0.44, 0.30, 0.20 and 0.13, then
  // 0.1 from there on. Without the floor the gaps would shrink towards zero.
  const float next = std::max(delay / kBeatQuickening, kShortestBeat);
  if (engine::Animation* animation = WariningAnimation.get()) animation->play();
  // Each beat starts the next, so the chain ends at the first beat that wakes after the explosion.
  if (!_exploded) startRoutine(WarningAnimDelay(next));
}

}  // namespace Velk::ZURO_KIT
