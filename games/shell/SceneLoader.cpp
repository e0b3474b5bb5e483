/*
 * Adds one scene to the running ones at start, after comparing its build index with theirs, and
 * offers a reload that replaces them instead.
 */
#include "games/shell/SceneLoader.h"

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"

namespace Velk::ZURO_KIT {

engine::Ref<SceneLoader> SceneLoader::Instance;

ZURO_DEFINE_COMPONENT(SceneLoader)

void SceneLoader::describe(engine::TypeBuilder<SceneLoader>& t) {
  // Operations are found by name alone, so buttons reach the form with the index
  // ("args": [0] for the start-up scene).
  t.field("sceneIndexToLoad", &SceneLoader::sceneIndexToLoad)
      .op("ReloadScene", static_cast<void (SceneLoader::*)(std::int32_t)>(&SceneLoader::ReloadScene));
}

void SceneLoader::start() {
  // Set before the early return, so that Instance is this loader even when nothing has to be
  // loaded.
  Instance = this;
  if (IsSceneAlreadyLoaded(sceneIndexToLoad)) {
    engine::Log::info("场景 " + std::to_string(sceneIndexToLoad) + " 已经加载，无需再次加载。");
    return;
  }
  engine::Engine::current().loadSceneAsync(sceneIndexToLoad, engine::LoadSceneMode::Additive);
}

bool SceneLoader::IsSceneAlreadyLoaded(std::int32_t sceneIndex) const {
  for (const auto& scene : engine::Engine::current().scenes())
    if (scene->buildIndex() == sceneIndex) return true;
  return false;
}

// Goes to build index 0; describe binds the form with the index, so this one is for callers in
// code.
void SceneLoader::ReloadScene() { ReloadScene(0); }

void SceneLoader::ReloadScene(std::int32_t index) {
  // Single, unlike the Additive load in start, so the loader's own scene goes too.
  engine::Engine::current().loadSceneAsync(index, engine::LoadSceneMode::Single);
}

}  // namespace Velk::ZURO_KIT
