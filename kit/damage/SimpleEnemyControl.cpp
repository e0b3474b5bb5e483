/*
 * Steers an enemy in a straight line toward a character and handles its one-time destruction.
 * start() looks the character up once by name, update() turns and steps toward it each frame, and
 * DestroyObject() leaves an effect and removes the enemy.
 */
#include "kit/damage/SimpleEnemyControl.h"

#include "engine/anim/Animation.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/describe/Describe.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(SimpleEnemyControl)

void SimpleEnemyControl::describe(engine::TypeBuilder<SimpleEnemyControl>& t) {
  using E = SimpleEnemyControl;
  t.field("Speed", &E::Speed)
      .field("FollowCharacter", &E::FollowCharacter)
      .field("DestroyPt", &E::DestroyPt)
      .op("DestroyObject", &E::DestroyObject);
}

void SimpleEnemyControl::start() {
  if (!FollowCharacter) return;
  if (engine::SceneObject* character = engine::SceneObject::find("Character_Shoot"))
    _charFollow = &character->transform();
  if (auto* animation = getComponent<engine::Animation>()) animation->play("Running");
}

void SimpleEnemyControl::update() {
  if (!FollowCharacter) return;
  // Resolved anew each frame, so the enemy stops once the character has been destroyed.
  const engine::Transform* character = _charFollow.get();
  if (!character) return;  // nothing to follow: the enemy stands
  transform().lookAt(character->position());
  transform().translate(transform().forward() * (Speed * engine::Time::deltaTime()));
}

void SimpleEnemyControl::DestroyObject() {
  // A second call can come before the removal takes effect, for example from another bullet; the
  // flag keeps it from cloning a second effect.
  if (destroyRequested_) return;
  destroyRequested_ = true;
  engine::Engine& engine = engine::Engine::current();
  if (const engine::SceneObject* effect = DestroyPt.get()) {
    const engine::Vector3 at = transform().position() + engine::Vector3::up();
    engine.destroy(engine.instantiate(*effect, at, engine::Quaternion::identity()), kEffectLifetime);
  }
  engine.destroy(sceneObject());
}

}  // namespace Velk::ZURO_KIT
