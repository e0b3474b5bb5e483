#include "engine/math/Mathf.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

float Mathf::round(float value) {
  // Explicit rather than std::nearbyint, so the result never depends on the floating-point rounding mode.
  // value - floor(value) is exact for every float, so the half test is exact too.
  float lower = std::floor(value);
  float fraction = value - lower;
  float result;
  if (fraction < 0.5f) {
    result = lower;
  } else if (fraction > 0.5f) {
    result = lower + 1.0f;
  } else {
    result = std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
  }
  return std::copysign(result, value);  // -0.4 rounds to -0, as the standard rounding functions do
}

int Mathf::roundToInt(float value) {
  float rounded = round(value);
  if (std::isnan(rounded)) return 0;
  if (rounded >= 2147483648.0f) return INT_MAX;
  if (rounded < -2147483648.0f) return INT_MIN;
  return static_cast<int>(rounded);
}

float Mathf::inverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return clamp01((value - a) / (b - a));
}

float Mathf::moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + sign(target - current) * maxDelta;
}

bool Mathf::approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::repeat(float value, float length) {
  if (!(length > 0.0f)) return 0.0f;  // no period to wrap into
  float wrapped = clamp(value - std::floor(value / length) * length, 0.0f, length);
  // Rounding can land exactly on length (a value just below a multiple); that is the start of the period.
  return wrapped == length ? 0.0f : wrapped;
}

float Mathf::pingPong(float value, float length) {
  float wrapped = repeat(value, length * 2.0f);
  return length - std::fabs(wrapped - length);
}

float Mathf::deltaAngle(float current, float target) {
  float delta = repeat(target - current, 360.0f);
  return delta > 180.0f ? delta - 360.0f : delta;
}

float Mathf::moveTowardsAngle(float current, float target, float maxDelta) {
  float delta = deltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return moveTowards(current, current + delta, maxDelta);
}

float Mathf::lerpAngle(float a, float b, float t) {
  return a + deltaAngle(a, b) * clamp01(t);
}

float Mathf::angleDegrees(float x, float y) {
  // Written as "* 180 / PI" (not "* Rad2Deg") so the float result matches the game rules to the last bit.
  return std::atan2(x, y) * 180.0f / PI;
}

}  // namespace engine
