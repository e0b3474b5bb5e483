#pragma once
// Root of an overlay UI. The objects below it are UI elements whose world
// position is their screen position in pixels (origin bottom-left). Canvases
// with a higher sorting order are drawn in front; a canvas below another one
// is drawn as part of the outer canvas.
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
  ZURO_COMPONENT(Canvas)

 public:
  std::int32_t sortingOrder = 0;
};

}  // namespace engine
