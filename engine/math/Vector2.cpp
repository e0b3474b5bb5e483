#include "engine/math/Vector2.h"

#include <cmath>

namespace engine {

namespace {
// Below this product of lengths the vectors are treated as zero and give no angle.
constexpr float kAngleLengthFloor = 1e-15f;
}  // namespace

float Vector2::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector2 Vector2::normalized() const {
  float length = magnitude();
  return length > kNormalizeThreshold ? *this / length : zero();
}

float Vector2::distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }

Vector2 Vector2::moveTowards(Vector2 current, Vector2 target, float maxDelta) {
  Vector2 toTarget = target - current;
  float sqrDistance = toTarget.sqrMagnitude();
  if (sqrDistance == 0.0f || (maxDelta >= 0.0f && sqrDistance <= maxDelta * maxDelta)) return target;
  return current + toTarget / std::sqrt(sqrDistance) * maxDelta;
}

float Vector2::angle(Vector2 from, Vector2 to) {
  if (std::sqrt(from.sqrMagnitude() * to.sqrMagnitude()) < kAngleLengthFloor) return 0.0f;
  // atan2 of cross and dot stays accurate for tiny and near-opposite angles, where acos does not.
  float cross = from.x * to.y - from.y * to.x;
  return std::atan2(std::fabs(cross), dot(from, to)) * Mathf::Rad2Deg;
}

float Vector2::signedAngle(Vector2 from, Vector2 to) {
  return angle(from, to) * Mathf::sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::clampMagnitude(Vector2 v, float maxLength) {
  if (v.sqrMagnitude() <= maxLength * maxLength) return v;
  return v.normalized() * maxLength;
}

}  // namespace engine
