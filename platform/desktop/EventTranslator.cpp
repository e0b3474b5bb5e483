/*
 * Sorts SDL events by type and passes them to the collector, after bringing positions into window
 * pixels and then, through LogicalScreen, into logical coordinates. Mouse and finger positions are
 * both scaled by the screen's window size, so that size must be current when handle() runs. The
 * scripted flag closes each path to the collector, while the hover flag keeps following the
 * window.
 */
#include "platform/desktop/EventTranslator.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/desktop/GlWindow.h"
#include "platform/desktop/LogicalScreen.h"
#include "platform/desktop/SdlKeys.h"

namespace desktop {

using engine::KeyCode;

engine::Vector2 EventTranslator::mouseToLogical(int x, int y) const {
  int pointWidth = 1, pointHeight = 1;
  window_.pointSize(pointWidth, pointHeight);
  // With a window 1000 points wide and 2000 pixels to draw on, x = 300 becomes 600. The lower
  // bound of 1 prevents a division by zero.
  return screen_.toLogical({static_cast<float>(x) * screen_.windowWidth() / std::max(pointWidth, 1),
                            static_cast<float>(y) * screen_.windowHeight() / std::max(pointHeight, 1)});
}

void EventTranslator::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !scripted_) collector_.cancelAll();
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
      if (e.window.event == SDL_WINDOWEVENT_ENTER) mouseInside_ = true;
      break;
    case SDL_MOUSEMOTION:
      mouseInside_ = true;
      if (!scripted_) collector_.mouseMotion(mouseToLogical(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (scripted_) break;
      const engine::Vector2 at = mouseToLogical(e.button.x, e.button.y);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) down ? collector_.mouseDown(at) : collector_.mouseUp(at);
      const KeyCode other = e.button.button == SDL_BUTTON_RIGHT    ? KeyCode::Mouse1
                            : e.button.button == SDL_BUTTON_MIDDLE ? KeyCode::Mouse2
                                                                   : KeyCode::None;
      // These buttons travel as key codes; None covers the left button, handled above, and any
      // extra ones.
      if (other != KeyCode::None) down ? collector_.keyDown(other) : collector_.keyUp(other);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (scripted_) break;
      // Finger positions are fractions of the window.
      const engine::Vector2 at =
          screen_.toLogical({e.tfinger.x * screen_.windowWidth(), e.tfinger.y * screen_.windowHeight()});
      if (e.type == SDL_FINGERDOWN) collector_.fingerDown(e.tfinger.fingerId, at);
      else if (e.type == SDL_FINGERMOTION) collector_.fingerMotion(e.tfinger.fingerId, at);
      else collector_.fingerUp(e.tfinger.fingerId, at);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key sends repeated key-down events; dropping them leaves one press per physical
      // press.
      if (scripted_ || e.key.repeat) break;
      const KeyCode key = keyCodeFromSdl(e.key.keysym.sym);
      if (key == KeyCode::None) break;
      e.type == SDL_KEYDOWN ? collector_.keyDown(key) : collector_.keyUp(key);
      break;
    }
    default: break;
  }
}

}  // namespace desktop
