/*
 * Turns freshly spawned objects into cross-shaped blasts: it measures how far each row and column
 * can reach, flashes bars over them, then fires effects and damage boxes of the same lengths.
 * ActivateNewExplosion measures once into an Ambit, and that shared_ptr is handed from flash to
 * flash and finally to Explode, which keeps the measurements alive and independent of the spawner.
 * The countdown and flash timers are members of the component, not of the Ambit. Objects can
 * vanish during the waits, so the parts are held as Refs and tested again at each use.
 */
#include "kit/hazards/ExplosionLine.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/describe/Describe.h"
#include "engine/reflect/Value.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "kit/spawn/Zuro_Spawn.h"

namespace Velk::ZURO_KIT {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Spawned objects are removed this long after their damage ends.
constexpr float kRemoveDelay = 3;

// Lower limits of the flash settings that scene files are held to: a flash length of 0 never
// uses up the warning, ReductionSpeed 0 makes flash lengths NaN, and below 1 it shortens a
// flash straight to MinFlashTime, as 1 does.
constexpr float kShortestFlash = 0.01f;
constexpr float kSlowestReduction = 1;

// Looks one level down only and returns the first match, so a part nested deeper in the template
// is not found.
SceneObject* directChild(const SceneObject& parent, const std::string& name) {
  for (const auto& child : parent.children())
    if (child->name() == name) return child.get();
  return nullptr;
}

// The template a spawned object was cloned from, by name: "Cross(Clone)" -> "Cross".
std::string templateName(const SceneObject& clone) {
  // Clones of clones carry the suffix several times: "Cross(Clone)(Clone)" also gives "Cross". A
  // name that is nothing but the suffix is kept, so the result is not emptied.
  std::string name = clone.name();
  constexpr std::string_view kSuffix = "(Clone)";
  while (name.size() > kSuffix.size() && name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());
  return name;
}

// The name that an authored reference gives its part; empty when it is not set.
std::string nameOf(const engine::SceneObject* part) { return part ? part->name() : std::string(); }
// The authored references name the parts, and each clone's own part is then looked up by that
// name, so the names in the template must match those of the referenced objects.
std::string nameOf(const engine::Component* part) { return part ? part->sceneObject().name() : std::string(); }

}  // namespace

ZURO_DEFINE_COMPONENT(ExplosionLine)

void ExplosionLine::describe(engine::TypeBuilder<ExplosionLine>& t) {
  using L = ExplosionLine;
  // The limits and headers attach to the field before them. Both flash lengths need their limit,
  // since either one can become the length of a flash that is taken off the remaining time.
  t.field("SpawnMain", &L::SpawnMain)
      .field("ExploisonEffectAreaH", &L::ExploisonEffectAreaH)
      .field("ExploisonEffectAreaV", &L::ExploisonEffectAreaV)
      .field("obstacleLayers", &L::obstacleLayers)
      .field("GridSize", &L::GridSize)
      .field("MaxScale", &L::MaxScale)
      .field("ExplosionStartDelay", &L::ExplosionStartDelay)
      .field("DamageAreaActiveTime", &L::DamageAreaActiveTime)
      .field("OnExplosion", &L::OnExplosion)
      .field("ExplosionHorizontal", &L::ExplosionHorizontal)
      .header("Visuals Effects")
      .field("ExplosionVertictal", &L::ExplosionVertictal)
      .field("HorizontalWarning", &L::HorizontalWarning)
      .field("VertictalWarning", &L::VertictalWarning)
      .field("WarninigSound", &L::WarninigSound)
      .field("ExplosionSound", &L::ExplosionSound)
      .field("MainColor", &L::MainColor)
      .header("Flash Control")
      .field("FlashColor", &L::FlashColor)
      .field("MaxFlashTime", &L::MaxFlashTime)
      .atLeast(kShortestFlash)
      .field("MinFlashTime", &L::MinFlashTime)
      .atLeast(kShortestFlash)
      .field("StartReduction", &L::StartReduction)
      .field("ReductionSpeed", &L::ReductionSpeed)
      .atLeast(kSlowestReduction)
      .op("ActivateNewExplosion", &L::ActivateNewExplosion);
}

// ---------------------------------------------------------------- beginning

