/*
 * Answers the physics' questions about a box: its Bullet shape, its volume, its extents and where
 * a ray enters it. All four start from halfExtents(), which applies the world scale and the
 * minimum size, so simulation and ray casts agree on the same box. setSize() checks the value,
 * stores it and reports the change through shapeChanged().
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/BulletMath.h"
#include "engine/describe/Describe.h"

namespace engine {

ZURO_DEFINE_COMPONENT(BoxCollider)

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) { t.base<Collider>().field("size", &BoxCollider::size_); }

void BoxCollider::setSize(Vector3 size) {
  // Stops at the first bad component, so one error line is written and the old size stays whole.
  if (!acceptsLength(size.x, "size x") || !acceptsLength(size.y, "size y") || !acceptsLength(size.z, "size z")) return;
  size_.value = size;
  shapeChanged();
}

Vector3 BoxCollider::halfExtents(Vector3 scale) const {
  // A mirrored object has a negative scale: size 2 at scale -3 gives -3, and the absolute value
  // below makes it 3.
  const Vector3 s = Vector3::scale(size_.value, scale) * 0.5f;
  return {std::max(std::fabs(s.x), kMinimumExtent), std::max(std::fabs(s.y), kMinimumExtent),
          std::max(std::fabs(s.z), kMinimumExtent)};
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vector3 scale) const {
  const Vector3 h = halfExtents(scale);
  auto box = std::make_unique<btBoxShape>(toBullet(h));
  // Bullet keeps its margin inside the box; a thin box needs a thinner one.
  box->setMargin(std::min(box->getMargin(), 0.5f * std::min({h.x, h.y, h.z})));
  return box;
}

float BoxCollider::volume(Vector3 scale) const {
  const Vector3 h = halfExtents(scale);
  return 8 * h.x * h.y * h.z;
}

bool BoxCollider::raycastShape(Vector3 origin, Vector3 direction, Vector3 scale, float& distance,
                               Vector3& normal) const {
  const Vector3 h = halfExtents(scale);
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float e[3] = {h.x, h.y, h.z};
  // The ray is inside the box between `enter` and `exit`; each axis narrows that interval.
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  int enterAxis = 0;
  float enterSide = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this slab never crosses its faces: it misses from outside, and from inside
    // the axis sets no limit.
    if (d[i] == 0) {
      if (o[i] < -e[i] || o[i] > e[i]) return false;
      continue;
    }
    // Slab of axis i: the ray crosses the face facing it first.
    float near = (-e[i] - o[i]) / d[i];
    // With half extent 1, origin -5 and direction +1, near is 4, far is 6 and the normal side is
    // -1.
    float far = (e[i] - o[i]) / d[i];
    float side = -1;
    if (near > far) {
      std::swap(near, far);
      side = 1;
    }
    if (near > enter) {
      enter = near;
      enterAxis = i;
      enterSide = side;
    }
    exit = std::min(exit, far);
    if (enter > exit) return false;
  }
  // A negative entry means that the ray starts inside or the box lies behind. An entry of 0 counts
  // as a hit if the ray goes on into the box.
  if (enter < 0 || exit <= 0) return false;
  distance = enter;
  normal = Vector3();
  (enterAxis == 0 ? normal.x : enterAxis == 1 ? normal.y : normal.z) = enterSide;
  return true;
}

}  // namespace engine
