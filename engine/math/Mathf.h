#pragma once
// Scalar helpers in 32-bit floats, with the rounding, clamping and angle rules the game code relies on.
namespace engine {

struct Mathf {
  static constexpr float PI = 3.1415927f;
  static constexpr float Deg2Rad = PI / 180.0f;  // 0.017453292
  static constexpr float Rad2Deg = 1.0f / Deg2Rad;  // 57.29578
  // Smallest positive float (a denormal): "x < Epsilon" means x is zero or negative.
  static constexpr float Epsilon = 1.401298464e-45f;

  // Nearest integer; an exact half goes to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
  static float round(float value);
  // round() as an int, saturating at the int range; NaN gives 0.
  static int roundToInt(float value);

  // Limits value to [min, max]; with min > max, values below min give min and all others max.
  static constexpr float clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
  }
  static constexpr float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }
  static constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  static constexpr float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
  // Where value lies between a and b as a fraction in [0, 1]; 0 when a == b.
  static float inverseLerp(float a, float b, float value);
  // Steps current toward target by at most maxDelta without overshooting; a negative maxDelta moves away.
  static float moveTowards(float current, float target, float maxDelta);
  // True when a and b differ by less than a millionth of the larger magnitude (or by a few denormals near 0).
  static bool approximately(float a, float b);
  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

  // value wrapped into [0, length).
  static float repeat(float value, float length);
  // value bounced back and forth between 0 and length.
  static float pingPong(float value, float length);
  // Shortest signed turn in degrees from current to target, in (-180, 180].
  static float deltaAngle(float current, float target);
  // moveTowards for angles in degrees: takes the short way round and lands exactly on target.
  static float moveTowardsAngle(float current, float target, float maxDelta);
  // Interpolates degrees the short way round; t clamped to [0, 1]. The result is not wrapped.
  static float lerpAngle(float a, float b, float t);
  // atan2(x, y) in degrees: 0 along +y (screen up, or +z on the ground), 90 along +x, clockwise positive.
  static float angleDegrees(float x, float y);
};

}  // namespace engine
