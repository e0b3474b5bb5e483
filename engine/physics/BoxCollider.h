#pragma once
// A box-shaped collider: `size` along the object's local axes, around `center`,
// both scaled by the object's world scale.
#include "engine/physics/Collider.h"
#include "engine/physics/PositiveVector3.h"

namespace engine {

class BoxCollider : public Collider {
  ZURO_COMPONENT(BoxCollider)

 public:
  Vector3 size() const { return size_.value; }
  void setSize(Vector3 size);  // negative or non-finite components are refused with an error line

 private:
  std::unique_ptr<btCollisionShape> makeShape(Vector3 scale) const override;
  float volume(Vector3 scale) const override;
  Vector3 halfExtents(Vector3 scale) const override;
  bool raycastShape(Vector3 origin, Vector3 direction, Vector3 scale, float& distance,
                    Vector3& normal) const override;

  PositiveVector3 size_;
};

}  // namespace engine
