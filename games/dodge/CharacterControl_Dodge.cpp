/*
 * Turns trigger contacts into dodges scored per bull, or into the one defeat that ends the game.
 * Entering a zone records the bull in scorelist_ and raises the ScoreLevel kept on its
 * BullControl; leaving the outer zone reads that level back and pays it out through
 * GameSettingsCS. The bull's Dodged flag closes it to further scoring, and Defeat, checked first
 * in both handlers, closes everything. The level thus lives on the bull, while the list only tells
 * whether the bull has been met before.
 */
#include "games/dodge/CharacterControl_Dodge.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/describe/Describe.h"
#include "engine/render/Renderer.h"
#include "games/dodge/BullControl.h"
#include "games/dodge/GameSettings_Dodge.h"
#include "kit/movement/Zuro_FreeMovement.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

namespace {

// Layers of a bull's scoring zones, from the outside in.
constexpr int kOuterZoneLayer = 7;
constexpr int kMiddleZoneLayer = 8;
constexpr int kInnerZoneLayer = 9;

// Where a dodge's pop-up appears, from the character, and how long it stays.
constexpr Vector3 kPopupOffset{1, 2, 2};
constexpr float kPopupLifetime = 3;
// The knock-back of a hit: backward from the model, plus a little lift.
constexpr float kKnockBack = 24;
constexpr Vector3 kKnockUp{0, 1, 0};

}  // namespace

ZURO_DEFINE_COMPONENT(CharacterControl_Dodge)

void CharacterControl_Dodge::describe(engine::TypeBuilder<CharacterControl_Dodge>& t) {
  using C = CharacterControl_Dodge;
  t.field("GameSettingsCS", &C::GameSettingsCS)
      .field("CharacterModel", &C::CharacterModel)
      .field("CharacterRender", &C::CharacterRender)
      .field("HidedOnDefeated", &C::HidedOnDefeated)
      .field("HitFX", &C::HitFX)
      .field("ScoreLevelPopup", &C::ScoreLevelPopup)
      .field("ScoreForLevel", &C::ScoreForLevel);
}

void CharacterControl_Dodge::onTriggerEnter(engine::Collider& other) {
  if (Defeat) return;
  if (other.sceneObject().compareTag("Score Object"))
    enterZone(other);
  else if (other.sceneObject().compareTag("Enemy"))
    defeat(other);
}

void CharacterControl_Dodge::onTriggerExit(engine::Collider& other) {
  // Only the outer zone ends a dodge; stepping back from the inner ring to the middle one leaves
  // the level as it is. A level of 0 must not pass, because completeDodge indexes its tables with
  // level - 1.
  if (Defeat || other.sceneObject().layer() != kOuterZoneLayer) return;
  BullControl* bull = bullOf(other);
  if (!bull || bull->Dodged || bull->ScoreLevel == 0) return;
  completeDodge(*bull);
}

BullControl* CharacterControl_Dodge::bullOf(const engine::Collider& zone) const {
  const engine::SceneObject* parent = zone.sceneObject().parent();
  BullControl* bull = parent ? parent->getComponent<BullControl>() : nullptr;
  if (!bull)
    warn("the scoring zone \"" + zone.sceneObject().path() + "\" is not a direct child of a bull (BullControl); ignored");
  return bull;
}

void CharacterControl_Dodge::enterZone(const engine::Collider& zone) {
  BullControl* bull = bullOf(zone);
  if (!bull || bull->Dodged) return;
  engine::SceneObject& bullObject = bull->sceneObject();
  // The first contact with a bull gives level 1 and returns, even when the zone is the inner one;
  // only later entries look at the layer.
  if (std::find(scorelist_.begin(), scorelist_.end(), &bullObject) == scorelist_.end()) {
    // Bulls removed before their dodge was complete leave nothing behind.
    std::erase_if(scorelist_, [](const engine::Ref<engine::SceneObject>& b) { return !b; });
    scorelist_.emplace_back(&bullObject);
    bull->ScoreLevel = 1;  // whichever zone was entered first
    return;
  }
  // The level only rises.
  const int layer = zone.sceneObject().layer();
  // Entering outer, middle, inner gives 1, 2, 3. Outer then inner jumps from 1 to 3, and a middle
  // zone entered afterwards changes nothing, as 3 is not <= 1.
  if (layer == kMiddleZoneLayer && bull->ScoreLevel <= 1)
    bull->ScoreLevel = 2;
  else if (layer == kInnerZoneLayer && bull->ScoreLevel <= 2)
    bull->ScoreLevel = 3;
}

void CharacterControl_Dodge::completeDodge(BullControl& bull) {
  // Set before the early return below, so a bull whose level has no table entry is still finished
  // and is not judged again.
  bull.Dodged = true;
  std::erase(scorelist_, engine::Ref<engine::SceneObject>(&bull.sceneObject()));
  const std::size_t level = static_cast<std::size_t>(bull.ScoreLevel);
  // Both tables must hold entry level - 1: with two pop-ups and three scores, level 3 is reported
  // and neither shown nor paid.
  if (level > ScoreLevelPopup.size() || level > ScoreForLevel.size()) {
    error("no pop-up or score for dodge level " + std::to_string(level) + " (ScoreLevelPopup has " +
          std::to_string(ScoreLevelPopup.size()) + " entries, ScoreForLevel " + std::to_string(ScoreForLevel.size()) +
          ")");
    return;
  }
  engine::Engine& engine = engine::Engine::current();
  if (const engine::SceneObject* popup = ScoreLevelPopup[level - 1].get()) {
    if (engine::SceneObject* shown =
            engine.instantiate(*popup, transform().position() + kPopupOffset, engine::Quaternion::identity()))
      engine.destroy(*shown, kPopupLifetime);
  }
  // The cast drops the fraction, so an authored 2.5 adds 2.
  if (GameSettingsCS) GameSettingsCS->UpdateScore(static_cast<std::int32_t>(ScoreForLevel[level - 1]));
}

void CharacterControl_Dodge::defeat(const engine::Collider& enemy) {
  // Set first, so that contacts which follow are ignored and the steps below run once.
  Defeat = true;
  if (engine::Renderer* render = CharacterRender.get()) {
    const auto& material = render->material();
    material->color = material->color * 0.5f;
  }
  const Vector3 bullAt = enemy.transform().position();
  // Without a model the knock-back follows the player's own facing.
  engine::Transform& model = CharacterModel ? CharacterModel->transform() : transform();
  // The turn comes before the push because the force is taken from model.forward(), which makes
  // the character fly away from the bull. The point looked at has height 0, not the bull's own.
  if (CharacterModel) {
    model.lookAt(Vector3(bullAt.x, 0, bullAt.z));
    if (auto* animator = CharacterModel->getComponent<engine::Animator>()) animator->setBool("Defeated", true);
  }
  if (HidedOnDefeated) HidedOnDefeated->setActive(false);
  if (auto* body = getComponent<engine::RigidBody>())
    body->addForce(-model.forward() * kKnockBack + kKnockUp, engine::ForceMode::Impulse);
  engine::Engine& engine = engine::Engine::current();
  if (const engine::SceneObject* effect = HitFX.get())
    engine.instantiate(*effect, enemy.closestPointOnBounds(transform().position()), engine::Quaternion::identity());
  if (auto* movement = getComponent<Zuro_FreeMovement>()) movement->EnableState(false);
  if (GameSettingsCS)
    startRoutine(GameSettingsCS->GameOver());
  else
    warn("no GameSettingsCS: the defeat ends no game");
}

}  // namespace Velk::ZURO_KIT
