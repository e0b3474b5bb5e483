/*
 * Picks the light to draw with by walking the object trees depth first and stopping at the first
 * enabled one. The result is looked up afresh on each call, so disabling a light hands over to the
 * next.
 */
#include "engine/render/Light.h"

#include "engine/runtime/Engine.h"
#include "engine/describe/Describe.h"

namespace engine {

namespace {

Light* findLight(const SceneObject& o) {
  // A child of an inactive object is inactive too, so the whole subtree can be skipped.
  if (!o.activeInHierarchy()) return nullptr;
  for (Light* light : o.getComponents<Light>())
    if (light->enabled()) return light;
  for (const auto& child : o.children())
    if (Light* found = findLight(*child)) return found;
  return nullptr;
}

}  // namespace

ZURO_DEFINE_COMPONENT(Light)

void Light::describe(TypeBuilder<Light>& t) {
  t.field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("ambientColor", &Light::ambientColor)
      .field("shadows", &Light::shadows);
}

Light* Light::main() {
  const Engine& engine = Engine::current();
  for (const auto& scene : engine.scenes())
    for (const auto& root : scene->roots())
      if (Light* found = findLight(*root)) return found;
  for (const auto& root : engine.keptScene().roots())
    if (Light* found = findLight(*root)) return found;
  return nullptr;
}

}  // namespace engine
