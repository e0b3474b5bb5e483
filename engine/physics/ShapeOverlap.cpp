#include "engine/physics/ShapeOverlap.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

constexpr btScalar kTiny = 1e-12f;
// Keeps nearly parallel edges from making a separating axis out of rounding noise.
constexpr btScalar kParallel = 1e-6f;

// The squared distance between segments p1-q1 and p2-q2 (either may be a point).
btScalar segmentsDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
  const btVector3 d1 = q1 - p1;
  const btVector3 d2 = q2 - p2;
  const btVector3 r = p1 - p2;
  const btScalar a = d1.length2();
  const btScalar e = d2.length2();
  const btScalar f = d2.dot(r);
  btScalar s = 0;
  btScalar t = 0;
  if (a <= kTiny && e <= kTiny) return r.length2();
  if (a <= kTiny) {
    t = std::clamp(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2);
      const btScalar denominator = a * e - b * b;
      s = denominator > kTiny ? std::clamp((b * f - c * e) / denominator, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return (p1 + d1 * s - (p2 + d2 * t)).length2();
}

// The squared distance from the point o + d t to the box of half size e about the origin.
btScalar pointBoxDistance2(const btVector3& o, const btVector3& d, btScalar t, const btVector3& e) {
  btScalar sum = 0;
  for (int i = 0; i < 3; ++i) {
    const btScalar outside = std::fabs(o[i] + d[i] * t) - e[i];
    if (outside > 0) sum += outside * outside;
  }
  return sum;
}

// The squared distance from the segment o + d t (t in 0..1) to the box of half size e about the
// origin. It is a convex quadratic between the points where the segment crosses a face plane:
// the least value is the least of each piece's own minimum.
btScalar segmentBoxDistance2(const btVector3& o, const btVector3& d, const btVector3& e) {
  btScalar cuts[8] = {0, 1};
  int count = 2;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (btScalar face : {-e[i], e[i]}) {
      const btScalar t = (face - o[i]) / d[i];
      if (t > 0 && t < 1) cuts[count++] = t;
    }
  }
  for (int k = 1; k < count; ++k)  // at most eight: an insertion sort
    for (int m = k; m > 0 && cuts[m] < cuts[m - 1]; --m) std::swap(cuts[m], cuts[m - 1]);
  btScalar best = std::min(pointBoxDistance2(o, d, 0, e), pointBoxDistance2(o, d, 1, e));
  for (int k = 0; k + 1 < count; ++k) {
    const btScalar from = cuts[k];
    const btScalar to = cuts[k + 1];
    if (to <= from) continue;
    // Within the piece each axis is inside its slab or held against one face.
    const btScalar middle = 0.5f * (from + to);
    btScalar slope = 0;
    btScalar curve = 0;
    for (int i = 0; i < 3; ++i) {
      const btScalar x = o[i] + d[i] * middle;
      if (x >= -e[i] && x <= e[i]) continue;
      const btScalar face = x > 0 ? e[i] : -e[i];
      slope += d[i] * (o[i] - face);
      curve += d[i] * d[i];
    }
    const btScalar t = curve > 0 ? std::clamp(-slope / curve, from, to) : from;
    best = std::min(best, pointBoxDistance2(o, d, t, e));
  }
  return best;
}

bool roundsOverlap(const ShapeForm& a, const ShapeForm& b) {
  const btScalar reach = a.radius + b.radius;
  return segmentsDistance2(a.p0, a.p1, b.p0, b.p1) <= reach * reach;
}

bool roundBoxOverlap(const ShapeForm& r, const ShapeForm& box) {
  const btVector3 o = box.frame.invXform(r.p0);
  const btVector3 d = box.frame.invXform(r.p1) - o;
  return segmentBoxDistance2(o, d, box.half) <= r.radius * r.radius;
}

// Separating axes: the three faces of each box and the nine cross products of their edges.
bool boxesOverlap(const ShapeForm& a, const ShapeForm& b) {
  const btMatrix3x3& basisA = a.frame.getBasis();
  const btMatrix3x3& basisB = b.frame.getBasis();
  // b's axes in a's frame, and the position of b's centre there.
  const btMatrix3x3 turn = basisA.transposeTimes(basisB);
  btScalar rotation[3][3];
  btScalar size[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      rotation[i][j] = turn[i][j];
      size[i][j] = std::fabs(rotation[i][j]) + kParallel;
    }
  const btVector3 t = (b.frame.getOrigin() - a.frame.getOrigin()) * basisA;
  const btVector3& ea = a.half;
  const btVector3& eb = b.half;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(t[i]) > ea[i] + eb[0] * size[i][0] + eb[1] * size[i][1] + eb[2] * size[i][2]) return false;
  for (int j = 0; j < 3; ++j) {
    const btScalar along = t[0] * rotation[0][j] + t[1] * rotation[1][j] + t[2] * rotation[2][j];
    if (std::fabs(along) > ea[0] * size[0][j] + ea[1] * size[1][j] + ea[2] * size[2][j] + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const btScalar ra = ea[i1] * size[i2][j] + ea[i2] * size[i1][j];
      const btScalar rb = eb[j1] * size[i][j2] + eb[j2] * size[i][j1];
      if (std::fabs(t[i2] * rotation[i1][j] - t[i1] * rotation[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

ShapeForm formOf(const btCollisionShape& shape, const btTransform& frame) {
  ShapeForm form;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      form.kind = ShapeForm::Box;
      form.frame = frame;
      form.half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      form.kind = ShapeForm::Round;
      form.p0 = form.p1 = frame.getOrigin();
      form.radius = static_cast<const btSphereShape&>(shape).getRadius();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      form.kind = ShapeForm::Round;
      const btVector3 half = frame.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
      form.p0 = frame.getOrigin() - half;
      form.p1 = frame.getOrigin() + half;
      form.radius = capsule.getRadius();
      break;
    }
    default: break;
  }
  return form;
}

bool shapesOverlap(const ShapeForm& a, const ShapeForm& b) {
  if (a.kind == ShapeForm::None || b.kind == ShapeForm::None) return false;
  if (a.kind == ShapeForm::Box && b.kind == ShapeForm::Box) return boxesOverlap(a, b);
  if (a.kind == ShapeForm::Box) return roundBoxOverlap(b, a);
  if (b.kind == ShapeForm::Box) return roundBoxOverlap(a, b);
  return roundsOverlap(a, b);
}

}  // namespace engine::physics_detail
