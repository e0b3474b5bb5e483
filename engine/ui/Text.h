#pragma once
// A UI text: UTF-8 (any script the font covers), drawn in its rectangle with
// the given alignment. Not a hit-test target unless asked.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
  ZURO_COMPONENT(Text)

 public:
  enum class Alignment : std::int32_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
  };

  Text() { raycastTarget = false; }

  std::string text;
  std::int32_t fontSize = 40;  // pixels
  Alignment alignment = Alignment::MiddleCenter;
  std::shared_ptr<const Font> font = Font::find(Font::kDefault);

  bool passesHitTest(Vector2 screenPoint) const override;  // anywhere in the rectangle
};

}  // namespace engine
