#pragma once
// Makes a character aim and shoot bullets (BulletControl). It keeps the enemies
// (tag "Enemy") inside a trigger volume of its object or of a child collider that
// belongs to its rigid body, marks the nearest with a target circle, turns the
// model toward the aim, drives the aim animation and fires bullets at a fixed
// rate after a short stun. Four systems: automatic aim and fire at the nearest
// enemy, the same only while the controller is touched, aim along the joystick
// while touching, and a single shot along the joystick at its release; the
// joystick-aimed systems can draw an aim ray that bounces off reflecting layers.
//
// It works beside the character's Zuro_FreeMovement: it reads its walking and
// dashing state, switches its model turning off while shooting and takes the
// camera heading from its FollowedCamera. The handlers are wired to the
// controller's event lists and act whether or not Enable is set.
//
// The range is a trigger collider on a child of the character without a rigid
// body of its own, so that its notices reach this component through the
// character's body. A Zuro_Damage on that body hears them too: every enemy
// entering the range would cost it 100 health, so its UseOnTrigger stays off
// (enemy touches are collisions).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/LayerMask.h"
#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Animator;
class LineRenderer;
}  // namespace engine

namespace Velk::ZURO_KIT {

class Zuro_FreeMovement;

class Zuro_Aim : public engine::Component {
  ZURO_COMPONENT(Zuro_Aim)

 public:
  enum class AimSystem : std::int32_t { AutoAim, AutoAimOnTouch, AimOnTouch, AimOnRelease };

  // The aim ray makes at most this many passes, whatever NumberOfReflections says.
  static constexpr std::int32_t kMaxRayPasses = 64;

  // ---- Main Enable ----
  bool EnableOnStart = false;
  // ---- Control Settings ----
  engine::Ref<engine::SceneObject> RotateModel;  // turned toward the aim; its forward is the automatic shot direction
  AimSystem AimType = AimSystem::AutoAim;
  // ---- Move Controls ----
  engine::Ref<Zuro_FreeMovement> MoveSystem;
  bool FixDirectionOnCameraAngle = false;
  // ---- Shoot Settings ----
  engine::Ref<engine::SceneObject> BulletPrefab;  // template carrying a BulletControl
  engine::Ref<engine::Transform> ShootPoint;
  float DelayBetweenShots = 0;  // seconds
  float StunDuration = 0;       // seconds from the start of firing to the first bullet
  float RotateSpeed = 0;        // fraction of the remaining turn per second
  float AimInaaccuracy = 0;     // spread of the bullet direction; 0 is exact
  // ---- Aim Ray Settings ----
  bool EnableAimRay = false;
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::LayerMask ReflectedLayers;
  engine::LayerMask BlockLayers;
  std::int32_t NumberOfReflections = 0;  // ray passes at the largest
  float MaxLenght = 0;
  // ---- Effects Settings ----
  engine::Ref<engine::SceneObject> ShootPartical;  // template, optional
  engine::Ref<engine::SceneObject> TargetCircle;   // optional; replaced by a clone at start
  // ---- Animation Settings ----
  bool EnableAnimationControl = false;  // not consulted: the animator is always driven
  engine::Ref<engine::Animator> AnimationControl;
  std::string Run_Bool;            // not used
  std::string Aim_Bool;            // true while shooting
  std::string AimDirection_Float;  // the aim angle in [0, 360)

  // Run-time state.
  bool Enable = false;
  std::vector<engine::Ref<engine::SceneObject>> OnRangeEnemyList;  // in order of entry, repeats kept

  // ---- operations ----
  void EnableState(bool enable);
  void OnInputDetected();                            // start firing the way the model faces
  void OnExceedMinRange(engine::Vector2 direction);  // start firing toward the direction
  void OnInputUpdated(engine::Vector2 direction);    // update the aim direction
  void OnInputReleased(bool exceeded);               // stop firing; AimOnRelease fires once when exceeded
  void RemoveEnemy(engine::SceneObject* obj);        // the first entry equal to obj

  bool enabledFlag() const { return Enable; }
  bool shooting() const { return _shoot; }
  std::int32_t enemiesInRange() const { return static_cast<std::int32_t>(OnRangeEnemyList.size()); }
  float aimAngle() const { return _aimAngle; }
  float stunLeft() const { return _stunDuration; }
  engine::Vector2 shootDirection() const { return _shootDirection; }

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  static constexpr float kShotEffectLifetime = 3;

  void Aim_Shoot_Calculation();
  void Shooting(engine::Vector3 direcA);
  void VisualControl();
  void DrawAimRay();
  // The world position of the nearest enemy in range (the earliest among equals), or zero.
  engine::Vector3 nearestTarget() const;
  engine::Vector2 turnedByCamera(engine::Vector2 direction) const;
  // False, with one error line naming the missing references, when a required one is not set.
  bool hasRequiredReferences() const;

  engine::Vector2 _shootDirection;  // x is world x, y is world z
  bool _shoot = false;
  float _aimDelta = 0;
  float _aimAngle = 0;  // degrees about the vertical, 0 along +z, 90 along +x
  float _stunDuration = 0;
  bool ready_ = false;  // the required references were there at start
};

}  // namespace Velk::ZURO_KIT
