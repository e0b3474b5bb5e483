#pragma once
// A capsule-shaped collider (characters): a cylinder with round ends of `radius`,
// `height` long in all along the local axis `direction`, around `center`. The
// height scales with the object's world scale along that axis, the radius with
// the larger of the two others; the height is never less than the two ends.
#include "engine/physics/Collider.h"
#include "engine/physics/PositiveFloat.h"

namespace engine {

class CapsuleCollider : public Collider {
  ZURO_COMPONENT(CapsuleCollider)

 public:
  enum class Direction { X, Y, Z };

  float radius() const { return radius_.value; }
  void setRadius(float radius);  // negative or non-finite values are refused with an error line
  float height() const { return height_.value; }
  void setHeight(float height);
  Direction direction() const { return direction_; }
  void setDirection(Direction direction);

 private:
  // The capsule in world units: its axis (0 x, 1 y, 2 z), radius and half the length of its inner segment.
  struct Geometry {
    int axis;
    float radius;
    float halfSegment;
  };
  Geometry geometry(Vector3 scale) const;
  std::unique_ptr<btCollisionShape> makeShape(Vector3 scale) const override;
  float volume(Vector3 scale) const override;
  Vector3 halfExtents(Vector3 scale) const override;
  bool raycastShape(Vector3 origin, Vector3 direction, Vector3 scale, float& distance,
                    Vector3& normal) const override;

  PositiveFloat radius_{0.5f};
  PositiveFloat height_{2};
  Direction direction_ = Direction::Y;
};

}  // namespace engine
