/*
 * Input handlers and trigger contacts record state, and update() turns it into aim, shots and
 * visuals. _shoot tells whether aiming is on, _stunDuration holds back the first shot and
 * _aimDelta times the shots after it. AutoAim and AutoAimOnTouch aim at the nearest entry of
 * OnRangeEnemyList, the other two modes along _shootDirection. Aim_Shoot_Calculation() has to run
 * before VisualControl(), which turns the model toward the _aimAngle just computed. AimOnRelease
 * is the one mode that fires from a handler, OnInputReleased(), instead of from update().
 */
#include "kit/movement/Zuro_Aim.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/describe/Describe.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "kit/damage/BulletControl.h"
#include "kit/movement/CameraHeading.h"
#include "kit/movement/Zuro_FreeMovement.h"

ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Aim::AimSystem, "AutoAim", "AutoAimOnTouch", "AimOnTouch", "AimOnRelease")

namespace Velk::ZURO_KIT {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Degrees of a heading from its sine and cosine parts, as the aim angle is kept.
float headingDegrees(float x, float z) { return std::atan2(x, z) * 180 / engine::Mathf::PI; }

}  // namespace

ZURO_DEFINE_COMPONENT(Zuro_Aim)

void Zuro_Aim::describe(engine::TypeBuilder<Zuro_Aim>& t) {
  using A = Zuro_Aim;
  t.note(
       "Keep the range trigger on a child collider of the character that has no rigid body of its own, so that "
       "its enemy contacts reach Zuro_Aim through the character's body. A Zuro_Damage on that body hears them "
       "too (each enemy entering the range would cost it 100 health): give it UseOnTrigger false.")
      .field("EnableOnStart", &A::EnableOnStart)
      .header("Main Enable")
      .field("RotateModel", &A::RotateModel)
      .header("Control Settings")
      .field("AimType", &A::AimType)
      .field("MoveSystem", &A::MoveSystem)
      .header("Move Controls")
      .field("FixDirectionOnCameraAngle", &A::FixDirectionOnCameraAngle)
      .field("BulletPrefab", &A::BulletPrefab)
      .header("Shoot Settings")
      .field("ShootPoint", &A::ShootPoint)
      .field("DelayBetweenShots", &A::DelayBetweenShots)
      .field("StunDuration", &A::StunDuration)
      .field("RotateSpeed", &A::RotateSpeed)
      .field("AimInaaccuracy", &A::AimInaaccuracy)
      .field("EnableAimRay", &A::EnableAimRay)
      .header("Aim Ray Settings")
      .field("lineRenderer", &A::lineRenderer)
      .field("ReflectedLayers", &A::ReflectedLayers)
      .field("BlockLayers", &A::BlockLayers)
      .field("NumberOfReflections", &A::NumberOfReflections)
      .atLeast(0)
      .field("MaxLenght", &A::MaxLenght)
      .field("ShootPartical", &A::ShootPartical)
      .header("Effects Settings")
      .field("TargetCircle", &A::TargetCircle)
      .field("EnableAnimationControl", &A::EnableAnimationControl)
      .header("Animation Settings")
      .field("AnimationControl", &A::AnimationControl)
      .field("Run_Bool", &A::Run_Bool)
      .field("Aim_Bool", &A::Aim_Bool)
      .field("AimDirection_Float", &A::AimDirection_Float)
      .runtimeField("Enable", &A::enabledFlag)
      .runtimeField("Shoot", &A::shooting)
      .runtimeField("AimAngle", &A::aimAngle)
      .runtimeField("EnemiesInRange", &A::enemiesInRange)
      .op("EnableState", &A::EnableState)
      .op("OnInputDetected", &A::OnInputDetected)
      .op("OnExceedMinRange", &A::OnExceedMinRange)
      .op("OnInputUpdated", &A::OnInputUpdated)
      .op("OnInputReleased", &A::OnInputReleased)
      .op("RemoveEnemy", &A::RemoveEnemy);
}

// ---------------------------------------------------------------- lifecycle

void Zuro_Aim::start() {
  ready_ = hasRequiredReferences();
  if (NumberOfReflections > kMaxRayPasses)
    warn("NumberOfReflections " + std::to_string(NumberOfReflections) + " is more than the aim ray's " +
         std::to_string(kMaxRayPasses) + " passes; it stops after " + std::to_string(kMaxRayPasses));
  // From here on TargetCircle refers to the spawned marker, so the later moves and activations
  // leave the authored object untouched.
  if (const engine::SceneObject* marker = TargetCircle.get())
    TargetCircle =
        engine::Engine::current().instantiate(*marker, transform().position(), marker->transform().rotation());
  Enable = EnableOnStart;
  // Passing false hides the aim ray without letting AimOnRelease fire a shot.
  if (!Enable) OnInputReleased(false);
}

