#include "engine/math/Vector3.h"

#include <cmath>

namespace engine {

namespace {
// Below this product of lengths the vectors are treated as zero and give no angle.
constexpr float kAngleLengthFloor = 1e-15f;
}  // namespace

float Vector3::magnitude() const { return std::sqrt(sqrMagnitude()); }

Vector3 Vector3::normalized() const {
  float length = magnitude();
  return length > kNormalizeThreshold ? *this / length : zero();
}

float Vector3::distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDelta) {
  Vector3 toTarget = target - current;
  float sqrDistance = toTarget.sqrMagnitude();
  if (sqrDistance == 0.0f || (maxDelta >= 0.0f && sqrDistance <= maxDelta * maxDelta)) return target;
  return current + toTarget / std::sqrt(sqrDistance) * maxDelta;
}

float Vector3::angle(Vector3 from, Vector3 to) {
  if (std::sqrt(from.sqrMagnitude() * to.sqrMagnitude()) < kAngleLengthFloor) return 0.0f;
  // atan2 of cross and dot stays accurate for tiny and near-opposite angles, where acos does not.
  return std::atan2(cross(from, to).magnitude(), dot(from, to)) * Mathf::Rad2Deg;
}

Vector3 Vector3::clampMagnitude(Vector3 v, float maxLength) {
  if (v.sqrMagnitude() <= maxLength * maxLength) return v;
  return v.normalized() * maxLength;
}

Vector3 Vector3::project(Vector3 v, Vector3 onNormal) {
  float sqrLength = onNormal.sqrMagnitude();
  if (sqrLength < Mathf::Epsilon) return zero();
  return onNormal * (dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::projectOnPlane(Vector3 v, Vector3 planeNormal) { return v - project(v, planeNormal); }

}  // namespace engine
