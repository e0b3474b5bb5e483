#pragma once
// The debug overlay (F1): frames per second, frame time, drawing time, object
// and particle counts, and the reflected fields of the selected object, its
// run-time values marked read-only. Page
// Up and Page Down walk through the objects; a right click picks the UI
// element or the renderer under the pointer.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector2.h"

namespace desktop {

class DebugOverlay {
 public:
  struct Figures {
    float drawMilliseconds = 0;
    int meshes = 0;
    int shadows = 0;
    int drawCalls = 0;
    std::size_t particles = 0;
    int uiElements = 0;
  };

  void toggle() { visible_ = !visible_; }
  bool visible() const { return visible_; }

  // Real seconds of the frame just run, for the averages.
  void frameTime(float seconds);
  // The next (+1) or previous (-1) live object, depth first through the loaded scenes.
  void step(int direction);
  // The topmost UI element at a logical screen point, else the nearest renderer on the main camera's ray.
  void pick(engine::Vector2 screenPoint);
  engine::SceneObject* selected() const { return selected_.get(); }

  std::vector<std::string> lines(const Figures& figures) const;

 private:
  bool visible_ = false;
  engine::Ref<engine::SceneObject> selected_;
  float averageFrame_ = 1.0f / 60;
};

}  // namespace desktop
