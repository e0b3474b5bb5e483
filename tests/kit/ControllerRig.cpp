/*
 * Builds a controller on a canvas inside the rig's own engine and turns its events into lines of
 * text that tests can compare. The constructor assembles the scene and subscribes to the
 * controller; script() installs the input, run() advances the frames, and the listeners append to
 * `events` while those frames run. Input has to be installed before the frames that should see it.
 * Free helpers wire events by operation name and compare vectors.
 */
#include "tests/kit/ControllerRig.h"

#include <gtest/gtest.h>

#include "engine/runtime/Time.h"
#include "engine/reflect/Value.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Velk::ZURO_KIT {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

SceneObject& makeCanvas() {
  SceneObject& o = SceneObject::create("Canvas");
  o.addComponent<engine::Canvas>();
  return o;
}

SceneObject& makeElement(const std::string& name, SceneObject& parent, Vector2 centre, Vector2 size) {
  SceneObject& o = SceneObject::create(name, &parent.transform());
  // Positions are given in scene coordinates, not relative to the parent: the knob and background
  // get (540, 400) although their parent already stands there.
  o.transform().setPosition(Vector3(centre, 0));
  o.addComponent<engine::RectTransform>().size = size;
  return o;
}

engine::Image& makeImage(const std::string& name, SceneObject& parent, Vector2 centre, Vector2 size,
                         engine::Color color) {
  auto& image = makeElement(name, parent, centre, size).addComponent<engine::Image>();
  image.color = color;
  return image;
}

Zuro_Controller& makeController(SceneObject& o) {
  auto& c = o.addComponent<Zuro_Controller>();
  c.EnableOnStart = true;
  c.EnableTouch = true;
  c.Controls = Zuro_Controller::InputControl::ControlledByScreenTouch;
  c.KnobMinActiveRange = 20;
  c.KnobMaxRange = 100;
  return c;
}

std::string stamp(const std::string& label, const char* event) {
  // The frame count is read when the listener runs, so the stamp is the frame in which the event
  // was raised.
  return std::to_string(engine::Time::frameCount()) + " " + label + event;
}

}  // namespace

// Initialisation follows the declaration order in the header: the engine comes first, then the
// canvas, then what is placed under it. Moving a member ahead of one it uses would read an
// uninitialised reference.
ControllerRig::ControllerRig()
    : canvas(makeCanvas()),
      controllerObject(makeElement("Controller", canvas, kStart, {1080, 800})),
      background(makeImage("Background", controllerObject, kStart, {200, 200}, {0.2f, 0.2f, 0.2f, 1})),
      knob(makeImage("Knob", controllerObject, kStart, {80, 80}, {0.8f, 0.8f, 0.8f, 1})),
      controller(makeController(controllerObject)) {
  controller.Background = &background;
  controller.Knob = &knob;
  record(controller);
}

SceneObject& ControllerRig::addImage(const std::string& name, Vector2 centre, Vector2 size) {
  SceneObject& o = makeElement(name, canvas, centre, size);
  o.addComponent<engine::Image>();
  return o;
}

Zuro_Controller& ControllerRig::addController(const std::string& name, Vector2 position) {
  SceneObject& o = makeElement(name, canvas, position, {200, 200});
  Zuro_Controller& c = makeController(o);
  c.Knob = &makeImage(name + " Knob", o, position, {80, 80}, engine::Color::white());
  return c;
}

void ControllerRig::record(Zuro_Controller& c, const std::string& label) {
  // The listeners outlive this call, so they copy `label`; `event` can stay a pointer because
  // string literals are passed. They also hold `this`, so the rig must still be in place whenever
  // `c` raises an event.
  const auto vector = [this, label](const char* event) {
    return [this, label, event](Vector2 v) { events.push_back(stamp(label, event) + " " + engine::formatValue(v)); };
  };
  const auto plain = [this, label](const char* event) {
    return [this, label, event] { events.push_back(stamp(label, event)); };
  };
  c.OnInputDetected.addListener(plain("OnInputDetected"));
  c.OnExceedMinRange.addListener(vector("OnExceedMinRange"));
  c.OnReturnMinRange.addListener(plain("OnReturnMinRange"));
  c.OnRawValueChange.addListener(vector("OnRawValueChange"));
  c.OnDirectionChange.addListener(vector("OnDirectionChange"));
  c.OnSwipeDetected.addListener(vector("OnSwipeDetected"));
  c.OnSoftRelease.addListener(plain("OnSoftRelease"));
  c.OnRelease.addListener(
      [this, label](bool beyond) { events.push_back(stamp(label, "OnRelease") + (beyond ? " true" : " false")); });
}

void ControllerRig::script(std::string_view text) {
  // The engine receives a pointer to the input, which is why it lives in a member and not in a
  // local. A second call replaces the earlier script in the same storage.
  input_.emplace(engine::InputScript::parse(text, "test script"));
  engine.setInputSource(&*input_);
}

void ControllerRig::run(int frames) {
  for (int i = 0; i < frames; ++i) engine.tick(1.0f / 60);
}

Vector2 ControllerRig::knobPosition() const {
  const Vector3 p = knob.transform().position();
  return {p.x, p.y};
}

Vector2 ControllerRig::backgroundPosition() const {
  const Vector3 p = background.transform().position();
  return {p.x, p.y};
}

void wire(engine::EventBase& event, engine::Component& target, std::string_view op) {
  const engine::OpInfo* info = target.typeInfo().findOp(op);
  // A failed ASSERT returns from this function only: the event is left unwired, `info` is not
  // dereferenced when null, and the calling test carries on.
  ASSERT_NE(info, nullptr) << op;
  ASSERT_TRUE(info->fits(event.argumentKinds())) << op;
  engine::EventBase::PersistentCall call;
  call.target = &target;
  call.op = info;
  event.addPersistentCall(std::move(call));
}

void expectNear(engine::Vector3 actual, engine::Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

}  // namespace Velk::ZURO_KIT
