#include "engine/math/Quaternion.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Pitch within about 1e-3 degrees of +-90 counts as gimbal lock in eulerAngles(): the float
// rounding of a quaternion there (about 1e-7) would otherwise decide how yaw and roll split.
constexpr double kGimbalLength = 1e-5;
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;

// Half the turn from a to b in radians, [0, pi / 2]: the relative rotation conj(a) * b as atan2 of
// its vector and scalar parts. Unaffected by the inputs' length and exact for small angles, where
// acos(dot) is swamped by the float rounding of unit length; in double for the same reason.
double halfTurnBetween(Quaternion a, Quaternion b) {
  double ax = a.x, ay = a.y, az = a.z, aw = a.w;
  double bx = b.x, by = b.y, bz = b.z, bw = b.w;
  double vx = aw * bx - bw * ax - (ay * bz - az * by);
  double vy = aw * by - bw * ay - (az * bx - ax * bz);
  double vz = aw * bz - bw * az - (ax * by - ay * bx);
  double scalar = aw * bw + ax * bx + ay * by + az * bz;
  return std::atan2(std::sqrt(vx * vx + vy * vy + vz * vz), std::fabs(scalar));
}

// Constant-speed interpolation along the short way (q and -q are the same rotation); t outside
// [0, 1] extrapolates.
Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t) {
  double theta = halfTurnBetween(a, b);
  double sinTheta = std::sin(theta);
  double weightA = 1.0 - t;
  double weightB = t;
  if (sinTheta > 1e-9) {  // below that the rotations are equal to double precision
    weightA = std::sin((1.0 - t) * theta) / sinTheta;
    weightB = std::sin(t * theta) / sinTheta;
  }
  if (Quaternion::dot(a, b) < 0.0f) weightB = -weightB;
  return Quaternion(static_cast<float>(weightA * a.x + weightB * b.x), static_cast<float>(weightA * a.y + weightB * b.y),
                    static_cast<float>(weightA * a.z + weightB * b.z), static_cast<float>(weightA * a.w + weightB * b.w))
      .normalized();
}

// Rotation whose columns are the given orthonormal axes (the images of +x, +y and +z).
Quaternion fromAxes(Vector3 right, Vector3 up, Vector3 forward) {
  float m00 = right.x, m01 = up.x, m02 = forward.x;
  float m10 = right.y, m11 = up.y, m12 = forward.y;
  float m20 = right.z, m21 = up.z, m22 = forward.z;
  float trace = m00 + m11 + m22;
  // Divide by the largest of the four candidates for numerical stability.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    return Quaternion((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s).normalized();
  }
  if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    return Quaternion(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s).normalized();
  }
  if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    return Quaternion((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s).normalized();
  }
  float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
  return Quaternion((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s).normalized();
}

// An angle in radians as float degrees in [0, 360), with no -0 and no 360 from rounding.
float wrapDegrees(double radians) {
  double degrees = std::fmod(radians * (180.0 / kPi), 360.0);
  if (degrees < 0.0) degrees += 360.0;
  auto wrapped = static_cast<float>(degrees);
  return wrapped >= 360.0f || wrapped == 0.0f ? 0.0f : wrapped;
}

}  // namespace

