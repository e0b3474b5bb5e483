#pragma once
// A pair of side-by-side arithmetic gates (A and B) that the runner games place on
// their roads. Each gate is labelled with an operation, "+10", "-5", "x2" or "÷2"
// (trailing "k" or "K" letters multiply the number by 1000 each), and shows the
// look of its operation's sign. The runner passes through one gate; the gate
// applies its operation to the runner's present value (a head size, a crowd size)
// and returns the new value. The pair can be passed once: both colliders go off,
// the pair sinks and is destroyed 3 seconds later. An empty GateBText makes a
// single gate A, which AnimationActive moves between the two gate positions.
//
// Gate texts: the first character is the operator; the rest, the trailing k
// letters removed, is a number read the same in every locale (digits, a decimal
// point, an exponent). A number that cannot be read, or does not fit a 32-bit
// float with its factor of 1000s inside the 32-bit range, counts as 0. Any other
// first character makes a custom gate, which gives -1. A "÷" whose number is 0
// leaves the value as it is (a division by zero has no value), and a result
// beyond the float range is held at the largest float of its sign, so a gate
// never hands back NaN or infinity. Questionable texts are warned about once,
// when the pair is set up.
#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}

namespace Velk::ZURO_KIT {

class Zuro_Gate : public engine::Component {
  ZURO_COMPONENT(Zuro_Gate)

 public:
  // ---- authored values ----
  float AmountRescale = 1;  // factor of the amounts of "+" and "-" operations
  std::string GateAText;    // operation of gate A
  std::string GateBText;    // operation of gate B; empty: the pair has only gate A
  engine::Ref<engine::SceneObject> PositiveModel;  // look of "+" and "x"
  engine::Ref<engine::SceneObject> NegativeModel;  // look of "-" and "÷"; optional
  engine::Ref<engine::SceneObject> CustomModel;    // look of any other text; optional
  // The gates: each carries its trigger collider (tagged "Gate", named "GateA" or "GateB").
  engine::Ref<engine::SceneObject> GateA;
  engine::Ref<engine::SceneObject> GateB;
  engine::Ref<engine::TextMesh> GateAPost;  // shows GateAText
  engine::Ref<engine::TextMesh> GateBPost;  // shows GateBText
  bool AnimationActive = false;  // single gate A: its legacy animation moves it between the positions
  bool FlipPosition = false;     // swap the positions of the gates

  // ---- operations ----
  // Builds the looks; runs before the first frame tick.
  void SetupGate();
  // The look model for a gate text, or nullptr (with the log line the game fixes).
  engine::SceneObject* SetupGateLook(const std::string& txt);
  // Passes the runner through the gate of that name ("GateA" or "GateB": the name of
  // the collider's object) with its present value; returns the new value. The pair
  // is passed once: a later call returns `score` unchanged.
  float Calculation(const std::string& txt, float score);

  // The value after a gate of text `text`, without the pair's side effects.
  static float passValue(std::string_view text, float score, float amountRescale);

  bool collected() const { return collected_; }

  void start() override;
  void update() override;

 private:
  engine::SceneObject* setupOneGate(engine::SceneObject& gate, const std::string& text,
                                    engine::TextMesh* post);
  void warnAboutText(const std::string& text) const;

  engine::Ref<engine::SceneObject> gateALook_;  // the look clones
  engine::Ref<engine::SceneObject> gateBLook_;
  bool collected_ = false;  // the runner has passed through either gate
};

}  // namespace Velk::ZURO_KIT
