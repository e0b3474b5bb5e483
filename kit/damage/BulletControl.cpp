/*
 * Moves a bullet along Target each frame and settles its trigger contacts by layer or tag. start()
 * turns it and schedules its timed removal; onTriggerEnter() passes a contact to at most one of
 * Reflect, Block and Hit, which can end in DestroyBullet. That sets destroyRequested_, which
 * onTriggerEnter() checks first.
 */
#include "kit/damage/BulletControl.h"

#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/describe/Describe.h"
#include "kit/damage/SimpleEnemyControl.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

ZURO_DEFINE_COMPONENT(BulletControl)

void BulletControl::describe(engine::TypeBuilder<BulletControl>& t) {
  using B = BulletControl;
  t.field("Target", &B::Target)
      .field("Speed", &B::Speed)
      .header("Bullet Settings")
      .field("LifeTime", &B::LifeTime)
      .field("HitPartical", &B::HitPartical)
      .header("Bullet Effects")
      .field("BouncedBullet", &B::BouncedBullet)
      .header("Reflection Settings")
      .field("ReflectLayer", &B::ReflectLayer)
      .field("MaxReflections", &B::MaxReflections)
      .field("BlockLayers", &B::BlockLayers)
      .header("Collision Settings")
      .field("DamagedLayers", &B::DamagedLayers)
      .field("MaxDamagedObjects", &B::MaxDamagedObjects);
}

void BulletControl::start() {
  transform().lookAt(transform().position() + Target);
  engine::Engine::current().destroy(sceneObject(), LifeTime);
}

// Target is not normalized here, so its length multiplies Speed: a Target of length 2 with Speed 5
// covers 10 units per second.
void BulletControl::update() { transform().translate(Target * (Speed * engine::Time::deltaTime())); }

void BulletControl::onTriggerEnter(engine::Collider& obj) {
  if (destroyRequested_) return;
  const engine::SceneObject& other = obj.sceneObject();
  if (ReflectLayer.contains(other.layer())) {
    // Even without BouncedBullet the contact ends here, so an object on both a reflecting and a
    // blocking layer does not reach Block().
    if (BouncedBullet) Reflect();
  } else if (BlockLayers.contains(other.layer())) {
    Block(obj);
  } else if (DamagedLayers.contains(other.layer()) || other.compareTag("Enemy")) {
    Hit(obj);
  }
}

void BulletControl::Reflect() {
  engine::Transform& t = transform();
  engine::RaycastHit hit;
  // From one unit behind the bullet, so that the surface it is already touching is met.
  if (engine::Physics::raycast(t.position() - t.forward(), Target.normalized(), hit, kReflectRayLength, ReflectLayer)) {
    t.setPosition(hit.point);
    Target = Vector3::reflect(Target, hit.normal);
    t.lookAt(t.position() + Target);
  }
  // Outside the raycast test, so a contact whose ray misses counts too. The value is tested before
  // it is lowered: starting at 1, contacts see 1, 0 and -1, and the third destroys the bullet.
  if (MaxReflections-- < 0) DestroyBullet();
}

void BulletControl::Block(const engine::Collider& obj) {
  engine::Engine& engine = engine::Engine::current();
  if (const engine::SceneObject* effect = HitPartical.get()) {
    const Vector3 at = obj.closestPointOnBounds(transform().position());
    // Only the yaw is taken over, turned by half a circle, so the effect stays upright however the
    // bullet is pitched.
    const float facingBack = transform().eulerAngles().y + 180;
    engine.destroy(engine.instantiate(*effect, at, engine::Quaternion::euler(0, facingBack, 0)), kHitEffectLifetime);
  }
  DestroyBullet();
}

void BulletControl::Hit(const engine::Collider& obj) {
  const engine::SceneObject& other = obj.sceneObject();
  if (other.compareTag("Enemy"))
    if (auto* enemy = other.getComponent<SimpleEnemyControl>()) enemy->DestroyObject();
  if (MaxDamagedObjects-- < 0) DestroyBullet();
}

void BulletControl::DestroyBullet() {
  destroyRequested_ = true;
  engine::Engine::current().destroy(sceneObject());
}

}  // namespace Velk::ZURO_KIT
