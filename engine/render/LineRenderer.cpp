/*
 * Keeps the points of a polyline and computes the world box that encloses it. Access by index goes
 * through one range check, which logs an error and leaves the points untouched when the index is
 * bad.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/describe/Describe.h"

namespace engine {

ZURO_DEFINE_COMPONENT(LineRenderer)

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
  t.base<Renderer>()
      .field("positions", &LineRenderer::positions)
      .field("startWidth", &LineRenderer::startWidth)
      .field("endWidth", &LineRenderer::endWidth)
      .field("startColor", &LineRenderer::startColor)
      .field("endColor", &LineRenderer::endColor)
      .field("useWorldSpace", &LineRenderer::useWorldSpace);
}

void LineRenderer::setPositionCount(int count) {
  if (count < 0) {
    Log::error("line renderer on \"" + sceneObject().path() + "\": point count " + std::to_string(count) +
               " is negative");
    return;
  }
  positions.resize(static_cast<std::size_t>(count));
}

// The operation text is spliced into the message, as in "cannot set point 7 outside the 3 points".
bool LineRenderer::validIndex(int index, const char* operation) const {
  if (index >= 0 && index < positionCount()) return true;
  Log::error("line renderer on \"" + sceneObject().path() + "\": " + operation + " point " + std::to_string(index) +
             " outside the " + std::to_string(positionCount()) + " points");
  return false;
}

void LineRenderer::setPosition(int index, Vector3 position) {
  if (validIndex(index, "cannot set")) positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::getPosition(int index) const {
  return validIndex(index, "cannot get") ? positions[static_cast<std::size_t>(index)] : Vector3();
}

Bounds LineRenderer::bounds() const {
  // Without points there is no first one to start from, so the box is empty and sits at the
  // object.
  if (positions.empty()) return {transform().position(), {}};
  auto world = [&](Vector3 p) { return useWorldSpace ? p : transform().transformPoint(p); };
  // Starting from a real point rather than zero keeps the world origin out of the box.
  Vector3 low = world(positions.front());
  Vector3 high = low;
  for (const Vector3& p : positions) {
    low = Vector3::min(low, world(p));
    high = Vector3::max(high, world(p));
  }
  // Widths of 0.1 and 0.4 give a margin of 0.2 on each side; the transform's scale does not change
  // it.
  const float half = std::max(startWidth, endWidth) * 0.5f;
  const Vector3 margin(half, half, half);
  return Bounds::fromMinMax(low - margin, high + margin);
}

}  // namespace engine
