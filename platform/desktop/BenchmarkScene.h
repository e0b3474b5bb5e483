#pragma once
// The renderer benchmark's heavy scene, built in code: 2 000 lit meshes of
// four kinds and eight materials standing on a checkered ground under a
// shadow-casting light, 20 looping particle effects and 50 UI elements (25
// buttons, each an image with a text).
#include "engine/runtime/Engine.h"

namespace desktop {

class BenchmarkScene {
 public:
  struct Counts {
    int meshes;
    int particleEffects;
    int uiElements;
  };
  static constexpr Counts counts() { return {2000, 20, 50}; }

  // Destroys every loaded object (one frame tick runs for that) and builds the scene in the active scene.
  static void replaceLoadedScenes(engine::Engine& engine);
};

}  // namespace desktop
