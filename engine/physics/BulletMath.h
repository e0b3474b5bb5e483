#pragma once
// Conversions between the engine's math types and Bullet's, for the sources of
// engine/physics only (no header outside this folder includes Bullet).
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

inline btVector3 toBullet(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 fromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion fromBullet(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace engine
