#pragma once
// A sphere-shaped collider around `center`; its radius grows with the largest
// axis of the object's world scale.
#include "engine/physics/Collider.h"
#include "engine/physics/PositiveFloat.h"

namespace engine {

class SphereCollider : public Collider {
  ZURO_COMPONENT(SphereCollider)

 public:
  float radius() const { return radius_.value; }
  void setRadius(float radius);  // a negative or non-finite radius is refused with an error line

 private:
  float scaledRadius(Vector3 scale) const;
  std::unique_ptr<btCollisionShape> makeShape(Vector3 scale) const override;
  float volume(Vector3 scale) const override;
  Vector3 halfExtents(Vector3 scale) const override;
  bool raycastShape(Vector3 origin, Vector3 direction, Vector3 scale, float& distance,
                    Vector3& normal) const override;

  PositiveFloat radius_{0.5f};
};

}  // namespace engine