void ExplosionLine::ActivateNewExplosion() {
  // The spawner clears and refills its list at its next cycle: the objects are
  // measured from a snapshot, which the chain keeps.
  static const std::vector<engine::Ref<SceneObject>> kNone;
  // Without a spawner the list is empty, yet the chain still runs: the sounds play, the delay
  // passes and OnExplosion fires, only with nothing to show or hurt.
  std::shared_ptr<Ambit> ambit = SetupAmbitLists(SpawnMain ? SpawnMain->CurrentSpawnObjects : kNone);
  // Must be set before the routine starts, because the first flash already picks its length from
  // the remaining time.
  _remainTime = ExplosionStartDelay;
  startRoutine(FlashWarning(std::move(ambit)));
}

// ---------------------------------------------------------------- measuring

std::shared_ptr<ExplosionLine::Ambit> ExplosionLine::SetupAmbitLists(
    const std::vector<engine::Ref<SceneObject>>& lineList) {
  // The lists of the Ambit run in parallel: index i means the same spawned object in each of them.
  // An object is therefore added to all of them or to none, and the checks come before the first
  // push.
  auto ambit = std::make_shared<Ambit>();
  Ambit& a = *ambit;
  for (const engine::Ref<SceneObject>& entry : lineList) {
    SceneObject* spawned = entry.get();
    if (!spawned) continue;
    // The order here fixes the indices used below: 0 and 1 are the warning bars, 2 and 3 the
    // effects, 4 and 5 the damage areas, with the row before the column in each pair.
    const struct {
      const char* field;
      std::string name;
    } parts[] = {{"HorizontalWarning", nameOf(HorizontalWarning.get())},
                 {"VertictalWarning", nameOf(VertictalWarning.get())},
                 {"ExplosionHorizontal", nameOf(ExplosionHorizontal.get())},
                 {"ExplosionVertictal", nameOf(ExplosionVertictal.get())},
                 {"ExploisonEffectAreaH", nameOf(ExploisonEffectAreaH.get())},
                 {"ExploisonEffectAreaV", nameOf(ExploisonEffectAreaV.get())}};
    SceneObject* found[6] = {};
    // A reference that is not set gives an empty name, which counts as a missing part instead of
    // matching an unnamed child.
    for (std::size_t p = 0; p < 6; ++p) found[p] = parts[p].name.empty() ? nullptr : directChild(*spawned, parts[p].name);
    engine::ParticleEffect* rowEffect = found[2] ? found[2]->getComponent<engine::ParticleEffect>() : nullptr;
    engine::ParticleEffect* columnEffect = found[3] ? found[3]->getComponent<engine::ParticleEffect>() : nullptr;
    engine::BoxCollider* rowArea = found[4] ? found[4]->getComponent<engine::BoxCollider>() : nullptr;
    engine::BoxCollider* columnArea = found[5] ? found[5]->getComponent<engine::BoxCollider>() : nullptr;
    const bool usable[6] = {found[0] != nullptr, found[1] != nullptr, rowEffect != nullptr,
                            columnEffect != nullptr, rowArea != nullptr, columnArea != nullptr};
    // Only the first unusable part is considered, so a template lacking two parts names the second
    // only once the first is in place.
    const auto missing = std::find(std::begin(usable), std::end(usable), false);
    if (missing != std::end(usable)) {
      const auto& part = parts[missing - std::begin(usable)];
      const std::string templ = templateName(*spawned);
      // insert reports true only for a new entry, so each pair of template and field is logged
      // once, however many clones are spawned. The line break keeps the two names apart in the
      // key.
      if (reportedMissing_.insert(templ + '\n' + part.field).second)
        engine::Log::error("ExplosionLine on \"" + sceneObject().path() + "\": the line-explosion template \"" + templ +
                           "\" has no usable child " +
                           (part.name.empty() ? std::string("(") + part.field + " is not set)"
                                              : "\"" + part.name + "\" (" + part.field + ")") +
                           "; its clones are skipped");
      continue;
    }

    const Vector3 p = spawned->transform().position();
    a._lineList.emplace_back(spawned);
    // MaxScale is the full length of a line, so each side gets half. With MaxScale.x 10,
    // GridSize.x 1 and no obstacle, both ends lie 4 from the centre and the row is 8 long.
    a._maxRight.push_back(LineEnd(p, Vector3::right(), MaxScale.x * 0.5f, GridSize.x));
    a._maxLeft.push_back(LineEnd(p, Vector3::left(), MaxScale.x * 0.5f, GridSize.x));
    a._maxForward.push_back(LineEnd(p, Vector3::forward(), MaxScale.y * 0.5f, GridSize.y));
    a._maxBack.push_back(LineEnd(p, Vector3::back(), MaxScale.y * 0.5f, GridSize.y));
    a._horizontalWarnining.emplace_back(found[0]);
    a._vertialWarning.emplace_back(found[1]);
    // The ends are often uneven. With the right end at +4 and the left at -2, the bar is centred
    // on +1 and its x scale grows by 6.
    const Vector3 right = a._maxRight.back(), left = a._maxLeft.back();
    const Vector3 forward = a._maxForward.back(), back = a._maxBack.back();
    engine::Transform& rowBar = found[0]->transform();
    // The length is added to the bar's scale, not set, so a bar of scale 1 over a length of 8
    // becomes 9. This counts on the bar still having its template size when it is measured.
    rowBar.setLocalScale(rowBar.localScale() + Vector3::right() * (right - left).magnitude());
    rowBar.setPosition((right + left) * 0.5f);
    engine::Transform& columnBar = found[1]->transform();
    columnBar.setLocalScale(columnBar.localScale() + Vector3::forward() * (forward - back).magnitude());
    columnBar.setPosition((forward + back) * 0.5f);
    a._horizontalExplosion.emplace_back(rowEffect);
    a._vertialExplosion.emplace_back(columnEffect);
    a._effectAreaH.emplace_back(rowArea);
    a._effectAreaV.emplace_back(columnArea);
  }
  return ambit;
}

