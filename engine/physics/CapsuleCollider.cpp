/*
 * Models a capsule as a segment with a radius around it. geometry() turns radius, height,
 * direction and world scale into that form, and the Bullet shape, volume, extents and ray test all
 * work from its result. The setters store a value and call shapeChanged(), the two lengths after a
 * check.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"
#include "engine/describe/Describe.h"

ZURO_ENUM(::engine::CapsuleCollider::Direction, "X", "Y", "Z")

namespace engine {

ZURO_DEFINE_COMPONENT(CapsuleCollider)

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.base<Collider>()
      .field("radius", &CapsuleCollider::radius_)
      .field("height", &CapsuleCollider::height_)
      .field("direction", &CapsuleCollider::direction_);
}

namespace {

float& axisOf(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float axisOf(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The ray's entry into a sphere of radius r at `centre`, for an origin outside it.
bool enterSphere(Vector3 origin, Vector3 direction, Vector3 centre, float r, float& t) {
  const Vector3 o = origin - centre;
  // Solves t² + 2bt + c = 0, which holds only for a unit direction. From 5 units in front of a
  // sphere of radius 1, b is -5 and c is 24, so t is 5 - 1 = 4.
  const float b = Vector3::dot(o, direction);
  const float c = o.sqrMagnitude() - r * r;
  // Outside the sphere and heading away from its centre.
  if (c > 0 && b > 0) return false;
  const float discriminant = b * b - c;
  if (discriminant < 0) return false;
  t = -b - std::sqrt(discriminant);
  return t >= 0;
}

}  // namespace

void CapsuleCollider::setRadius(float radius) {
  if (!acceptsLength(radius, "radius")) return;
  radius_.value = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  if (!acceptsLength(height, "height")) return;
  height_.value = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(Direction direction) {
  direction_ = direction;
  shapeChanged();
}

CapsuleCollider::Geometry CapsuleCollider::geometry(Vector3 scale) const {
  // The enumerators' order X, Y, Z doubles as the axis index 0, 1, 2.
  const int axis = static_cast<int>(direction_);
  const Vector3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  const float across = std::max(axis == 0 ? s.y : s.x, axis == 2 ? s.y : s.z);
  const float r = std::max(radius_.value * across, kMinimumExtent);
  // Keeps the segment from going negative. Radius 0.5 and height 2 along y at scale (3, 1, 1) give
  // r = 1.5 and length max(2, 3) = 3, so the half segment is 0 and the capsule is a sphere.
  const float length = std::max(height_.value * axisOf(s, axis), 2 * r);
  return {axis, r, 0.5f * length - r};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vector3 scale) const {
  const Geometry g = geometry(scale);
  // Bullet's capsules take the distance between the two end centres, not the full height: radius
  // 0.5 and height 2 give 1.
  const float segment = 2 * g.halfSegment;
  if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, segment);
  if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, segment);
  return std::make_unique<btCapsuleShape>(g.radius, segment);
}

float CapsuleCollider::volume(Vector3 scale) const {
  const Geometry g = geometry(scale);
  // Cylinder plus one whole sphere for the two ends, with the common factor PI r² taken out.
  return Mathf::PI * g.radius * g.radius * (2 * g.halfSegment + 4.0f / 3.0f * g.radius);
}

Vector3 CapsuleCollider::halfExtents(Vector3 scale) const {
  const Geometry g = geometry(scale);
  Vector3 h(g.radius, g.radius, g.radius);
  axisOf(h, g.axis) += g.halfSegment;
  return h;
}

bool CapsuleCollider::raycastShape(Vector3 origin, Vector3 direction, Vector3 scale, float& distance,
                                   Vector3& normal) const {
  const Geometry g = geometry(scale);
  const float r2 = g.radius * g.radius;
  Vector3 nearest;
  // The point of the inner segment nearest to the origin; closer to it than the radius is inside.
  axisOf(nearest, g.axis) = std::clamp(axisOf(origin, g.axis), -g.halfSegment, g.halfSegment);
  if ((origin - nearest).sqrMagnitude() < r2) return false;  // starts inside

  // The capsule is the union of its cylinder and its two end spheres: the first entry into any of them.
  float best = std::numeric_limits<float>::infinity();
  // Without its part along the axis, the ray against the cylinder becomes a line against a circle.
  // `heading` is then no longer of unit length, hence the factor `a` in the quadratic.
  Vector3 across = origin;
  axisOf(across, g.axis) = 0;
  Vector3 heading = direction;
  axisOf(heading, g.axis) = 0;
  const float a = heading.sqrMagnitude();
  // A ray along the axis cannot enter through the side, and dividing by `a` would blow up; the end
  // spheres decide.
  if (a > 1e-12f) {
    const float b = Vector3::dot(across, heading);
    const float c = across.sqrMagnitude() - r2;
    const float discriminant = b * b - a * c;
    if (discriminant >= 0) {
      const float t = (-b - std::sqrt(discriminant)) / a;
      // The cylinder is endless in this calculation, so an entry beyond the segment is left to the
      // spheres.
      if (t >= 0 && std::fabs(axisOf(origin, g.axis) + t * axisOf(direction, g.axis)) <= g.halfSegment) best = t;
    }
  }
  for (float end : {-g.halfSegment, g.halfSegment}) {
    Vector3 centre;
    axisOf(centre, g.axis) = end;
    float t = 0;
    // A sphere's inner half lies within the cylinder, but a ray from outside crosses the capsule's
    // surface before reaching it, so the smallest t is the true entry.
    if (enterSphere(origin, direction, centre, g.radius, t) && t < best) best = t;
  }
  if (!std::isfinite(best)) return false;
  const Vector3 point = origin + direction * best;
  Vector3 core;
  // The normal points away from the nearest segment point: square to the axis on the side, radial
  // on the ends.
  axisOf(core, g.axis) = std::clamp(axisOf(point, g.axis), -g.halfSegment, g.halfSegment);
  distance = best;
  normal = (point - core).normalized();
  return true;
}

}  // namespace engine