void Zuro_Aim::update() {
  if (!Enable || !ready_) return;
  // The countdown runs on below zero and is not clamped, since the firing tests wait for a value
  // strictly under zero.
  _stunDuration -= engine::Time::deltaTime();
  Aim_Shoot_Calculation();
  VisualControl();
}

// Gathers the names of all absent references so that one error reports them together. A bullet
// prefab without a BulletControl counts as absent, because Shooting() hands the direction over
// through that component.
bool Zuro_Aim::hasRequiredReferences() const {
  std::string missing;
  auto require = [&](bool present, const char* field) {
    if (!present) missing += (missing.empty() ? "" : ", ") + std::string(field);
  };
  require(static_cast<bool>(RotateModel), "RotateModel");
  require(static_cast<bool>(MoveSystem), "MoveSystem");
  require(static_cast<bool>(ShootPoint), "ShootPoint");
  require(BulletPrefab && BulletPrefab->getComponent<BulletControl>(), "BulletPrefab (with a BulletControl)");
  require(static_cast<bool>(lineRenderer), "lineRenderer");
  require(static_cast<bool>(AnimationControl), "AnimationControl");
  if (missing.empty()) return true;
  error("required references not set: " + missing + "; it stays idle");
  return false;
}

// ---------------------------------------------------------------- handlers

void Zuro_Aim::EnableState(bool enable) {
  Enable = enable;
  if (enable) return;
  // This clears _shoot, which VisualControl() below reads, so it has to come first.
  OnInputReleased(false);
  // No frame tick writes the visuals while switched off: the aim pose ends now, and the
  // movement may turn the model again.
  VisualControl();
}

// No direction is known yet, so the aim starts along the model's present facing, flattened to x
// and z. Both timers restart with each touch.
void Zuro_Aim::OnInputDetected() {
  _shoot = true;
  _aimDelta = 0;
  _stunDuration = StunDuration;
  if (RotateModel) {
    const Vector3 forward = RotateModel->transform().forward();
    _shootDirection = Vector2(forward.x, forward.z);
  }
  VisualControl();
}

// Restarts the timers as OnInputDetected() does, but takes the aim from the input instead of from
// the model.
void Zuro_Aim::OnExceedMinRange(Vector2 direction) {
  _shoot = true;
  _aimDelta = 0;
  _stunDuration = StunDuration;
  _shootDirection = FixDirectionOnCameraAngle ? turnedByCamera(direction) : direction;
  VisualControl();
}

void Zuro_Aim::OnInputUpdated(Vector2 direction) {
  _shootDirection = FixDirectionOnCameraAngle ? turnedByCamera(direction) : direction;
}

// With AimOnRelease, a release that passes true fires one shot along the last stored direction,
// and neither _stunDuration nor the shot delay is consulted. In the other modes a release just
// ends the aim and hides the ray.
void Zuro_Aim::OnInputReleased(bool exceeded) {
  _shoot = false;
  if (lineRenderer) lineRenderer->setEnabled(false);
  if (!exceeded || AimType != AimSystem::AimOnRelease) return;
  const Vector3 along(_shootDirection.x, 0, _shootDirection.y);
  // The model is snapped round at once, because VisualControl() turns it only while _shoot is set
  // and that has just been cleared.
  if (RotateModel) RotateModel->transform().lookAt(transform().position() + along);
  Shooting(along);
}

// Removes one entry per call and ignores objects that are not listed. onTriggerEnter() adds one
// entry per contact, so an enemy object with two colliders in range stays listed until both have
// left.
void Zuro_Aim::RemoveEnemy(engine::SceneObject* obj) {
  const auto entry = std::find(OnRangeEnemyList.begin(), OnRangeEnemyList.end(), obj);
  if (entry != OnRangeEnemyList.end()) OnRangeEnemyList.erase(entry);
}

void Zuro_Aim::onTriggerEnter(engine::Collider& other) {
  if (!other.sceneObject().compareTag("Enemy")) return;
  const bool automatic = AimType == AimSystem::AutoAim || (_shoot && AimType == AimSystem::AutoAimOnTouch);
  // Only the first enemy to enter an empty range restarts the wait; later arrivals do not
  // interrupt firing that is under way. The test has to come before the new entry is added.
  if (OnRangeEnemyList.empty() && automatic) _stunDuration = StunDuration;
  OnRangeEnemyList.emplace_back(&other.sceneObject());
}

void Zuro_Aim::onTriggerExit(engine::Collider& other) {
  if (other.sceneObject().compareTag("Enemy")) RemoveEnemy(&other.sceneObject());
}

