/*
 * Clones a template into a row of steps at start, then gives out one colour change for each newly
 * arrived object. The clone loop fills prefList_ in build order and Collected walks that list with
 * counter_ as its cursor, so nothing can be coloured before the row is built. The label text comes
 * from multiplierLabel, which rounds on decimal digits instead of float arithmetic and uses no
 * component state.
 */
#include "kit/gates/Zuro_Repeat.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "engine/describe/Describe.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Engine.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(Zuro_Repeat)

void Zuro_Repeat::describe(engine::TypeBuilder<Zuro_Repeat>& t) {
  using R = Zuro_Repeat;
  t.field("MultiplayerPrefab", &R::MultiplayerPrefab)
      .field("AsChildTo", &R::AsChildTo)
      .field("Amount", &R::Amount)
      .atLeast(1)
      .field("ScoreMultiplayerJump", &R::ScoreMultiplayerJump)
      .atLeast(0.01f)
      .field("Offset", &R::Offset)
      .field("StartWorldPosition", &R::StartWorldPosition)
      .field("TargetColorChangeName", &R::TargetColorChangeName)
      .field("CollectColor", &R::CollectColor)
      .field("TextNameInStepChilds", &R::TextNameInStepChilds)
      .field("TargetColorMaterialLerpName", &R::TargetColorMaterialLerpName)
      .field("MaterialsLerp", &R::MaterialsLerp)
      .runtimeField("_counter", &R::coloured)
      .op("SpawnMultiplyObject", &R::SpawnMultiplyObject)
      .op("Collected", &R::Collected);
}

void Zuro_Repeat::start() { SpawnMultiplyObject(); }

void Zuro_Repeat::SpawnMultiplyObject() {
  const engine::SceneObject* prefab = MultiplayerPrefab.get();
  if (!prefab) {
    warn("no MultiplayerPrefab; no steps are built");
    return;
  }
  if (MaterialsLerp.empty()) warn("MaterialsLerp is empty; the steps keep the template's material");
  engine::Engine& engine = engine::Engine::current();
  engine::Transform* parent = AsChildTo ? &AsChildTo->transform() : nullptr;
  float multiplier = 1.0f;
  engine::Vector3 at = StartWorldPosition;
  // One warning per build is enough: the steps are clones of one template, so a child absent from
  // one is absent from the others too.
  bool missingReported = false;
  auto childOf = [&](engine::SceneObject& step, const std::string& path) -> engine::SceneObject* {
    if (engine::Transform* child = step.transform().find(path)) return &child->sceneObject();
    if (!missingReported) warn("the step template has no child \"" + path + "\"");
    missingReported = true;
    return nullptr;
  };
  // multiplier and at hold the values of step i and move on after use: a jump of 0.2 labels the
  // steps 1.0, 1.2, 1.4, and step 2 stands at StartWorldPosition plus twice Offset.
  for (std::int32_t i = 0; i < Amount; ++i) {
    engine::SceneObject* made = engine.instantiate(*prefab, at, engine::Quaternion::identity(), parent);
    if (!made) break;  // refused by the clone limits, which said so
    engine::SceneObject& step = *made;
    for (const std::string& name : TextNameInStepChilds)
      if (engine::SceneObject* label = childOf(step, name))
        if (auto* text = label->getComponent<engine::TextMesh>()) text->text = multiplierLabel(multiplier);
    // With three materials the fourth step (i = 3) takes the first one again. The empty test also
    // keeps the modulo from dividing by zero.
    if (!MaterialsLerp.empty())
      if (engine::SceneObject* look = childOf(step, TargetColorMaterialLerpName))
        if (auto* renderer = look->getComponent<engine::Renderer>())
          renderer->setMaterial(MaterialsLerp[static_cast<std::size_t>(i) % MaterialsLerp.size()]);
    multiplier += ScoreMultiplayerJump;
    prefList_.emplace_back(&step);
    at += Offset;
  }
}

// Only the latest object is remembered, so one object touching several steps in a row counts once,
// while the sequence A, B, A counts three times.
void Zuro_Repeat::Collected(engine::SceneObject* Triggerd) {
  if (trigger_ == Triggerd) return;
  if (static_cast<std::size_t>(counter_) >= prefList_.size()) return;  // every step is coloured already
  trigger_ = engine::Ref<engine::SceneObject>(Triggerd);
  // A step that was destroyed, or lacks the named child or its renderer, still uses up its turn:
  // counter_ rises below whether or not anything was coloured.
  if (engine::SceneObject* step = prefList_[static_cast<std::size_t>(counter_)].get())
    if (engine::Transform* target = step->transform().find(TargetColorChangeName))
      if (auto* renderer = target->sceneObject().getComponent<engine::Renderer>())
        renderer->material()->color = CollectColor;
  ++counter_;
}

std::string Zuro_Repeat::multiplierLabel(float multiplier) {
  // The float's seven significant digits first, then one decimal rounded half away from
  // zero, so that 1.05f (held as 1.04999995) shows "x1.1" as it was written.
  char digits[32];
  // Gives a fixed layout whatever the locale: 1.05f becomes "1.050000e+00", so the digits and the
  // exponent can be cut out by position.
  const auto written = std::to_chars(digits, digits + sizeof digits, multiplier, std::chars_format::scientific, 6);
  const std::string_view text(digits, static_cast<std::size_t>(written.ptr - digits));
  const bool negative = text.starts_with('-');
  const std::string_view mantissa = text.substr(negative ? 1 : 0, 8);  // "d.dddddd"
  const int exponent = std::atoi(std::string(text.substr(text.find('e') + 1)).c_str());
  // At the limit of 12 the loop below multiplies seven digits by 10^7, which stays under 10^14 and
  // fits a long long.
  if (mantissa.size() != 8 || exponent > 12) {  // not finite, or too large for whole tenths
    const auto fixed = std::to_chars(digits, digits + sizeof digits, multiplier, std::chars_format::fixed, 1);
    return "x" + std::string(digits, fixed.ptr);
  }
  // The decimal point at index 1 is skipped, so "1.050000" becomes 1050000. With exponent 0 the
  // divisor is 100000: the quotient is 10 and the remainder 50000 is exactly half, so it rounds up
  // to 11 tenths, "x1.1".
  long long significand = mantissa[0] - '0';
  for (char c : mantissa.substr(2)) significand = significand * 10 + (c - '0');
  // The value is significand x 10^(exponent - 6); in tenths, x 10^(exponent - 5).
  long long tenths = significand;
  for (int e = exponent - 5; e > 0; --e) tenths *= 10;
  if (exponent - 5 < 0) {
    // Below 10^8 the divisor is more than twice any seven-digit significand: the tenths are 0.
    long long divisor = 1;
    for (int e = 5 - exponent; e > 0 && divisor < 100'000'000; --e) divisor *= 10;
    tenths = divisor >= 100'000'000 ? 0 : significand / divisor + (2 * (significand % divisor) >= divisor ? 1 : 0);
  }
  // The digits were read without their sign, so halves round away from zero on both sides. A small
  // negative such as -0.04 has 0 tenths and shows "x0.0", not "x-0.0".
  const std::string sign = negative && tenths != 0 ? "-" : "";
  return "x" + sign + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace Velk::ZURO_KIT
