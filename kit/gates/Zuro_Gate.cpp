/*
 * Runs a pair of gates that change a score. start() calls SetupGate(), which picks a model for
 * each text by its first character and clones it under the gate. Calculation() takes the name of
 * the gate passed and returns the score that passValue() works out from that gate's text. It also
 * sets collected_, after which update() sinks the pair until its delayed removal. readGateText()
 * serves both the set-up warnings and the arithmetic.
 */
#include "kit/gates/Zuro_Gate.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"

namespace Velk::ZURO_KIT {

namespace {

constexpr std::string_view kDivisionSign = "\xC3\xB7";  // "÷" in UTF-8
constexpr float kSinkSpeed = 10;                        // units per second once passed
constexpr float kRemoveDelay = 3;                       // seconds from the pass to the pair's removal

enum class Operator { Add, Subtract, Multiply, Divide, Custom };

// A gate text taken apart: its operator, its number n and its factor m of 1000s.
struct GateOperation {
  Operator op = Operator::Custom;
  float number = 0;         // n; 0 when it cannot be read
  std::int32_t factor = 1;  // m
  bool numberRead = false;
  bool factorFits = true;
};

Operator operatorOf(std::string_view text) {
  if (text.starts_with('+')) return Operator::Add;
  if (text.starts_with('-')) return Operator::Subtract;
  if (text.starts_with('x')) return Operator::Multiply;
  if (text.starts_with(kDivisionSign)) return Operator::Divide;
  return Operator::Custom;
}

// Digits with an optional sign, decimal point and exponent, spaces around them
// allowed; the same in every locale. False for anything else and for numbers
// beyond the float range.
bool readNumber(std::string_view text, float& out) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // std::from_chars does not accept a leading plus, so it is removed here. Without the check after
  // it, "+-5" would be read as -5.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-') || text.starts_with('+')) return false;
  }
  if (text.empty()) return false;
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "5a" fails; the infinities and NaN that from_chars can read
  // are refused too.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// Strips trailing k letters first, each worth a factor of 1000, then reads operator and number:
// "+2k" gives Add, number 2, factor 1000. Three letters still fit in 32 bits; with a fourth the
// factor stays at 1 and the number at 0.
GateOperation readGateText(std::string_view text) {
  GateOperation g;
  std::int64_t factor = 1;
  while (!text.empty() && (text.back() == 'k' || text.back() == 'K')) {
    text.remove_suffix(1);
    // Multiplying stops once the factor no longer fits, so a long run of k letters cannot overflow
    // the 64-bit product.
    if (g.factorFits) factor *= 1000;
    g.factorFits = g.factorFits && factor <= std::numeric_limits<std::int32_t>::max();
  }
  g.op = operatorOf(text);
  if (g.op == Operator::Custom) return g;
  if (g.factorFits) g.factor = static_cast<std::int32_t>(factor);
  // The division sign takes two bytes in UTF-8, the other operators one.
  text.remove_prefix(g.op == Operator::Divide ? kDivisionSign.size() : 1);
  g.numberRead = g.factorFits && readNumber(text, g.number);
  if (!g.numberRead) g.number = 0;
  return g;
}

// A value past the float range is held at the largest float of its sign.
float held(float value) {
  constexpr float largest = std::numeric_limits<float>::max();
  if (value > largest) return largest;
  if (value < -largest) return -largest;
  return value;
}

void playSound(const engine::SceneObject* look) {
  if (!look) return;
  if (auto* sound = look->getComponent<engine::AudioSource>()) sound->play();
}

}  // namespace

ZURO_DEFINE_COMPONENT(Zuro_Gate)

void Zuro_Gate::describe(engine::TypeBuilder<Zuro_Gate>& t) {
  using G = Zuro_Gate;
  t.field("AmountRescale", &G::AmountRescale)
      .atLeast(0)
      .field("GateAText", &G::GateAText)
      .field("GateBText", &G::GateBText)
      .field("PositiveModel", &G::PositiveModel)
      .field("NegativeModel", &G::NegativeModel)
      .field("CustomModel", &G::CustomModel)
      .field("GateA", &G::GateA)
      .field("GateB", &G::GateB)
      .field("GateAPost", &G::GateAPost)
      .field("GateBPost", &G::GateBPost)
      .field("AnimationActive", &G::AnimationActive)
      .field("FlipPosition", &G::FlipPosition)
      .runtimeField("isCollected", &G::collected)
      .op("SetupGate", &G::SetupGate)
      .op("Calculation", &G::Calculation);
}

void Zuro_Gate::start() { SetupGate(); }

