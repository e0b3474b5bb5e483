/*
 * Stores placement relative to the parent and derives world values by recursing up the parent
 * chain, so moving a parent needs no update of its children. World setters do the reverse,
 * converting through the parent before storing a local value. Hierarchy calls work on the owning
 * SceneObject's lists, since a transform is a member of its object and has no links of its own.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/base/Log.h"
#include "engine/core/ObjectPath.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
Vector3 scaled(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// A flattened axis has no inverse; 0 keeps infinities out of the results. A scale of (2, 0, 4)
// inverts to (0.5, 0, 0.25).
float safeInverse(float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; }
Vector3 inverseScale(Vector3 s) { return {safeInverse(s.x), safeInverse(s.y), safeInverse(s.z)}; }
}  // namespace

LifeToken* Transform::lifeToken() const { return owner_.lifeToken(); }

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

Vector3 Transform::position() const {
  const Transform* p = parent();
  // The local position is already in the parent's space, so it goes through the parent's
  // transformPoint, not this one's.
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  // Parent on the left, own rotation on the right; normalizing at each level keeps rounding from
  // building up along deep chains.
  return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  // A plain product per axis that ignores rotation, so it is only approximate under a rotated
  // parent with uneven scale.
  return p ? scaled(p->lossyScale(), localScale_) : localScale_;
}

void Transform::setPosition(Vector3 world) {
  const Transform* p = parent();
  localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(Quaternion world) {
  const Transform* p = parent();
  // Solves world = parent * local for local, hence the inverse on the left.
  localRotation_ = (p ? Quaternion::inverse(p->rotation()) * world : world).normalized();
}

void Transform::setPositionAndRotation(Vector3 world, Quaternion rot) {
  setPosition(world);
  setRotation(rot);
}

void Transform::rotate(Vector3 eulerDegrees) {
  // Multiplying on the right turns about the object's own axes; on the left it would turn about
  // the parent's.
  localRotation_ = (localRotation_ * Quaternion::euler(eulerDegrees)).normalized();
}

void Transform::lookAt(Vector3 worldTarget, Vector3 worldUp) {
  const Vector3 forward = worldTarget - position();
  // A target at the own position gives no direction, so the rotation stays as it is.
  if (forward.x == 0 && forward.y == 0 && forward.z == 0) return;
  setRotation(Quaternion::lookRotation(forward, worldUp));
}

Vector3 Transform::transformPoint(Vector3 local) const {
  // Scale, then rotate, then move. With scale 2, no rotation and position (10, 0, 0), the point
  // (1, 0, 0) becomes (12, 0, 0).
  const Vector3 inParent = localPosition_ + localRotation_ * scaled(localScale_, local);
  const Transform* p = parent();
  return p ? p->transformPoint(inParent) : inParent;
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
  const Transform* p = parent();
  const Vector3 inParent = p ? p->inverseTransformPoint(world) : world;
  // Undoes transformPoint in reverse order, after the parents have been undone: (12, 0, 0) minus
  // 10, halved, is (1, 0, 0) again.
  return scaled(inverseScale(localScale_), Quaternion::inverse(localRotation_) * (inParent - localPosition_));
}

Vector3 Transform::inverseTransformDirection(Vector3 world) const { return Quaternion::inverse(rotation()) * world; }

void Transform::setParent(Transform* newParent, bool keepWorld) {
  SceneObject* target = newParent ? &newParent->owner_ : nullptr;
  if (target == owner_.parent_) return;
  // isChildOf counts the transform itself, so this also refuses an object as its own parent;
  // either case would make a cycle of ownership.
  if (newParent && newParent->isChildOf(*this)) {
    Log::error("cannot make \"" + owner_.name() + "\" a child of its own descendant \"" + target->name() + "\"");
    return;
  }
  // World values depend on the parent chain, so they must be read before parent_ changes.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();

  if (!owner_.parent_ && !owner_.scene_) {
    Log::error("cannot reparent \"" + owner_.name() + "\": it is not in a scene");
    return;
  }
  // Take the object out of its current owner list.
  std::vector<std::unique_ptr<SceneObject>>& from =
      owner_.parent_ ? owner_.parent_->children_
                     : (owner_.isTemplate() ? owner_.scene_->templates_ : owner_.scene_->roots_);
  std::unique_ptr<SceneObject> self;
  for (auto it = from.begin(); it != from.end(); ++it) {
    if (it->get() == &owner_) {
      // Ownership is taken out before the erase, which would otherwise delete the object.
      self = std::move(*it);
      from.erase(it);
      break;
    }
  }
  if (!self) return;
  if (target) {
    owner_.parent_ = target;
    target->children_.push_back(std::move(self));
  } else {
    owner_.parent_ = nullptr;
    Scene* scene = owner_.scene_;
    scene->roots_.push_back(std::move(self));
  }
  if (keepWorld) {
    setPosition(worldPosition);
    setRotation(worldRotation);
    const Vector3 parentScale = target ? target->transform_.lossyScale() : Vector3(1, 1, 1);
    // World scale 6 under a parent of scale 2 gives local 3; an axis the parent flattens gets 0.
    localScale_ = scaled(worldScale, inverseScale(parentScale));
  }
  // Moving into another scene: the whole subtree follows.
  if (target && target->scene_ != owner_.scene_) owner_.setSceneOfSubtree(target->scene_);
  // Runs after parent_ is updated, because the new parent's state decides whether the object is
  // now active.
  if (owner_.live_) World::current().activeChanged(owner_);
}

std::size_t Transform::childCount() const { return owner_.children_.size(); }

// An index past the end throws std::out_of_range.
Transform& Transform::child(std::size_t index) const { return owner_.children_.at(index)->transform_; }

std::size_t Transform::siblingIndex() const {
  const auto& siblings = owner_.parent_ ? owner_.parent_->children_ : owner_.scene_->roots_;
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == &owner_) return i;
  return 0;
}

Transform* Transform::find(std::string_view relativePath) const {
  if (relativePath.empty()) return const_cast<Transform*>(this);
  SceneObject* found = followPath(owner_.children_, relativePath);
  return found ? &found->transform_ : nullptr;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const SceneObject* o = &owner_; o; o = o->parent_)
    if (&o->transform_ == &ancestor) return true;
  return false;
}

Transform& Transform::root() {
  SceneObject* o = &owner_;
  while (o->parent_) o = o->parent_;
  return o->transform_;
}

}  // namespace engine
