#pragma once
// The start-up loader: once, before its scene's first frame tick, it adds the scene of
// build index `sceneIndexToLoad` on top of its own scene, unless a scene of that index is
// loaded already. Its reload operations are for UI buttons.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/base/Ref.h"

namespace Velk::ZURO_KIT {

class SceneLoader : public engine::Component {
  ZURO_COMPONENT(SceneLoader)

 public:
  // The loader that started last.
  static engine::Ref<SceneLoader> Instance;

  std::int32_t sceneIndexToLoad = 1;

  // Whether a loaded scene has this build index (the kept objects do not count as a scene).
  bool IsSceneAlreadyLoaded(std::int32_t sceneIndex) const;
  // Replace every running scene, asynchronously, with build index 0 or `index`.
  void ReloadScene();
  void ReloadScene(std::int32_t index);

  void start() override;
};

}  // namespace Velk::ZURO_KIT
