#pragma once
// Draws a polyline through its points, its width and colour running from the
// start values at the first point to the end values at the last. Points are in
// world space, or in the object's own space when useWorldSpace is false.
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
  ZURO_COMPONENT(LineRenderer)

 public:
  std::vector<Vector3> positions;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Keeps the first points and pads with zero points; a negative count is refused with an error line.
  void setPositionCount(int count);
  // An index outside [0, positionCount()) is refused with an error line (getPosition then gives zero).
  void setPosition(int index, Vector3 position);
  Vector3 getPosition(int index) const;
  void setPositions(std::vector<Vector3> points) { positions = std::move(points); }

  // The points' box in world space, widened by half the larger width.
  Bounds bounds() const override;

 private:
  bool validIndex(int index, const char* operation) const;
};

}  // namespace engine
