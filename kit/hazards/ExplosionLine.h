#pragma once
// Turns the objects that a spawner placed in its current cycle into cross-shaped
// line explosions on a grid. For each object it measures how far fire may run
// toward world +x, -x, +z and -z (up to one cell short of an obstacle or of half
// the maximum length), stretches the object's row and column warning bars over
// that reach, flashes them in a rhythm that quickens toward the end of the
// warning, then fires the particle effects along both lines, sizes the damage
// volumes to them, raises OnExplosion and, after DamageAreaActiveTime, switches
// the damage off and removes the objects.
//
// Each spawned object carries the six parts as direct children, found by the
// names of the authored references (HorizontalWarning, ExplosionHorizontal,
// ExploisonEffectAreaH and their column twins). Bind ActivateNewExplosion to the
// spawner's OnCycleEnd: the spawner clears its list at its next cycle.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/LayerMask.h"
#include "engine/base/Ref.h"
#include "engine/event/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class BoxCollider;
class ParticleEffect;
}  // namespace engine

namespace Velk::ZURO_KIT {

class Zuro_Spawn;

class ExplosionLine : public engine::Component {
  ZURO_COMPONENT(ExplosionLine)

 public:
  engine::Ref<Zuro_Spawn> SpawnMain;
  engine::Ref<engine::BoxCollider> ExploisonEffectAreaH;  // names the row damage volume
  engine::Ref<engine::BoxCollider> ExploisonEffectAreaV;  // names the column damage volume
  engine::LayerMask obstacleLayers;
  engine::Vector2 GridSize;  // x: a cell along world x, y: along world z
  engine::Vector2 MaxScale;  // full length of a row (x) and a column (y) without obstacles
  float ExplosionStartDelay = 0;
  float DamageAreaActiveTime = 0;  // also the particles' start lifetime
  engine::Event<> OnExplosion;
  // ---- Visuals Effects ----
  engine::Ref<engine::ParticleEffect> ExplosionHorizontal;  // names the row effect
  engine::Ref<engine::ParticleEffect> ExplosionVertictal;   // names the column effect
  engine::Ref<engine::SceneObject> HorizontalWarning;       // names the row bar
  engine::Ref<engine::SceneObject> VertictalWarning;        // names the column bar
  engine::Ref<engine::AudioSource> WarninigSound;
  engine::Ref<engine::AudioSource> ExplosionSound;
  // ---- Flash Control ----
  engine::Color MainColor;
  engine::Color FlashColor;
  float MaxFlashTime = 1;
  float MinFlashTime = 0.07f;
  float StartReduction = 3;
  float ReductionSpeed = 4;

  // Starts the warning, then the explosion, of the spawner's current-cycle objects.
  void ActivateNewExplosion();

  // Values that would hang the warning or poison it with NaN are raised to their
  // lower limits, with one warning each.

 private:
  friend struct ExplosionLineTestAccess;

  // One explosion's objects as they were measured, and their parts, index for
  // index. Each flash chain owns its batch, so that a second ActivateNewExplosion
  // during a warning leaves the first batch to explode and be removed once.
  struct Ambit {
    std::vector<engine::Ref<engine::SceneObject>> _lineList;
    std::vector<engine::Vector3> _maxRight, _maxLeft, _maxForward, _maxBack;
    std::vector<engine::Ref<engine::ParticleEffect>> _horizontalExplosion, _vertialExplosion;
    std::vector<engine::Ref<engine::BoxCollider>> _effectAreaH, _effectAreaV;
    std::vector<engine::Ref<engine::SceneObject>> _horizontalWarnining, _vertialWarning;
  };

  std::shared_ptr<Ambit> SetupAmbitLists(const std::vector<engine::Ref<engine::SceneObject>>& lineList);
  // The end point of a line from `from` along `direction`: one `step` short of the
  // first obstacle's origin within `reach`, or of the free end.
  engine::Vector3 LineEnd(engine::Vector3 from, engine::Vector3 direction, float reach, float step) const;
  void RescaleExplosionArea(engine::ParticleEffect& pt, engine::Vector3 pos, float scale) const;
  void ColourWarnings(const Ambit& ambit, engine::Color colour) const;
  engine::Routine FlashWarning(std::shared_ptr<Ambit> ambit);
  engine::Routine Explode(std::shared_ptr<Ambit> ambit);

  // Shared by every flash chain.
  float _currentTime = 0;  // length of the present flash; not reset between explosions
  float _remainTime = 0;   // warning time left
  float _counter = 0;      // time into the present colour fade
  float _lerpTime = 0;     // length of one colour fade
  // "template\nfield" of the missing parts already reported, so that each is reported once.
  std::set<std::string> reportedMissing_;
};

}  // namespace Velk::ZURO_KIT