// Gives the last point a line may cover in one direction, one grid step short of the obstacle or
// of the full reach. An obstacle at 3 with a step of 1 ends the line at 2; one in the very next
// cell ends it at the starting point itself.
Vector3 ExplosionLine::LineEnd(Vector3 from, Vector3 direction, float reach, float step) const {
  engine::RaycastHit hit;
  const bool blocked = engine::Physics::raycast(from, direction, hit, reach, obstacleLayers) && hit.sceneObject;
  // The position of the object hit is used, not the point where the ray met its surface, so the
  // end falls a whole step from the obstacle's origin whatever the size of its collider.
  const Vector3 end = blocked ? hit.sceneObject->transform().position() : from + direction * reach;
  return end - direction * step;
}

// ---------------------------------------------------------------- warning

engine::Routine ExplosionLine::FlashWarning(std::shared_ptr<Ambit> ambit) {
  // Plays one flash, then starts either the next flash or the explosion. _counter is shared by
  // both fades and has to be zeroed before each.
  _counter = 0;
  if (engine::AudioSource* sound = WarninigSound.get()) sound->play();
  // While more than StartReduction remains, flashes have full length; after that each loses 1 /
  // ReductionSpeed of the one before. With a delay of 2, StartReduction 1, ReductionSpeed 2, and
  // flash limits of 1 and 0.25, the flashes last 1, 0.5, 0.25 and 0.25, which uses up the delay
  // exactly.
  if (_remainTime > StartReduction)
    _currentTime = MaxFlashTime;
  else
    _currentTime = std::max(MinFlashTime, _currentTime - _currentTime / ReductionSpeed);
  // Each fade takes a quarter of the flash, but not less than half of MinFlashTime. A flash of 1
  // fades for 0.25 each way and rests for 0.5; a flash of MinFlashTime is filled by its two fades.
  _lerpTime = std::max(_currentTime * 0.25f, MinFlashTime * 0.5f);

  while (_counter < _lerpTime) {
    co_await engine::waitSeconds(engine::Time::deltaTime());
    _counter += engine::Time::deltaTime();
    ColourWarnings(*ambit, Color::lerp(MainColor, FlashColor, _counter / _lerpTime));
  }
  _counter = 0;
  while (_counter < _lerpTime) {
    co_await engine::waitSeconds(engine::Time::deltaTime());
    _counter += engine::Time::deltaTime();
    ColourWarnings(*ambit, Color::lerp(FlashColor, MainColor, _counter / _lerpTime));
  }
  // Rests only when the fades were a true quarter of the flash, in which case the rest is half of
  // it.
  if (_lerpTime > MinFlashTime * 0.5f) co_await engine::waitSeconds(_currentTime - 2 * _lerpTime);

  // The planned length is taken off, not the time measured, so the number of flashes depends on
  // the settings and not on the frame rate. The last flash is played in full even if less time
  // than that remained.
  _remainTime -= _currentTime;
  if (_remainTime <= 0)
    startRoutine(Explode(std::move(ambit)));
  else
    startRoutine(FlashWarning(std::move(ambit)));
}

