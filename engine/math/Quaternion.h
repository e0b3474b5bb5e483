#pragma once
// Rotation quaternion. Euler angles are degrees, applied about z, then x, then y,
// so a yaw about +y turns +z toward +x (world yaw = atan2(x, z)).
#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {}; }
  // Rotation by the Euler angles (degrees): z first, then x, then y.
  static Quaternion euler(Vector3 degrees);
  static Quaternion euler(float xDeg, float yDeg, float zDeg) { return euler(Vector3(xDeg, yDeg, zDeg)); }
  static Quaternion angleAxis(float degrees, Vector3 axis);
  // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
  // A zero forward gives the identity; a forward along `up` gives fromToRotation(+z, forward).
  static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3(0, 1, 0));
  // The smallest rotation turning direction `from` onto `to`; a zero vector gives the identity.
  static Quaternion fromToRotation(Vector3 from, Vector3 to);
  static Quaternion slerp(Quaternion a, Quaternion b, float t);  // t clamped to [0, 1], the short way round
  // Turns `from` toward `to` by at most maxDegrees, landing exactly on `to` when closer;
  // a negative maxDegrees turns away from `to`.
  static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  static float angle(Quaternion a, Quaternion b);  // degrees, in [0, 180]
  static float dot(Quaternion a, Quaternion b);
  static Quaternion inverse(Quaternion q);  // the zero quaternion gives the identity

  // Euler angles in degrees, each in [0, 360), inverse of euler(). Pitch comes out in [0, 90] or
  // [270, 360). At pitch 90 or 270 (gimbal lock) the whole turn about the vertical is yaw, roll is 0.
  Vector3 eulerAngles() const;
  Quaternion normalized() const;

  Quaternion operator*(Quaternion o) const;  // apply o first, then this
  Vector3 operator*(Vector3 v) const;        // rotate v
  constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
