#pragma once
// 2D vector of 32-bit floats (screen positions, input directions).
#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
  float x = 0;
  float y = 0;

  // Lengths at or below this are too small to give a direction: normalizing them gives zero.
  static constexpr float kNormalizeThreshold = 1e-5f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vector2&) const = default;

  float magnitude() const;
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // Unit vector of the same direction, or zero when the length is kNormalizeThreshold or less.
  Vector2 normalized() const;

  static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float distance(Vector2 a, Vector2 b);
  static constexpr Vector2 lerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static constexpr Vector2 lerp(Vector2 a, Vector2 b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
  }
  // Steps current toward target by at most maxDelta without overshooting; a negative maxDelta moves away.
  static Vector2 moveTowards(Vector2 current, Vector2 target, float maxDelta);
  // Unsigned angle in degrees, [0, 180]; 0 if either vector is (nearly) zero.
  static float angle(Vector2 from, Vector2 to);
  // angle() signed: positive when `to` is counter-clockwise from `from` (x right, y up).
  static float signedAngle(Vector2 from, Vector2 to);
  // v shortened to maxLength if it is longer.
  static Vector2 clampMagnitude(Vector2 v, float maxLength);
  static constexpr Vector2 scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 min(Vector2 a, Vector2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
  static constexpr Vector2 max(Vector2 a, Vector2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace engine
