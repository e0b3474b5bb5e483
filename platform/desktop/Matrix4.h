#pragma once
// A 4 x 4 matrix of floats, column by column as OpenGL reads it, for placing
// meshes and projecting them. Works in the engine's axes (+x right, +y up,
// +z forward): cameras look along +z, and depth grows away from them.
#include <array>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace desktop {

struct Matrix4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int column) { return m[column * 4 + row]; }
  float at(int row, int column) const { return m[column * 4 + row]; }
  const float* data() const { return m.data(); }

  Matrix4 operator*(const Matrix4& o) const;
  engine::Vector3 transformPoint(engine::Vector3 p) const;
  // Determinant of the upper 3 x 3 part: negative for a mirroring placement.
  float determinant3() const;
  // The inverse transpose of the upper 3 x 3 part, column by column (turns normals).
  std::array<float, 9> normalMatrix() const;

  // Translation, then rotation, then scale applied to a point: T * R * S.
  static Matrix4 trs(engine::Vector3 position, engine::Quaternion rotation, engine::Vector3 scale);
  // From the world into a camera placed at `position` turned by `rotation`.
  static Matrix4 view(engine::Vector3 position, engine::Quaternion rotation);
  static Matrix4 perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip);
  // A box of half-height `halfHeight` around the view axis.
  static Matrix4 orthographic(float halfHeight, float aspect, float nearClip, float farClip);
  // Pixels: x in [0, width), y in [0, height) from the bottom left.
  static Matrix4 screen(float width, float height);
  // Flattens points onto the plane y = height along the direction `light` (its y below 0).
  static Matrix4 planarShadow(engine::Vector3 light, float height);
};

}  // namespace desktop