// Bars that have been destroyed or have no renderer are passed over, so losing one object does not
// stop the flashing of the others.
void ExplosionLine::ColourWarnings(const Ambit& ambit, Color colour) const {
  for (const auto* bars : {&ambit._horizontalWarnining, &ambit._vertialWarning})
    for (const engine::Ref<SceneObject>& bar : *bars)
      if (bar)
        if (auto* renderer = bar->getComponent<engine::Renderer>()) renderer->material()->color = colour;
}

// ---------------------------------------------------------------- explosion

engine::Routine ExplosionLine::Explode(std::shared_ptr<Ambit> ambit) {
  if (engine::AudioSource* sound = WarninigSound.get()) sound->stop();
  if (engine::AudioSource* sound = ExplosionSound.get()) sound->play();
  // The reference stays valid across the wait below because the routine's own parameter owns the
  // Ambit.
  const Ambit& a = *ambit;
  for (std::size_t i = 0; i < a._lineList.size(); ++i) {
    // The lengths come from the measured ends, not from the bars, whose scale also contains their
    // template size.
    const float rowLength = (a._maxRight[i] - a._maxLeft[i]).magnitude();
    const float columnLength = (a._maxForward[i] - a._maxBack[i]).magnitude();
    const struct {
      engine::ParticleEffect* effect;
      SceneObject* bar;
      float length;
    } lines[] = {{a._horizontalExplosion[i].get(), a._horizontalWarnining[i].get(), rowLength},
                 {a._vertialExplosion[i].get(), a._vertialWarning[i].get(), columnLength}};
    for (const auto& line : lines) {
      // The bar supplies the centre of its line, so the effect is not fired once either of them is
      // gone.
      if (!line.effect || !line.bar) continue;  // removed meanwhile
      const Vector3 at = line.bar->transform().position();
      RescaleExplosionArea(*line.effect, at, line.length);
      const auto& subEmitters = line.effect->subEmitters;
      for (const auto& child : line.effect->sceneObject().children()) {
        auto* childEffect = child->getComponent<engine::ParticleEffect>();
        if (!childEffect) continue;
        // Sub-emitters are set off by their parent effect, so they keep their authored place and
        // burst; the other direct child effects are stretched like the parent.
        const bool isSubEmitter = std::any_of(subEmitters.begin(), subEmitters.end(),
                                              [&](const engine::Ref<engine::ParticleEffect>& s) { return s == childEffect; });
        if (!isSubEmitter) RescaleExplosionArea(*childEffect, at, line.length);
      }
    }
    // Row and column alike take their length on the local z axis, so the row's parts in the
    // template need their z axis along the world's x. The thickness in x and y stays as authored.
    if (engine::BoxCollider* area = a._effectAreaH[i].get()) area->setSize({area->size().x, area->size().y, rowLength});
    if (engine::BoxCollider* area = a._effectAreaV[i].get())
      area->setSize({area->size().x, area->size().y, columnLength});
    // The bars are hidden only after their positions have been read for the effects above.
    for (SceneObject* bar : {a._horizontalWarnining[i].get(), a._vertialWarning[i].get()})
      if (bar) bar->setActive(false);
  }
  // Fires once per chain, after the effects and areas of all the lines have been set.
  OnExplosion.invoke();

  co_await engine::waitSeconds(DamageAreaActiveTime);

  engine::Engine& engine = engine::Engine::current();
  for (std::size_t i = 0; i < a._lineList.size(); ++i) {
    // Damage stops at once, while the object lives on for kRemoveDelay so that the effects can
    // finish.
    for (engine::BoxCollider* area : {a._effectAreaH[i].get(), a._effectAreaV[i].get()})
      if (area) area->setEnabled(false);
    if (SceneObject* spawned = a._lineList[i].get()) engine.destroy(*spawned, kRemoveDelay);
  }
}

// Fits one effect to a line: particles live as long as the damage does, and the emitting shape is
// set to the line's length.
void ExplosionLine::RescaleExplosionArea(engine::ParticleEffect& pt, Vector3 pos, float scale) const {
  pt.sceneObject().setActive(true);
  pt.transform().setPosition(pos);
  pt.startLifetime = DamageAreaActiveTime;
  // Scaling the burst keeps the particles equally dense on short and long lines: 10 at a length of
  // 8 become 80. The cast drops the fraction, so 3 at 2.5 become 7. The count is multiplied in
  // place, so it relies on being applied once per clone.
  pt.burst0Count = static_cast<std::int32_t>(static_cast<float>(pt.burst0Count) * scale);
  pt.shapeScale.z = scale;
}

}  // namespace Velk::ZURO_KIT
