/*
 * Each update first undoes the material swaps of the previous one, then casts the sight lines and
 * swaps again, so an object that has left the lines needs no detection of its own.
 * CollectedTransforms and OriginalMaterials connect the two halves: MakeSeeThrough() adds to both
 * together and GiveBack() restores from them and empties them. start() decides whether the casting
 * half may run.
 */
#include "kit/hide/Zuro_Hide.h"

#include <algorithm>
#include <string>

#include "engine/describe/Describe.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

ZURO_ENUM(::Velk::ZURO_KIT::Zuro_Hide::TargetAtWatchedObject, "WorldTransform", "CenterOfMesh", "CenterOfMass")

namespace Velk::ZURO_KIT {

using engine::Vector3;

namespace {

// Below this squared length an offset is no offset and its sight line is not cast.
constexpr float kNoOffsetSquared = 1e-10f;

}  // namespace

ZURO_DEFINE_COMPONENT(Zuro_Hide)

void Zuro_Hide::describe(engine::TypeBuilder<Zuro_Hide>& t) {
  using H = Zuro_Hide;
  t.field("TransparentMaterial", &H::TransparentMaterial)
      .field("WatcherTransform", &H::WatcherTransform)
      .field("WatchedTransform", &H::WatchedTransform)
      .field("TargetLayers", &H::TargetLayers)
      .field("WatchedPoint", &H::WatchedPoint)
      .field("Up", &H::Up)
      .header("Scale of Watched Point Through all Directions [Optional]")
      .atLeast(0)
      .field("Down", &H::Down)
      .field("Right", &H::Right)
      .field("Left", &H::Left)
      .field("Forward", &H::Forward)
      .field("Back", &H::Back)
      .runtimeField("SeeThroughObjects", &H::seeThroughCount);
}

void Zuro_Hide::start() {
  std::string missing;
  auto require = [&](bool present, const char* field) {
    if (!present) missing += (missing.empty() ? "" : ", ") + std::string(field);
  };
  require(TransparentMaterial != nullptr, "TransparentMaterial");
  require(static_cast<bool>(WatcherTransform), "WatcherTransform");
  require(static_cast<bool>(WatchedTransform), "WatchedTransform");
  ready_ = missing.empty();
  if (!ready_) error("required references not set: " + missing + "; nothing is made see-through");
}

void Zuro_Hide::update() {
  // This comes before the reference checks, so objects still get their materials back after the
  // watcher or the watched object is destroyed. It also has to precede MakeSeeThrough(), which
  // records whatever material it finds as the original.
  GiveBack();
  if (!ready_ || !WatcherTransform || !WatchedTransform) return;
  for (engine::SceneObject* object : SetRay(WatcherTransform->position(), WatchedPointPosition()))
    MakeSeeThrough(*object);
}

void Zuro_Hide::GiveBack() {
  for (std::size_t i = 0; i < CollectedTransforms.size(); ++i) {
    engine::Transform* collected = CollectedTransforms[i].get();
    if (!collected) continue;  // destroyed meanwhile
    if (auto* renderer = collected->sceneObject().getComponent<engine::MeshRenderer>())
      renderer->setMaterial(OriginalMaterials[i]);
  }
  // The see-through copies had no other holder: they are freed here.
  CollectedTransforms.clear();
  OriginalMaterials.clear();
}

Vector3 Zuro_Hide::WatchedPointPosition() const {
  const engine::Transform& watched = *WatchedTransform;
  // When the object lacks the renderer or rigid body that its mode reads, its own position serves
  // as the watched point.
  switch (WatchedPoint) {
    case TargetAtWatchedObject::WorldTransform:
      return watched.position();
    case TargetAtWatchedObject::CenterOfMesh:
      if (const auto* renderer = watched.sceneObject().getComponent<engine::Renderer>())
        return renderer->bounds().center;
      return watched.position();
    case TargetAtWatchedObject::CenterOfMass:
    default:
      if (const auto* body = watched.sceneObject().getComponent<engine::RigidBody>())
        return body->centerOfMass() + watched.position();
      return watched.position();
  }
}

std::vector<engine::SceneObject*> Zuro_Hide::SetRay(Vector3 start, Vector3 end) const {
  // The directions are world axes and do not turn with the watched object. Left, Back and Down are
  // entered as positive amounts and negated here: Left = 2 gives the offset (-2, 0, 0).
  const Vector3 offsets[] = {{Right, 0, 0}, {-Left, 0, 0}, {0, 0, Forward}, {0, 0, -Back}, {0, Up, 0}, {0, -Down, 0}};
  std::vector<engine::SceneObject*> found;
  auto sightLine = [&](Vector3 target) {
    const Vector3 along = target - start;
    // The cast ends at the target point, so objects behind the watched one stay as they are.
    for (const engine::RaycastHit& hit : engine::Physics::raycastAll(start, along, along.magnitude(), TargetLayers)) {
      // An object crossed by several lines must be listed once. A second MakeSeeThrough() on it
      // would store the see-through copy as its original, and GiveBack(), which runs in order,
      // would leave that copy on it.
      engine::SceneObject* object = hit.sceneObject.get();
      if (object && std::find(found.begin(), found.end(), object) == found.end()) found.push_back(object);
    }
  };
  for (const Vector3& offset : offsets)
    if (offset.sqrMagnitude() >= kNoOffsetSquared) sightLine(end + offset);
  sightLine(end);
  return found;
}

void Zuro_Hide::MakeSeeThrough(engine::SceneObject& object) {
  auto* renderer = object.getComponent<engine::MeshRenderer>();
  if (!renderer) return;
  // This may be null. Null is then what GiveBack() hands back, and a default Material supplies the
  // colour below.
  const std::shared_ptr<engine::Material> own = renderer->sharedMaterial();
  CollectedTransforms.emplace_back(&object.transform());
  OriginalMaterials.push_back(own);
  // Each object gets a copy of its own, because the colour and texture written below differ per
  // object and must not reach the shared template.
  auto seeThrough = std::make_shared<engine::Material>(*TransparentMaterial);
  const engine::Material original = own ? *own : engine::Material{};
  seeThrough->color = original.color;
  seeThrough->color.a = TransparentMaterial->color.a;
  // An object without a texture keeps whatever texture the template has.
  if (!original.mainTexture.empty()) {
    seeThrough->mainTexture = original.mainTexture;
    seeThrough->mainTextureScale = original.mainTextureScale;
    seeThrough->mainTextureOffset = original.mainTextureOffset;
  }
  renderer->setMaterial(std::move(seeThrough));
}

}  // namespace Velk::ZURO_KIT
