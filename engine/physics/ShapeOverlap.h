#pragma once
// Exact overlap tests between two collider shapes placed in the world, for the
// trigger pass (engine/physics only): true when the shapes share a point,
// touching included. Boxes meet boxes by separating axes; spheres and capsules
// are segments with a radius, met by closest distances.
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

// A shape where its frame puts it, in the terms the tests use.
struct ShapeForm {
  enum Kind { None, Box, Round } kind = None;
  btTransform frame;   // a box's: centre and axes
  btVector3 half;      // a box's half size
  btVector3 p0;        // a sphere's or capsule's segment (a point for a sphere)
  btVector3 p1;
  btScalar radius = 0;
};

// Colliders make only spheres, capsules and boxes; another shape is an empty form that meets nothing.
ShapeForm formOf(const btCollisionShape& shape, const btTransform& frame);
bool shapesOverlap(const ShapeForm& a, const ShapeForm& b);

}  // namespace engine::physics_detail
