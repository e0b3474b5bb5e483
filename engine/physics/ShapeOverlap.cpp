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

// Separating axes: the three faces of each box and the nine cross products of their edges,
// written out (this runs for every candidate pair of boxes).
bool boxesOverlap(const ShapeForm& a, const ShapeForm& b) {
  const btMatrix3x3& basisA = a.frame.getBasis();
  // b's axes in a's frame (column j is b's axis j), and b's centre there.
  const btMatrix3x3 r = basisA.transposeTimes(b.frame.getBasis());
  const btVector3 t = (b.frame.getOrigin() - a.frame.getOrigin()) * basisA;
  const btScalar r00 = r[0][0], r01 = r[0][1], r02 = r[0][2];
  const btScalar r10 = r[1][0], r11 = r[1][1], r12 = r[1][2];
  const btScalar r20 = r[2][0], r21 = r[2][1], r22 = r[2][2];
  const btScalar s00 = std::fabs(r00) + kParallel, s01 = std::fabs(r01) + kParallel, s02 = std::fabs(r02) + kParallel;
  const btScalar s10 = std::fabs(r10) + kParallel, s11 = std::fabs(r11) + kParallel, s12 = std::fabs(r12) + kParallel;
  const btScalar s20 = std::fabs(r20) + kParallel, s21 = std::fabs(r21) + kParallel, s22 = std::fabs(r22) + kParallel;
  const btScalar a0 = a.half.x(), a1 = a.half.y(), a2 = a.half.z();
  const btScalar b0 = b.half.x(), b1 = b.half.y(), b2 = b.half.z();
  const btScalar t0 = t.x(), t1 = t.y(), t2 = t.z();
  const auto apart = [](btScalar along, btScalar reach) { return std::fabs(along) > reach; };
  // a's faces, then b's.
  if (apart(t0, a0 + b0 * s00 + b1 * s01 + b2 * s02)) return false;
  if (apart(t1, a1 + b0 * s10 + b1 * s11 + b2 * s12)) return false;
  if (apart(t2, a2 + b0 * s20 + b1 * s21 + b2 * s22)) return false;
  if (apart(t0 * r00 + t1 * r10 + t2 * r20, a0 * s00 + a1 * s10 + a2 * s20 + b0)) return false;
  if (apart(t0 * r01 + t1 * r11 + t2 * r21, a0 * s01 + a1 * s11 + a2 * s21 + b1)) return false;
  if (apart(t0 * r02 + t1 * r12 + t2 * r22, a0 * s02 + a1 * s12 + a2 * s22 + b2)) return false;
  // a's edge i across b's edge j.
  if (apart(t2 * r10 - t1 * r20, a1 * s20 + a2 * s10 + b1 * s02 + b2 * s01)) return false;
  if (apart(t2 * r11 - t1 * r21, a1 * s21 + a2 * s11 + b0 * s02 + b2 * s00)) return false;
  if (apart(t2 * r12 - t1 * r22, a1 * s22 + a2 * s12 + b0 * s01 + b1 * s00)) return false;
  if (apart(t0 * r20 - t2 * r00, a0 * s20 + a2 * s00 + b1 * s12 + b2 * s11)) return false;
  if (apart(t0 * r21 - t2 * r01, a0 * s21 + a2 * s01 + b0 * s12 + b2 * s10)) return false;
  if (apart(t0 * r22 - t2 * r02, a0 * s22 + a2 * s02 + b0 * s11 + b1 * s10)) return false;
  if (apart(t1 * r00 - t0 * r10, a0 * s10 + a1 * s00 + b1 * s22 + b2 * s21)) return false;
  if (apart(t1 * r01 - t0 * r11, a0 * s11 + a1 * s01 + b0 * s22 + b2 * s20)) return false;
  if (apart(t1 * r02 - t0 * r12, a0 * s12 + a1 * s02 + b0 * s21 + b1 * s20)) return false;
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
