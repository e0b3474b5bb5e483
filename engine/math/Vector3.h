#pragma once
// 3D vector of 32-bit floats: +x right, +y up, +z forward.
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  // Lengths at or below this are too small to give a direction: normalizing them gives zero.
  static constexpr float kNormalizeThreshold = 1e-5f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vector3(Vector2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;

  float magnitude() const;
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Unit vector of the same direction, or zero when the length is kNormalizeThreshold or less.
  Vector3 normalized() const;

  static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // cross(right, up) is forward, cross(up, forward) is right.
  static constexpr Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float distance(Vector3 a, Vector3 b);
  static constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }
  // Steps current toward target by at most maxDelta without overshooting; a negative maxDelta moves away.
  static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDelta);
  // Unsigned angle in degrees, [0, 180]; 0 if either vector is (nearly) zero.
  static float angle(Vector3 from, Vector3 to);
  // v shortened to maxLength if it is longer.
  static Vector3 clampMagnitude(Vector3 v, float maxLength);
  static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // The part of v along onNormal (any length); zero when onNormal is zero.
  static Vector3 project(Vector3 v, Vector3 onNormal);
  // The part of v across planeNormal (any length): v minus its projection on the normal.
  static Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal);
  // Mirror image of direction about a surface of unit normal: direction - 2 (direction . normal) normal.
  static constexpr Vector3 reflect(Vector3 direction, Vector3 normal) {
    return direction - normal * (2.0f * dot(direction, normal));
  }
  static constexpr Vector3 min(Vector3 a, Vector3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 max(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace engine
