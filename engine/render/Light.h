#pragma once
// The scene's directional light: it shines along its object's forward axis with
// a colour and an intensity, over an ambient light that reaches every surface.
// The drawing layer uses the first enabled light on an active object; with
// `shadows` set, dynamic objects cast a shadow on the ground below them.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class Light : public Component {
  ZURO_COMPONENT(Light)

 public:
  Color color{1, 0.96f, 0.84f, 1};
  float intensity = 1;
  Color ambientColor{0.4f, 0.42f, 0.46f, 1};
  bool shadows = true;

  // The first enabled light on an active object, depth first through the loaded
  // scenes' roots and then the kept objects; nullptr if none.
  static Light* main();
};

}  // namespace engine
