#pragma once
// The pointer hit test against the overlay UIs of the loaded scenes.
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

class SceneObject;

class UiRaycaster {
 public:
  // Every UI element under the screen point, front to back. An element is an
  // active object under an active, enabled Canvas with an enabled Image or
  // Text whose raycastTarget is set and whose hit test passes (an image's
  // alpha threshold included). Front is drawn later: canvases by sorting
  // order (higher in front; on a tie the later canvas in scene order), and
  // inside a canvas later siblings and children in front of what comes before
  // them depth first.
  static std::vector<SceneObject*> raycastAll(Vector2 screenPoint);
  // Whether this one element is among raycastAll(screenPoint), without building the
  // list (a hit test never hides what lies behind it).
  static bool hits(const SceneObject& element, Vector2 screenPoint);
};

}  // namespace engine
