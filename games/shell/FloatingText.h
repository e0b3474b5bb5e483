#pragma once
// A text that floats up in the world for a moment (a score pop-up), placed so that it is
// read whole: when it appears it is moved inside the screen, Margin pixels from the edges,
// and above the floating texts already shown that it would overlap, Gap pixels apart. It
// then rises by RiseSpeed units a second. Its size is that of the first TextMesh at or below
// its object, measured from the text's characters (a character is CharacterWidth of its height).
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"

namespace engine {
class Camera;
class TextMesh;
}  // namespace engine

namespace Velk::ZURO_KIT {

class FloatingText : public engine::Component {
  ZURO_COMPONENT(FloatingText)

 public:
  float Margin = 40;
  float Gap = 12;
  float RiseSpeed = 0.6f;
  float CharacterWidth = 0.6f;

  // Screen rectangle of the text in pixels (origin bottom-left); empty without a camera or a text.
  struct ScreenRect {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool empty() const { return right <= left || top <= bottom; }
  };
  ScreenRect screenRect() const;

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void placeOnScreen();
  // Moves the object so that its text moves this many pixels on the screen.
  void shiftOnScreen(float dx, float dy);

  static std::vector<engine::Ref<FloatingText>>& shown();
};

}  // namespace Velk::ZURO_KIT
