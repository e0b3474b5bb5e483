/*
 * Builds and combines the transforms for drawing, with points as column vectors, so the rightmost
 * factor of a product acts first. The builders set just the entries they need and count on a new
 * Matrix4 being the identity. View space looks along +z, and both projections take it to OpenGL's
 * depth range of -1 to 1.
 */
#include "platform/desktop/Matrix4.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace desktop {

using engine::Quaternion;
using engine::Vector3;

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, column);
      r.at(row, column) = sum;
    }
  return r;
}

Vector3 Matrix4::transformPoint(Vector3 p) const {
  const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
  const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
  const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
  const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  // A w of 0 has no finite point, so the undivided coordinates are returned.
  return w != 0 && w != 1 ? Vector3(x / w, y / w, z / w) : Vector3(x, y, z);
}

// Uses the upper left 3 x 3 part, so translation has no effect; a negative result means the matrix
// mirrors.
float Matrix4::determinant3() const {
  return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
         at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
         at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

std::array<float, 9> Matrix4::normalMatrix() const {
  const float d = determinant3();
  // A flattened matrix has no inverse; zero gives null normals instead of infinities.
  const float inv = d != 0 ? 1.0f / d : 0.0f;
  // The inverse transpose is the cofactor matrix over the determinant.
  auto cofactor = [&](int row, int column) {
    // Taking the indices cyclically builds the cofactor's sign into the order of the products. For
    // a scale of (2, 1, 1) the first entry is 1 / 2, so normals shrink along the stretched axis.
    const int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (column + 1) % 3, c1 = (column + 2) % 3;
    return at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
  };
  std::array<float, 9> n{};
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) n[column * 3 + row] = cofactor(row, column) * inv;
  return n;
}

Matrix4 Matrix4::trs(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4 r;
  // Each column is a scaled axis after rotation, so a point is scaled first, then rotated, then
  // moved.
  const Vector3 axes[3] = {rotation * Vector3(scale.x, 0, 0), rotation * Vector3(0, scale.y, 0),
                           rotation * Vector3(0, 0, scale.z)};
  for (int column = 0; column < 3; ++column) {
    r.at(0, column) = axes[column].x;
    r.at(1, column) = axes[column].y;
    r.at(2, column) = axes[column].z;
  }
  r.at(0, 3) = position.x;
  r.at(1, 3) = position.y;
  r.at(2, 3) = position.z;
  return r;
}

Matrix4 Matrix4::view(Vector3 position, Quaternion rotation) {
  // The rows are the camera's axes: the inverse of its rotation.
  const Vector3 axes[3] = {rotation * Vector3::right(), rotation * Vector3::up(), rotation * Vector3::forward()};
  Matrix4 r;
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) = axes[row].x;
    r.at(row, 1) = axes[row].y;
    r.at(row, 2) = axes[row].z;
    // This moves the camera's own position to the origin.
    r.at(row, 3) = -Vector3::dot(axes[row], position);
  }
  return r;
}

Matrix4 Matrix4::perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip) {
  const float f = 1.0f / std::tan(verticalFovDegrees * 0.5f * engine::Mathf::Deg2Rad);
  Matrix4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // Depth in front of the camera: near maps to -1, far to +1; w is the depth.
  r.at(2, 2) = (farClip + nearClip) / (farClip - nearClip);
  // With near 1 and far 3 the depth row is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3
  // = 1. Equal clip distances would divide by zero.
  r.at(2, 3) = -2 * farClip * nearClip / (farClip - nearClip);
  r.at(3, 2) = 1;
  r.at(3, 3) = 0;
  return r;
}

// `halfHeight` is half the visible height in world units: 5 with an aspect of 0.5 shows 2.5 units
// to each side. w stays 1, so size does not depend on distance.
Matrix4 Matrix4::orthographic(float halfHeight, float aspect, float nearClip, float farClip) {
  Matrix4 r;
  r.at(0, 0) = 1.0f / (halfHeight * aspect);
  r.at(1, 1) = 1.0f / halfHeight;
  r.at(2, 2) = 2.0f / (farClip - nearClip);
  r.at(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
  return r;
}

// Maps (0, 0) to the bottom left corner and (width, height) to the top right.
Matrix4 Matrix4::screen(float width, float height) {
  Matrix4 r;
  r.at(0, 0) = 2.0f / width;
  r.at(1, 1) = 2.0f / height;
  r.at(2, 2) = -1;
  r.at(0, 3) = -1;
  r.at(1, 3) = -1;
  return r;
}

Matrix4 Matrix4::planarShadow(Vector3 light, float height) {
  // p' = p - light * (p.y - height) / light.y
  Matrix4 r;
  // The light must not be horizontal, as its y is the divisor. With light (1, -2, 0) and height 0,
  // the point (3, 4, 0) slides along the light to (5, 0, 0).
  const float k = 1.0f / light.y;
  r.at(0, 1) = -light.x * k;
  r.at(1, 1) = 0;
  r.at(2, 1) = -light.z * k;
  r.at(0, 3) = light.x * k * height;
  r.at(1, 3) = height;
  r.at(2, 3) = light.z * k * height;
  return r;
}

}  // namespace desktop