void Zuro_Gate::SetupGate() {
  if (!GateA) warn("no GateA; the pair has no gate A");
  if (!PositiveModel) warn("no PositiveModel; \"+\" and \"x\" gates are left out");
  warnAboutText(GateAText);
  warnAboutText(GateBText);
  if (GateA) gateALook_ = setupOneGate(*GateA, GateAText, GateAPost.get());
  // An empty GateBText makes a single gate: GateB is switched off, and with AnimationActive the
  // Animation on GateA is enabled.
  if (GateBText.empty()) {
    if (GateB) GateB->setActive(false);
    if (AnimationActive && GateA)
      if (auto* swing = GateA->getComponent<engine::Animation>()) swing->setEnabled(true);
  } else if (GateB) {
    gateBLook_ = setupOneGate(*GateB, GateBText, GateBPost.get());
  }
  // The cloned looks are children of their gates and move with them, so the gates trade places
  // while each keeps its own text and result.
  if (FlipPosition && !AnimationActive && GateA && GateB) {
    const engine::Vector3 a = GateA->transform().position();
    GateA->transform().setPosition(GateB->transform().position());
    GateB->transform().setPosition(a);
  }
  // These are the sources of the clones, so they are switched off only after both gates are set
  // up.
  for (const auto* model : {&PositiveModel, &NegativeModel, &CustomModel})
    if (*model) (*model)->setActive(false);
}

engine::SceneObject* Zuro_Gate::setupOneGate(engine::SceneObject& gate, const std::string& text,
                                             engine::TextMesh* post) {
  const engine::SceneObject* look = SetupGateLook(text);
  if (!look) {
    gate.setActive(false);
    return nullptr;
  }
  engine::SceneObject* clone = engine::Engine::current().instantiate(
      *look, gate.transform().position(), engine::Quaternion::identity(), &gate.transform());
  if (clone && post) post->text = text;
  return clone;
}

// Tests the same prefixes as operatorOf(), so a new operator has to be added in both places. The
// number is not looked at: "x0.5" gets PositiveModel although it lowers a positive score.
engine::SceneObject* Zuro_Gate::SetupGateLook(const std::string& txt) {
  const std::string_view text = txt;
  if (text.starts_with('-')) return NegativeModel.get();
  if (text.starts_with('+') || text.starts_with('x')) return PositiveModel.get();
  if (text.starts_with(kDivisionSign)) return NegativeModel.get();
  if (CustomModel) return CustomModel.get();
  // The game's own text, unprefixed on purpose.
  engine::Log::warning("Gate Text not Recognized, Gate Instantiate Termenated");
  return nullptr;
}

void Zuro_Gate::warnAboutText(const std::string& text) const {
  const GateOperation g = readGateText(text);
  if (g.op == Operator::Custom) return;
  const std::string quoted = "gate text \"" + text + "\"";
  if (!g.factorFits)
    warn(quoted + ": its k letters make a factor beyond the 32-bit range; its number counts as 0");
  else if (!g.numberRead)
    warn(quoted + ": its number cannot be read; it counts as 0");
  // An unreadable number counts as 0, so a division gate with one gets this warning as well as the
  // one above.
  if (g.op == Operator::Divide && g.number * static_cast<float>(g.factor) == 0)
    warn(quoted + " divides by zero; passing it leaves the value as it is");
}

float Zuro_Gate::Calculation(const std::string& txt, float score) {
  // One pass uses up the pair, even if txt names neither gate: the flag is set before the name is
  // compared, and later calls return score unchanged.
  if (collected_) return score;
  collected_ = true;
  // Both gates lose their colliders, whichever was passed, so the other one cannot be triggered
  // while the pair sinks.
  for (const auto* gate : {&GateA, &GateB})
    if (*gate)
      for (engine::Collider* collider : (*gate)->getComponentsInChildren<engine::Collider>(true))
        collider->setEnabled(false);
  engine::Engine::current().destroy(sceneObject(), kRemoveDelay);
  if (txt == "GateA") {
    playSound(gateALook_.get());
    return passValue(GateAText, score, AmountRescale);
  }
  if (txt == "GateB") {
    playSound(gateBLook_.get());
    return passValue(GateBText, score, AmountRescale);
  }
  warn("no gate named \"" + txt + "\" (GateA or GateB); the value stays as it is");
  return score;
}

// AmountRescale affects only addition and subtraction: with score 5 and a rescale of 0.5, "+2k"
// gives 5 + 1000 = 1005, while "x2" gives 10. Each step goes through held(), because an infinite
// product times a rescale of 0 would be NaN.
float Zuro_Gate::passValue(std::string_view text, float score, float amountRescale) {
  const GateOperation g = readGateText(text);
  const float n = g.number;
  const float m = static_cast<float>(g.factor);
  switch (g.op) {
    case Operator::Subtract:
      return held(score - held(held(n * m) * amountRescale));
    case Operator::Add:
      return held(score + held(held(n * m) * amountRescale));
    case Operator::Multiply:
      return held(held(score * n) * m);
    case Operator::Divide: {
      const float divisor = held(n * m);
      return divisor == 0 ? score : held(score / divisor);
    }
    case Operator::Custom:
      break;
  }
  // Custom text has no arithmetic, so the caller gets -1 in place of a score.
  return -1;
}

void Zuro_Gate::update() {
  // At 10 units per second for 3 seconds the pair sinks about 30 units before it is removed.
  if (collected_) transform().translate(engine::Vector3(0, -kSinkSpeed * engine::Time::deltaTime(), 0));
}

}  // namespace Velk::ZURO_KIT
