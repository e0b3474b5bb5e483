#include "kit/damage/BulletControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Describe.h"
#include "kit/core/Zuro_Editor.h"
#include "kit/damage/SimpleEnemyControl.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

ZURO_DEFINE_COMPONENT(BulletControl)

void BulletControl::describe(engine::TypeBuilder<BulletControl>& t) {
  using B = BulletControl;
  const auto header = [](std::string_view field, const char* text) {
    Zuro_Editor::apply("BulletControl", field, BigHeaderAttribute{text});
  };
  header("Speed", "Bullet Settings");
  header("HitPartical", "Bullet Effects");
  header("BouncedBullet", "Reflection Settings");
  header("BlockLayers", "Collision Settings");
  t.field("Target", &B::Target)
      .field("Speed", &B::Speed)
      .field("LifeTime", &B::LifeTime)
      .field("HitPartical", &B::HitPartical)
      .field("BouncedBullet", &B::BouncedBullet)
      .field("ReflectLayer", &B::ReflectLayer)
      .field("MaxReflections", &B::MaxReflections)
      .field("BlockLayers", &B::BlockLayers)
      .field("DamagedLayers", &B::DamagedLayers)
      .field("MaxDamagedObjects", &B::MaxDamagedObjects);
}

void BulletControl::start() {
  transform().lookAt(transform().position() + Target);
  engine::Engine::current().destroy(sceneObject(), LifeTime);
}

void BulletControl::update() { transform().translate(Target * (Speed * engine::Time::deltaTime())); }

void BulletControl::onTriggerEnter(engine::Collider& obj) {
  if (destroyRequested_) return;
  const engine::SceneObject& other = obj.sceneObject();
  if (ReflectLayer.contains(other.layer())) {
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
  if (MaxReflections-- < 0) DestroyBullet();
}

void BulletControl::Block(const engine::Collider& obj) {
  engine::Engine& engine = engine::Engine::current();
  if (const engine::SceneObject* effect = HitPartical.get()) {
    const Vector3 at = obj.closestPointOnBounds(transform().position());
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
