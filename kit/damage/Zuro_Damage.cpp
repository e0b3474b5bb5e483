/*
 * Takes health away on contacts that pass the tag-or-layer filter and runs the defeat when it is
 * used up. Both contact handlers share Health and _isDefeated and call Defeat(), which sets the
 * flag, raises the event, leaves the effect and then applies DefeatType. Only the collision
 * handler goes on to the game-over screen.
 */
#include "kit/damage/Zuro_Damage.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/describe/Describe.h"
#include "kit/core/GameOverScreen.h"

ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Damage::DestroyType, "Deactivate", "Destroy", "None")

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(Zuro_Damage)

void Zuro_Damage::describe(engine::TypeBuilder<Zuro_Damage>& t) {
  using D = Zuro_Damage;
  t.field("Health", &D::Health)
      .header("Settings")
      .field("DefeatType", &D::DefeatType)
      .field("UseOnTrigger", &D::UseOnTrigger)
      .field("UseOnCollision", &D::UseOnCollision)
      .field("DestroyEffect", &D::DestroyEffect)
      .header("Effects")
      .field("DamageLayers", &D::DamageLayers)
      .header("Damage Objects")
      .field("DamageTags", &D::DamageTags)
      .field("OnDefeat", &D::OnDefeat)
      .header("On Defeat Event");
}

bool Zuro_Damage::Damages(const engine::SceneObject& other) const {
  const bool tagged = std::any_of(DamageTags.begin(), DamageTags.end(),
                                  [&](const std::string& tag) { return other.compareTag(tag); });
  return tagged || DamageLayers.contains(other.layer());
}

void Zuro_Damage::onCollisionEnter(const engine::Collision& collision) {
  if (!UseOnCollision) return;
  const engine::Collider* collider = collision.collider.get();
  // A collision may come without a collider; the object recorded in the collision itself is judged
  // then.
  const engine::SceneObject* other = collider ? &collider->sceneObject() : collision.sceneObject.get();
  if (!other || !Damages(*other)) return;
  Health -= kCollisionDamage;
  // Health keeps falling after the defeat, so the flag is what prevents a second one. With Health
  // 25, the third collision brings it to -5 and defeats the object.
  if (Health <= 0 && !_isDefeated) {
    Defeat();
    if (GameOverScreen* screen = GameOverScreen::instance())
      screen->GameOver();
    else
      engine::Log::warning("Zuro_Damage on \"" + sceneObject().path() +
                           "\": defeated by a collision, but the scene has no game-over screen (UiManager) "
                           "to end the game");
  }
}

void Zuro_Damage::onTriggerEnter(engine::Collider& other) {
  if (!UseOnTrigger || !Damages(other.sceneObject())) return;
  Health -= kTriggerDamage;
  // After a defeat here, a later collision finds _isDefeated set and does not end the game.
  if (Health <= 0 && !_isDefeated) Defeat();
}

void Zuro_Damage::Defeat() {
  // Set before the event is raised, so a contact handled while listeners run cannot defeat the
  // object again.
  _isDefeated = true;
  OnDefeat.invoke();
  engine::Engine& engine = engine::Engine::current();
  if (const engine::SceneObject* effect = DestroyEffect.get()) {
    engine.destroy(engine.instantiate(*effect, transform().position(), engine::Quaternion::identity()), kEffectLifetime);
  }
  switch (DefeatType) {
    case DestroyType::Deactivate: sceneObject().setActive(false); break;
    case DestroyType::Destroy: engine.destroy(sceneObject()); break;
    case DestroyType::None: break;
  }
}

}  // namespace Velk::ZURO_KIT