// ---------------------------------------------------------------- aim and fire

void Zuro_Aim::Aim_Shoot_Calculation() {
  // Dropping the references to destroyed enemies first lets the emptiness tests below count living
  // objects only.
  std::erase_if(OnRangeEnemyList, [](const engine::Ref<engine::SceneObject>& enemy) { return !enemy; });
  const Vector3 target = nearestTarget();
  if (engine::SceneObject* marker = TargetCircle.get()) {
    // With no enemy listed the target is the world origin, so the marker is switched off whenever
    // that position is meaningless. The update stands before the early returns, so the marker
    // follows the nearest enemy even while nobody is aiming.
    marker->setActive(!OnRangeEnemyList.empty());
    marker->transform().setPosition(target);
  }
  // AutoAim goes on without _shoot because it derives that flag itself further down.
  if (!_shoot && AimType != AimSystem::AutoAim) return;
  if (MoveSystem && MoveSystem->IsDashing) return;
  engine::Transform* muzzle = ShootPoint.get();
  engine::SceneObject* model = RotateModel.get();
  if (!muzzle || !model) return;  // destroyed since the start
  const float dt = engine::Time::deltaTime();

  if (AimType == AimSystem::AutoAim || AimType == AimSystem::AutoAimOnTouch) {
    // AutoAim overwrites whatever the input handlers set. AutoAimOnTouch leaves the flag to them
    // and needs both a touch and an enemy.
    if (AimType == AimSystem::AutoAim) _shoot = !OnRangeEnemyList.empty();
    if (OnRangeEnemyList.empty() || !_shoot) {
      _aimAngle = 0;
      return;
    }
    // The delay and the stun run side by side here. After a touch in AutoAimOnTouch with an enemy
    // in range, a delay of 0.5 s and a stun of 0.2 s allow the first shot just after 0.5 s; a stun
    // of 0.8 s would move it to just after 0.8 s.
    _aimDelta += dt;
    const Vector3 from = muzzle->position();
    // Height is left out, so the angle is a pure heading: a target toward +x gives 90 and one
    // toward -x gives -90.
    const Vector2 d = Vector2(target.x - from.x, target.z - from.z).normalized();
    _aimAngle = headingDegrees(d.x, d.y);
    if (_aimDelta > DelayBetweenShots && _stunDuration < 0) {
      // Along the model's facing, which turns toward the target gradually.
      Shooting(model->transform().forward());
      _aimDelta = 0;
    }
    return;
  }

  if (!_shoot) {
    _aimAngle = 0;
    return;
  }
  // Unlike in the automatic modes, the shot delay starts counting only when the stun is over: a
  // stun of 0.2 s and a delay of 0.5 s put the first AimOnTouch shot at about 0.7 s. The ray is
  // not drawn before then either.
  if (_stunDuration > 0) return;
  _aimAngle = headingDegrees(_shootDirection.x, _shootDirection.y);
  if (EnableAimRay && lineRenderer) DrawAimRay();
  if (AimType == AimSystem::AimOnTouch) {
    _aimDelta += dt;
    if (_aimDelta > DelayBetweenShots && _stunDuration < 0) {
      Shooting(Vector3(_shootDirection.x, 0, _shootDirection.y));
      _aimDelta = 0;
    }
  }
}

// Compares full 3D distances from this object, not from the muzzle. On equal distances the entry
// listed first wins, and an empty list yields the zero vector, so callers must check the list
// themselves.
Vector3 Zuro_Aim::nearestTarget() const {
  const Vector3 here = transform().position();
  const engine::SceneObject* nearest = nullptr;
  float best = 0;
  for (const auto& entry : OnRangeEnemyList) {
    const engine::SceneObject* enemy = entry.get();
    if (!enemy) continue;
    const float distance = Vector3::distance(here, enemy->transform().position());
    if (!nearest || distance < best) {
      nearest = enemy;
      best = distance;
    }
  }
  return nearest ? nearest->transform().position() : Vector3::zero();
}

