/*
 * Turns the live scenes into a flat drawing list in two walks: the first finds the outermost
 * canvases, the second goes down each canvas in sorting order and adds an element for each enabled
 * Image or Text. The elements point at the components themselves, so the list must be used before
 * those components are destroyed.
 */
#include "platform/desktop/UiGather.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "platform/desktop/FontLibrary.h"

namespace desktop {

using engine::Color;
using engine::Vector3;

namespace {

// Outermost active, enabled canvases in scene order (the raycaster's order).
void collectCanvases(const engine::SceneObject& object, std::vector<const engine::Canvas*>& canvases) {
  if (!object.activeInHierarchy()) return;
  if (const auto* canvas = object.getComponent<engine::Canvas>(); canvas && canvas->enabled()) {
    canvases.push_back(canvas);
    // Stops at the outermost canvas because gatherObject walks its whole subtree; listing a nested
    // canvas too would draw its elements twice.
    return;
  }
  for (const auto& child : object.children()) collectCanvases(*child, canvases);
}

Color tintOf(const engine::Button& button, engine::UiPointer::State state) {
  switch (state) {
    case engine::UiPointer::State::Normal: return button.normalColor;
    case engine::UiPointer::State::Highlighted: return button.highlightedColor;
    case engine::UiPointer::State::Pressed: return button.pressedColor;
    case engine::UiPointer::State::Disabled: return button.disabledColor;
  }
  return button.normalColor;
}

Vector3 flat(Vector3 p) { return {p.x, p.y, 0}; }

void gatherObject(const engine::SceneObject& object, const engine::UiPointer& pointer, float pixelScale,
                  std::vector<UiElement>& elements) {
  if (!object.activeInHierarchy()) return;
  if (const auto* rect = object.getComponent<engine::RectTransform>()) {
    UiElement placed;
    rect->getWorldCorners(placed.corners);
    for (Vector3& c : placed.corners) c = flat(c);
    placed.size = rect->size;
    const auto* button = object.getComponent<engine::Button>();
    // Stays null when the button is missing or disabled, so no image matches below and each keeps
    // its plain colour.
    const engine::Image* tinted = button && button->enabled() ? object.getComponent<engine::Image>() : nullptr;
    for (const auto& component : object.components()) {
      if (!component->enabled()) continue;
      if (const auto* image = dynamic_cast<const engine::Image*>(component.get())) {
        UiElement& e = elements.emplace_back(placed);
        e.image = image;
        e.color = image->color;
        if (image == tinted) e.color = e.color * tintOf(*button, pointer.stateOf(*button));
      } else if (const auto* text = dynamic_cast<const engine::Text*>(component.get())) {
        const int alignment = static_cast<int>(text->alignment);
        UiElement& e = elements.emplace_back(placed);
        e.text = text;
        // The alignment value counts row by row, three to a row: 5 gives 5 % 3 = 2, so 1 (right),
        // and 5 / 3 = 1, so 0.5 (middle).
        e.style = {text->font ? text->font->name() : FontLibrary::kDefaultFont, text->fontSize, (alignment % 3) * 0.5f, (alignment / 3) * 0.5f, text->color};
        // A mirrored object has a negative scale, and drawText refuses a size that is not
        // positive, hence the absolute value.
        e.pixelsPerUnit = pixelScale * std::fabs(object.transform().lossyScale().x);
      }
    }
  }
  // Children are visited even when this object has no rectangle, and after its own elements, so
  // they paint over it.
  for (const auto& child : object.children()) gatherObject(*child, pointer, pixelScale, elements);
}

}  // namespace

std::vector<UiElement> gatherUi(const engine::UiPointer& pointer, float pixelScale) {
  std::vector<const engine::Canvas*> canvases;
  const engine::Engine& engine = engine::Engine::current();
  for (const auto& scene : engine.scenes())
    for (const auto& root : scene->roots()) collectCanvases(*root, canvases);
  for (const auto& root : engine.keptScene().roots()) collectCanvases(*root, canvases);
  // The sort must be stable: canvases of equal order keep the order they were collected in, with
  // the kept scene after the loaded ones.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiElement> elements;
  for (const engine::Canvas* canvas : canvases) gatherObject(canvas->sceneObject(), pointer, pixelScale, elements);
  return elements;
}

}  // namespace desktop
