#pragma once
// Keeps a watched object (the player character) visible to a watcher (the camera):
// at every frame tick the objects of the target layers that stand on the sight
// lines from the watcher to the watched point, or to points offset around it,
// are drawn with a see-through copy of TransparentMaterial that keeps their own
// colour and texture; at the next frame tick they get their own material back
// and the copy is freed. Objects without a mesh renderer are skipped. There is
// no enable switch: it works while the component is active.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/LayerMask.h"
#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
struct Material;
}

namespace Velk::ZURO_KIT {

class Zuro_Hide : public engine::Component {
  ZURO_COMPONENT(Zuro_Hide)

 public:
  enum class TargetAtWatchedObject : std::int32_t { WorldTransform, CenterOfMesh, CenterOfMass };

  std::shared_ptr<engine::Material> TransparentMaterial;  // its colour's alpha is the see-through alpha
  engine::Ref<engine::Transform> WatcherTransform;        // where the sight lines start
  engine::Ref<engine::Transform> WatchedTransform;        // what must stay visible
  engine::LayerMask TargetLayers;
  TargetAtWatchedObject WatchedPoint = TargetAtWatchedObject::WorldTransform;
  // ---- Scale of Watched Point Through all Directions [Optional] ----
  float Up = 0;
  float Down = 0;
  float Right = 0;    // toward world +x
  float Left = 0;     // toward world -x
  float Forward = 0;  // toward world +z
  float Back = 0;     // toward world -z

  // Run-time state, index for index: the objects made see-through at the last
  // frame tick and their own materials.
  std::vector<engine::Ref<engine::Transform>> CollectedTransforms;
  std::vector<std::shared_ptr<engine::Material>> OriginalMaterials;

  std::int32_t seeThroughCount() const { return static_cast<std::int32_t>(CollectedTransforms.size()); }

  void start() override;
  void update() override;

 private:
  void GiveBack();
  engine::Vector3 WatchedPointPosition() const;
  // The distinct objects of TargetLayers on the sight lines from `start` toward
  // `end` and toward the offset points around it, in the order first met.
  std::vector<engine::SceneObject*> SetRay(engine::Vector3 start, engine::Vector3 end) const;
  void MakeSeeThrough(engine::SceneObject& object);

  bool ready_ = false;  // the material and both transforms were there at start
};

}  // namespace Velk::ZURO_KIT