// Rebuilds the whole line at each call, starting at the muzzle and following the model's flattened
// facing, which may still be turning toward _shootDirection. The line stays enabled until
// OnInputReleased() hides it.
void Zuro_Aim::DrawAimRay() {
  engine::LineRenderer& line = *lineRenderer;
  line.setEnabled(true);
  Vector3 facing = RotateModel->transform().forward();
  facing.y = 0;
  Vector3 v = facing.normalized();
  Vector3 o = ShootPoint->position();
  float left = MaxLenght;
  // The ray has to stop at both kinds of surface; which kind it met is decided after the hit.
  const engine::LayerMask surfaces{ReflectedLayers.value | BlockLayers.value};

  line.setPositionCount(1);
  line.setPosition(0, o);
  // The setting counts segments, not bounces: 1 draws a single straight piece, 3 draws up to three
  // pieces through four points, and 0 leaves just the muzzle point.
  const int passes = std::clamp(NumberOfReflections, 0, kMaxRayPasses);
  for (int pass = 0; pass < passes; ++pass) {
    line.setPositionCount(line.positionCount() + 1);
    const int last = line.positionCount() - 1;
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(o, v, hit, left, surfaces)) {
      // Nothing ahead: the end point, which a later pass repeats.
      line.setPosition(last, o + v * left);
      continue;
    }
    line.setPosition(last, hit.point);
    v = Vector3::reflect(v, hit.normal).normalized();
    const engine::SceneObject* surface = hit.sceneObject.get();
    // The end point is already set, so the line reaches the blocking surface. A layer present in
    // both masks blocks.
    if (surface && BlockLayers.contains(surface->layer())) break;
    // All segments share one length budget: with MaxLenght 10 and a hit 4 away, 6 remain for the
    // next one. The distance must be taken before the origin moves to the hit point.
    left -= Vector3::distance(hit.point, o);
    o = hit.point;
  }
}

// Spawns the muzzle effect and then one bullet. The effect is a child of the muzzle, faces the
// unscattered direction and is removed after kShotEffectLifetime.
void Zuro_Aim::Shooting(Vector3 direcA) {
  engine::Engine& engine = engine::Engine::current();
  engine::Transform* muzzle = ShootPoint.get();
  if (!muzzle) return;
  const Vector3 at = muzzle->position();
  if (const engine::SceneObject* effect = ShootPartical.get())
    engine.destroy(engine.instantiate(*effect, at, Quaternion::lookRotation(direcA), muzzle), kShotEffectLifetime);
  const engine::SceneObject* prefab = BulletPrefab.get();
  if (!prefab) return;
  // The bullet is spawned unrotated; its direction is passed on solely as BulletControl's Target.
  engine::SceneObject* bullet = engine.instantiate(*prefab, at, Quaternion::identity());
  if (!bullet) return;  // refused by the clone limits, which said so
  // Each axis shifts by at most AimInaaccuracy / 60, so a value of 6 moves it by up to 0.1. The
  // sum is normalised afterwards, so the scatter changes the direction but not the length of
  // Target.
  engine::Random& random = engine.random();
  // Three draws, for x, y and z in this order.
  direcA.x += random.range(-0.5f, 0.5f) * AimInaaccuracy / 30;
  direcA.y += random.range(-0.5f, 0.5f) * AimInaaccuracy / 30;
  direcA.z += random.range(-0.5f, 0.5f) * AimInaaccuracy / 30;
  if (auto* control = bullet->getComponent<BulletControl>()) control->Target = direcA.normalized();
}

// ---------------------------------------------------------------- visuals

void Zuro_Aim::VisualControl() {
  if (AnimationControl) AnimationControl->setBool(Aim_Bool, _shoot);
  Zuro_FreeMovement* move = MoveSystem.get();
  if (move) {
    // While aiming, the model is turned below, so the movement component is told to leave its
    // rotation alone.
    move->EnableRotation = !_shoot;
    // During a dash the flags above are still kept up to date, but the model is not turned toward
    // the aim.
    if (move->IsDashing) return;
    if (move->IsMoving && AnimationControl)
      AnimationControl->setFloat(AimDirection_Float, _aimAngle < 0 ? _aimAngle + 360 : _aimAngle);
  }
  if (_shoot && RotateModel) {
    engine::Transform& model = RotateModel->transform();
    // Each call covers a share of the remaining angle: RotateSpeed 10 at 0.02 s gives 0.2. The cap
    // matters on long frames, where 0.2 s would give 2 and ask for a rotation past the target.
    const float fraction = std::min(RotateSpeed * engine::Time::deltaTime(), 1.0f);
    model.setRotation(Quaternion::slerp(model.rotation(), Quaternion::euler(0, _aimAngle, 0), fraction));
  }
}

// ---------------------------------------------------------------- directions

Vector2 Zuro_Aim::turnedByCamera(Vector2 direction) const {
  // Uses the camera that the movement follows, so that aim and movement can share one heading;
  // headingObject() falls back to the main camera. With no camera at all the direction is returned
  // unturned and keeps its length, whereas a turned one has length 1.
  const engine::Ref<engine::SceneObject> followed = MoveSystem ? MoveSystem->FollowedCamera : nullptr;
  const engine::SceneObject* heading = headingObject(followed);
  return heading ? turnedByHeading(direction, heading->transform().eulerAngles().y) : direction;
}

}  // namespace Velk::ZURO_KIT
