#pragma once
// Placement of a scene object and its place in the hierarchy. Local values are
// stored; world values are derived through the parents on request.
#include <cstddef>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& sceneObject() const { return owner_; }
  LifeToken* lifeToken() const;  // a transform lives as long as its object

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalPosition(Vector3 p) { localPosition_ = p; }
  void setLocalRotation(Quaternion q) { localRotation_ = q.normalized(); }
  void setLocalScale(Vector3 s) { localScale_ = s; }
  void setLocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::euler(degrees); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const;
  void setPosition(Vector3 world);
  void setRotation(Quaternion world);
  void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::euler(degrees)); }
  void setPositionAndRotation(Vector3 world, Quaternion rot);

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

  void translate(Vector3 worldDelta) { setPosition(position() + worldDelta); }
  void rotate(Vector3 eulerDegrees);  // about the local axes
  void lookAt(Vector3 worldTarget, Vector3 worldUp = Vector3(0, 1, 0));

  // Local <-> world, for points (position, rotation, scale) and directions (rotation only).
  Vector3 transformPoint(Vector3 local) const;
  Vector3 inverseTransformPoint(Vector3 world) const;
  Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 inverseTransformDirection(Vector3 world) const;

  Transform* parent() const;
  // Reparent; with keepWorld the world placement is kept, else the local values are.
  void setParent(Transform* parent, bool keepWorld = true);
  std::size_t childCount() const;
  Transform& child(std::size_t index) const;
  std::size_t siblingIndex() const;
  Transform* find(std::string_view relativePath) const;  // "A/B" or "A[2]/B" among descendants
  bool isChildOf(const Transform& ancestor) const;       // true for itself too
  Transform& root();

 private:
  SceneObject& owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
