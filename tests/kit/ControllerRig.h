#pragma once
// A controller on an overlay UI, driven by an input script, with every event list
// recorded as "<frame> <event> [payload]" in the order raised.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/event/Event.h"
#include "engine/input/InputScript.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "kit/control/Zuro_Controller.h"

namespace Velk::ZURO_KIT {

class ControllerRig {
 public:
  // The rest point of the rig's controller.
  static constexpr engine::Vector2 kStart{540, 400};

  // A Static, full-screen, touch-only controller at kStart (dead zone 20, range
  // 100) with a background and a knob, enabled on start and recorded.
  ControllerRig();

  // An image element on the canvas, centred on `centre`.
  engine::SceneObject& addImage(const std::string& name, engine::Vector2 centre, engine::Vector2 size);
  // Another controller with a knob of its own, enabled on start; not recorded.
  Zuro_Controller& addController(const std::string& name, engine::Vector2 position);
  // Records the event lists of `c`, with `label` before each event name.
  void record(Zuro_Controller& c, const std::string& label = "");

  // Input from this script from the next frame tick on; frames count from 1.
  void script(std::string_view text);
  void run(int frames);
  void play(std::string_view text, int frames) {
    script(text);
    run(frames);
  }

  engine::Vector2 knobPosition() const;
  engine::Vector2 backgroundPosition() const;

  engine::Engine engine;
  engine::SceneObject& canvas;
  engine::SceneObject& controllerObject;
  engine::Image& background;
  engine::Image& knob;
  Zuro_Controller& controller;
  std::vector<std::string> events;

 private:
  std::optional<engine::ScriptedInput> input_;
};

// Adds a wired listener, as a scene file does: the operation is looked up by name.
void wire(engine::EventBase& event, engine::Component& target, std::string_view op);
// Each coordinate within 1e-4.
void expectNear(engine::Vector3 actual, engine::Vector3 expected, const std::string& what);

}  // namespace Velk::ZURO_KIT
