/*
 * Gives a sphere its physics shape, volume, bounds and ray hit, all from one world-scaled radius.
 * scaledRadius() is the shared source, so these answers agree for the same scale. setRadius()
 * stores an accepted value before calling shapeChanged(), and a refused one changes nothing.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/describe/Describe.h"

namespace engine {

ZURO_DEFINE_COMPONENT(SphereCollider)

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.base<Collider>().field("radius", &SphereCollider::radius_);
}

void SphereCollider::setRadius(float radius) {
  if (!acceptsLength(radius, "radius")) return;
  radius_.value = radius;
  shapeChanged();
}

// The absolute values make a mirrored axis count by its size: radius 0.5 at scale (1, -3, 2) gives
// 1.5.
float SphereCollider::scaledRadius(Vector3 scale) const {
  const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return std::max(radius_.value * largest, kMinimumExtent);
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vector3 scale) const {
  return std::make_unique<btSphereShape>(scaledRadius(scale));
}

float SphereCollider::volume(Vector3 scale) const {
  const float r = scaledRadius(scale);
  return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

Vector3 SphereCollider::halfExtents(Vector3 scale) const {
  const float r = scaledRadius(scale);
  return {r, r, r};
}

// Needs a unit direction and an origin relative to the centre. From (0, 0, -3) along +z with r =
// 1: b = -3, c = 8, discriminant 1, so distance 2 and normal (0, 0, -1).
bool SphereCollider::raycastShape(Vector3 origin, Vector3 direction, Vector3 scale, float& distance,
                                  Vector3& normal) const {
  const float r = scaledRadius(scale);
  const float b = Vector3::dot(origin, direction);
  const float c = origin.sqrMagnitude() - r * r;
  if (c > 0 && b > 0) return false;  // outside and heading away
  const float discriminant = b * b - c;
  if (discriminant < 0) return false;
  const float t = -b - std::sqrt(discriminant);
  if (t < 0) return false;  // starts inside, or on the surface heading out
  distance = t;
  normal = (origin + direction * t) / r;
  return true;
}

}  // namespace engine
