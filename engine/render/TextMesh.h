#pragma once
// A text drawn in the 3D world at its object's place, facing along the object's
// forward axis; `anchor` says which point of the text block sits at the object.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class TextMesh : public Component {
  ZURO_COMPONENT(TextMesh)

 public:
  enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

  std::string text;
  Color color = Color::white();
  std::int32_t fontSize = 0;  // 0: the font's own size
  float characterSize = 1;    // world size of one font-size unit, scaling the whole text
  Anchor anchor = Anchor::UpperLeft;
};

}  // namespace engine