Quaternion Quaternion::euler(Vector3 degrees) {
  float halfX = degrees.x * Mathf::Deg2Rad * 0.5f;
  float halfY = degrees.y * Mathf::Deg2Rad * 0.5f;
  float halfZ = degrees.z * Mathf::Deg2Rad * 0.5f;
  Quaternion aboutX(std::sin(halfX), 0, 0, std::cos(halfX));
  Quaternion aboutY(0, std::sin(halfY), 0, std::cos(halfY));
  Quaternion aboutZ(0, 0, std::sin(halfZ), std::cos(halfZ));
  return aboutY * aboutX * aboutZ;
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
  Vector3 unit = axis.normalized();
  if (unit == Vector3::zero()) return identity();
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return Quaternion(unit.x * s, unit.y * s, unit.z * s, std::cos(half));
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 right = Vector3::cross(up, f).normalized();
  // Forward along up (or no up at all): every up across forward is equally close, so take the
  // smallest turn from +z, which keeps the result continuous with nearby directions.
  if (right == Vector3::zero()) return fromToRotation(Vector3::forward(), f);
  return fromAxes(right, Vector3::cross(f, right), f);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized();
  Vector3 b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  // The half-way quaternion (a x b, 1 + a . b), normalized, turns a onto b without trigonometry.
  // In double, so directions within a fraction of a degree of opposite still come out exact.
  double cx = static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y;
  double cy = static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z;
  double cz = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
  double cw = 1.0 + static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
  double length = std::sqrt(cx * cx + cy * cy + cz * cz + cw * cw);
  if (length < 1e-6) {
    // Opposite directions: a half turn about any axis across them.
    Vector3 axis = Vector3::cross(a, Vector3::right());
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(a, Vector3::up());
    axis = axis.normalized();
    return Quaternion(axis.x, axis.y, axis.z, 0);
  }
  return Quaternion(static_cast<float>(cx / length), static_cast<float>(cy / length), static_cast<float>(cz / length),
                    static_cast<float>(cw / length));
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) { return slerpUnclamped(a, b, Mathf::clamp01(t)); }

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float total = angle(from, to);
  if (total == 0.0f || (maxDegrees >= 0.0f && total <= maxDegrees)) return to;
  // A negative maxDegrees extrapolates backwards: the rotation turns away from `to`.
  return slerpUnclamped(from, to, maxDegrees / total);
}

float Quaternion::angle(Quaternion a, Quaternion b) {
  return static_cast<float>(2.0 * halfTurnBetween(a, b) * (180.0 / kPi));
}

float Quaternion::dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quaternion Quaternion::inverse(Quaternion q) {
  float sqrLength = dot(q, q);
  if (sqrLength < Mathf::Epsilon) return identity();
  return Quaternion(-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength);
}

Vector3 Quaternion::eulerAngles() const {
  // For q = qy * qx * qz, with c and s the cosine and sine of half the pitch:
  //   (qy - qz, qw + qx) = (c + s) * (sin, cos)((yaw - roll) / 2)
  //   (qy + qz, qw - qx) = (c - s) * (sin, cos)((yaw + roll) / 2)
  // so pitch follows from the two lengths, and yaw and roll from the two directions. Unlike the
  // rotation-matrix route this keeps yaw - roll exact near pitch +90 (and yaw + roll near -90),
  // where the other combination is lost in float rounding. In double for exact round trips.
  double qx = x, qy = y, qz = z, qw = w;
  double differenceSin = qy - qz, differenceCos = qw + qx;
  double sumSin = qy + qz, sumCos = qw - qx;
  double differenceLength = std::hypot(differenceSin, differenceCos);
  double sumLength = std::hypot(sumSin, sumCos);
  double scale = std::hypot(differenceLength, sumLength);
  if (scale == 0.0) return Vector3::zero();
  double pitch = 2.0 * std::atan2(differenceLength, sumLength) - kHalfPi;
  double halfDifference = std::atan2(differenceSin, differenceCos);
  double halfSum = std::atan2(sumSin, sumCos);
  // Gimbal lock: yaw and roll turn about the same axis, so only their difference (pitch +90) or
  // sum (pitch -90) is defined. Put the whole turn into yaw and none into roll.
  if (sumLength < kGimbalLength * scale) {
    halfSum = halfDifference;
  } else if (differenceLength < kGimbalLength * scale) {
    halfDifference = halfSum;
  }
  return Vector3(wrapDegrees(pitch), wrapDegrees(halfSum + halfDifference), wrapDegrees(halfSum - halfDifference));
}

Quaternion Quaternion::normalized() const {
  float length = std::sqrt(dot(*this, *this));
  if (length < Mathf::Epsilon) return identity();
  return Quaternion(x / length, y / length, z / length, w / length);
}

Quaternion Quaternion::operator*(Quaternion o) const {
  return Quaternion(w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                    w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z);
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v + w t + u x t with t = 2 (u x v): the sandwich product q v q* without building a matrix.
  Vector3 u(x, y, z);
  Vector3 t = Vector3::cross(u, v) * 2.0f;
  return v + t * w + Vector3::cross(u, t);
}

}  // namespace engine
