#include "engine/ui/UiRaycaster.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Outermost active, enabled canvases, in scene order.
void collectCanvases(SceneObject& object, std::vector<const Canvas*>& canvases) {
  if (!object.activeInHierarchy()) return;
  if (const Canvas* canvas = object.getComponent<Canvas>(); canvas && canvas->enabled()) {
    canvases.push_back(canvas);
    return;
  }
  for (const auto& child : object.children()) collectCanvases(*child, canvases);
}

bool isHit(const SceneObject& object, Vector2 screenPoint) {
  for (const auto& component : object.components()) {
    const auto* graphic = dynamic_cast<const Graphic*>(component.get());
    if (graphic && graphic->enabled() && graphic->raycastTarget && graphic->passesHitTest(screenPoint)) return true;
  }
  return false;
}

// Hit elements of a canvas in drawing order (depth first, parents before children).
void collectHits(SceneObject& object, Vector2 screenPoint, std::vector<SceneObject*>& hits) {
  if (!object.activeInHierarchy()) return;
  if (isHit(object, screenPoint)) hits.push_back(&object);
  for (const auto& child : object.children()) collectHits(*child, screenPoint, hits);
}

}  // namespace

bool UiRaycaster::hits(const SceneObject& element, Vector2 screenPoint) {
  if (!element.isLive() || !element.activeInHierarchy()) return false;
  // Drawn only under an enabled canvas (the object itself or an ancestor; all are active).
  bool underCanvas = false;
  for (const SceneObject* o = &element; o && !underCanvas; o = o->parent()) {
    const Canvas* canvas = o->getComponent<Canvas>();
    underCanvas = canvas && canvas->enabled();
  }
  return underCanvas && isHit(element, screenPoint);
}

std::vector<SceneObject*> UiRaycaster::raycastAll(Vector2 screenPoint) {
  std::vector<const Canvas*> canvases;
  Engine& engine = Engine::current();
  for (const auto& scene : engine.scenes())
    for (const auto& root : scene->roots()) collectCanvases(*root, canvases);
  for (const auto& root : engine.keptScene().roots()) collectCanvases(*root, canvases);
  // Drawing order: lower sorting orders first, scene order among equals.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<SceneObject*> hits;
  for (const Canvas* canvas : canvases) collectHits(canvas->sceneObject(), screenPoint, hits);
  std::reverse(hits.begin(), hits.end());
  return hits;
}

}  // namespace engine
