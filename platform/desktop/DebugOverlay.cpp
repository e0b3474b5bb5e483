/*
 * Produces the text of a debugging overlay and tracks the object it describes. step() moves the
 * selection through the scene tree, and pick() takes it from a point on the screen. lines() then
 * prints the frame figures, the selected object's transform and its components' fields, found
 * through their type information. The selection and the smoothed frame time carry over between
 * calls, while the list of objects is gathered anew for each step.
 */
#include "platform/desktop/DebugOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/runtime/Engine.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiRaycaster.h"

namespace desktop {

namespace {

constexpr std::size_t kValueWidth = 48;  // characters of a field's value before it is cut

std::string shortened(std::string value) {
  // The dots count towards the width: a value of 60 characters keeps its first 45, while one of
  // exactly 48 stays whole.
  return value.size() > kValueWidth ? value.substr(0, kValueWidth - 3) + "..." : value;
}

void collect(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
  // A parent comes before its children, and a child's whole subtree before the next child; this is
  // the order in which step() moves.
  out.push_back(&o);
  for (const auto& child : o.children()) collect(*child, out);
}

std::vector<engine::SceneObject*> liveObjects() {
  std::vector<engine::SceneObject*> all;
  const engine::Engine& engine = engine::Engine::current();
  for (const auto& scene : engine.scenes())
    for (const auto& root : scene->roots()) collect(*root, all);
  for (const auto& root : engine.keptScene().roots()) collect(*root, all);
  return all;
}

// Distance along the ray to the box, or a negative number when the ray misses it.
float hitDistance(const engine::Ray& ray, const engine::Bounds& box) {
  // Starting near at 0 rejects boxes wholly behind the origin and gives 0 when the ray starts
  // inside the box.
  float near = 0, far = std::numeric_limits<float>::max();
  const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const engine::Vector3 low = box.min(), high = box.max();
  const float lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z};
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces cannot be divided by its direction; it misses unless
    // its origin lies between them.
    if (std::fabs(direction[axis]) < 1e-8f) {
      if (origin[axis] < lows[axis] || origin[axis] > highs[axis]) return -1;
      continue;
    }
    float t0 = (lows[axis] - origin[axis]) / direction[axis], t1 = (highs[axis] - origin[axis]) / direction[axis];
    // A negative direction meets the high face first, so the two are put in order of entry and
    // exit.
    if (t0 > t1) std::swap(t0, t1);
    near = std::max(near, t0);
    far = std::min(far, t1);
    // The ray is inside the box only where all three axes overlap. Entering one axis at 4 and
    // having left another at 3 is a miss.
    if (near > far) return -1;
  }
  return near;
}

std::string fixed(float value, int decimals) {
  char text[32];
  // snprintf cuts the text to the buffer, which matters for very large floats, whose digits alone
  // can exceed 31 characters.
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  return text;
}

std::string vector(engine::Vector3 v) { return "(" + fixed(v.x, 2) + ", " + fixed(v.y, 2) + ", " + fixed(v.z, 2) + ")"; }

}  // namespace

void DebugOverlay::frameTime(float seconds) {
  // Each frame moves the average a twentieth of the way, which keeps the figure readable: from 16
  // ms, one frame of 36 ms gives 17 ms. Frames of no duration are left out.
  if (seconds > 0) averageFrame_ += (seconds - averageFrame_) * 0.05f;
}

void DebugOverlay::step(int direction) {
  const std::vector<engine::SceneObject*> all = liveObjects();
  if (all.empty()) {
    selected_ = nullptr;
    return;
  }
  auto at = std::find(all.begin(), all.end(), selected_.get());
  // Without a listed selection, a step of 1 goes from -1 to the first object, and a step of -1
  // goes from 0 round to the last.
  long index = at == all.end() ? (direction > 0 ? -1 : 0) : at - all.begin();
  // Adding the size keeps the remainder from going negative, provided that a backward step is no
  // longer than the list.
  index = (index + direction + static_cast<long>(all.size())) % static_cast<long>(all.size());
  selected_ = all[static_cast<std::size_t>(index)];
}

void DebugOverlay::pick(engine::Vector2 screenPoint) {
  // UI is tried first and ends the search, so an element hides the meshes behind it from picking.
  const std::vector<engine::SceneObject*> hits = engine::UiRaycaster::raycastAll(screenPoint);
  if (!hits.empty()) {
    selected_ = hits.front();
    return;
  }
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Ray ray = camera->screenPointToRay(screenPoint);
  engine::SceneObject* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  engine::Engine::current().forEachComponent([&](engine::Component& c) {
    auto* renderer = dynamic_cast<engine::Renderer*>(&c);
    if (!renderer || !renderer->isActiveAndEnabled()) return;
    // The test is against the bounding box, not the mesh itself, so a click just beside a round
    // shape can still select it.
    const float distance = hitDistance(ray, renderer->bounds());
    // The strict comparison keeps the first renderer found when two are equally near.
    if (distance >= 0 && distance < best) best = distance, nearest = &renderer->sceneObject();
  });
  // A click that meets nothing leaves the earlier selection in place.
  if (nearest) selected_ = nearest;
}

std::vector<std::string> DebugOverlay::lines(const Figures& figures) const {
  const engine::Engine& engine = engine::Engine::current();
  std::vector<std::string> out;
  // The rate is the reciprocal of the smoothed frame time, so both figures agree: 0.02 s reads
  // 50.0 fps and 20.0 ms.
  out.push_back(fixed(1.0f / averageFrame_, 1) + " fps   frame " + fixed(averageFrame_ * 1000, 1) + " ms   drawing " +
                fixed(figures.drawMilliseconds, 1) + " ms");
  out.push_back(std::to_string(engine.liveObjectCount()) + " objects   " + std::to_string(figures.meshes) +
                " meshes   " + std::to_string(figures.shadows) + " shadows   " + std::to_string(figures.particles) +
                " particles");
  out.push_back(std::to_string(figures.uiElements) + " UI elements   " + std::to_string(figures.drawCalls) + " draw calls");
  engine::SceneObject* o = selected_.get();
  if (!o) {
    out.push_back("no object selected (Page Up / Page Down, right click)");
    return out;
  }
  out.push_back(o->path() + (o->activeInHierarchy() ? "" : " (inactive)") + "   tag " + o->tag() + "   layer " +
                std::to_string(o->layer()));
  const engine::Transform& t = o->transform();
  out.push_back("  position " + vector(t.position()) + "  rotation " + vector(t.eulerAngles()) + "  scale " +
                vector(t.localScale()));
  for (const auto& component : o->components()) {
    const engine::TypeInfo& type = component->typeInfo();
    out.push_back(type.name + (component->enabled() ? "" : " (disabled)"));
    // Each value is written as JSON and dumped without indentation, so it takes one line, and text
    // appears in quotes.
    for (const engine::FieldInfo* field : type.allFields())
      out.push_back("  " + field->name + ": " + shortened(field->type->write(field->in(*component)).dump()));
    for (const engine::RuntimeFieldInfo* field : type.allRuntimeFields())
      out.push_back("  " + field->name + ": " + shortened(field->write(*component).dump()) + "  (read-only)");
  }
  return out;
}

}  // namespace desktop
