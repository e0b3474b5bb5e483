// Costs of the input controller in a whole frame tick: a busy screen (ten
// fingers, twenty listeners on every event list) and the worst case of a
// dynamic joystick's constraint walk (all its one-pixel steps, every tick).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/event/Event.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "kit/control/Zuro_Controller.h"
#include "kit/movement/Zuro_FreeMovement.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

constexpr float kDt = 1.0f / 60.0f;
constexpr Vector2 kRest{540, 400};
constexpr int kFingers = 10;
constexpr int kListeners = 20;

// Every finger begins at once in the first tick, then all of them move every
// tick, swinging between beyond the dead zone and back inside 0.8 of it, so
// that each tick raises OnExceedMinRange or OnReturnMinRange, then
// OnRawValueChange and OnDirectionChange.
class SwingingFingers : public engine::InputSource {
 public:
  void poll(int frame, engine::InputState& state) override {
    for (int finger = 0; finger < kFingers; ++finger) {
      const Vector2 out = kRest + Vector2(80, 10.0f * finger);
      const Vector2 in = kRest + Vector2(5, 0);
      const Vector2 at = frame == 1 ? kRest : (frame % 2 == 0 ? out : in);
      state.touch(finger, frame == 1 ? TouchPhase::Began : TouchPhase::Moved, at);
    }
  }
};

SceneObject& makeElement(const char* name, SceneObject& parent, Vector2 centre, Vector2 size) {
  SceneObject& o = SceneObject::create(name, &parent.transform());
  o.transform().setPosition(Vector3(centre, 0));
  o.addComponent<engine::RectTransform>().size = size;
  return o;
}

// A touch-driven joystick on a canvas, with a knob and a background, enabled on start.
Zuro_Controller& makeController(Zuro_Controller::JoyStickType type) {
  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addComponent<engine::Canvas>();
  SceneObject& o = makeElement("Joystick", canvas, kRest, {300, 300});
  auto& c = o.addComponent<Zuro_Controller>();
  c.EnableOnStart = true;
  c.EnableTouch = true;
  c.Controls = Zuro_Controller::InputControl::ControlledByScreenTouch;
  c.Type = type;
  c.KnobMinActiveRange = 20;
  c.KnobMaxRange = 100;
  c.Background = &makeElement("Background", o, kRest, {200, 200}).addComponent<engine::Image>();
  c.Knob = &makeElement("Knob", o, kRest, {80, 80}).addComponent<engine::Image>();
  return c;
}

enum class Wiring { None, Code, Wired };

// Listeners the way scenes have them: in code (a lambda), or wired to an
// operation of a character's movement (disabled, so its own tick is idle).
class Listeners {
 public:
  Listeners(Zuro_Controller& c, Wiring wiring) {
    for (int i = 0; i < kListeners; ++i) {
      SceneObject& character = SceneObject::create("Character");
      character.addComponent<engine::RigidBody>().setIsKinematic(true);
      auto& move = character.addComponent<Zuro_FreeMovement>();
      if (wiring == Wiring::Code) {
        c.OnInputDetected.addListener([this] { ++calls_; });
        c.OnExceedMinRange.addListener([this](Vector2 v) { sink_ += v.x; });
        c.OnReturnMinRange.addListener([this] { ++calls_; });
        c.OnRawValueChange.addListener([this](Vector2 v) { sink_ += v.x; });
        c.OnDirectionChange.addListener([this](Vector2 v) { sink_ += v.y; });
        c.OnSwipeDetected.addListener([this](Vector2 v) { sink_ += v.y; });
        c.OnSoftRelease.addListener([this] { ++calls_; });
        c.OnRelease.addListener([this](bool b) { calls_ += b; });
      } else if (wiring == Wiring::Wired) {
        wire(c.OnInputDetected, move, "OnInputDetected");
        wire(c.OnExceedMinRange, move, "OnExceedMinRange");
        wire(c.OnReturnMinRange, move, "OnInputDetected");
        wire(c.OnRawValueChange, move, "OnRawValueUpdated");
        wire(c.OnDirectionChange, move, "OnInputUpdated");
        wire(c.OnSwipeDetected, move, "OnInputUpdated");
        wire(c.OnSoftRelease, move, "OnInputDetected");
        wire(c.OnRelease, move, "OnInputReleased");
      }
    }
  }
  double sink() const { return sink_ + calls_; }

 private:
  static void wire(engine::EventBase& event, engine::Component& target, const char* op) {
    engine::EventBase::PersistentCall call;
    call.target = &target;
    call.op = target.typeInfo().findOp(op);
    event.addPersistentCall(std::move(call));
  }

  double sink_ = 0;
  std::int64_t calls_ = 0;
};

// One frame tick with ten fingers down and twenty listeners on each event list.
void BM_ControllerTickTenFingers(benchmark::State& state) {
  const auto wiring = static_cast<Wiring>(state.range(0));
  engine::Engine engine;
  SwingingFingers fingers;
  engine.setInputSource(&fingers);
  Zuro_Controller& controller = makeController(Zuro_Controller::JoyStickType::Static);
  Listeners listeners(controller, wiring);
  engine.tick(kDt);  // start, and every finger begins
  engine.tick(kDt);
  if (!controller.IsTouched || !controller.ExceedMinRange) state.SkipWithError("the joystick is not held out of its dead zone");
  for (auto _ : state) {
    engine.tick(kDt);
    benchmark::DoNotOptimize(listeners.sink());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ControllerTickTenFingers)
    ->ArgName("wiring")
    ->Arg(static_cast<int>(Wiring::None))
    ->Arg(static_cast<int>(Wiring::Code))
    ->Arg(static_cast<int>(Wiring::Wired));

// One finger dragging a Dynamic joystick whose constraint image is transparent
// everywhere: the base never lands on a visible pixel, so every moving touch
// walks all 1000 one-pixel steps, each a UI hit test.
void BM_ControllerTickFullConstraintWalk(benchmark::State& state) {
  engine::Engine engine;
  SwingingFingers fingers;
  engine.setInputSource(&fingers);
  Zuro_Controller& controller = makeController(Zuro_Controller::JoyStickType::Dynamic);
  SceneObject& area = makeElement("Constraint", controller.sceneObject(), kRest + Vector2(0, 300), {600, 600});
  auto& image = area.addComponent<engine::Image>();
  image.sprite = std::make_shared<const engine::Sprite>("Clear", 4, 4, true, std::vector<std::uint8_t>(16, 0));
  controller.JoystickConstraint = &area;
  engine.tick(kDt);
  engine.tick(kDt);
  // The walk ends on the image's centre, where it has been heading all along.
  const Vector3 base = controller.Background->transform().position();
  if (base.x != kRest.x || base.y != kRest.y + 300) state.SkipWithError("the constraint walk did not run");
  for (auto _ : state) engine.tick(kDt);
  state.counters["steps"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ControllerTickFullConstraintWalk);

}  // namespace
}  // namespace Velk::ZURO_KIT
