/*
 * Translates an SDL key code to the engine's key without keeping state: runs of consecutive codes
 * go by their offset from the run's first key, single keys through a switch.
 */
#include "platform/desktop/SdlKeys.h"

namespace desktop {

using engine::KeyCode;

// SDL_Keycode follows the keyboard layout, not the key's physical position.
engine::KeyCode keyCodeFromSdl(SDL_Keycode key) {
  // Letters, digits and the control characters share their numbers with the ASCII codes SDL uses.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  // SDLK_3 gives Alpha0 + 3, so the engine's digits must stay consecutive and ascending. Keypad
  // digits have other codes and end as None.
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  // These codes lie far outside ASCII, so only the offset carries over: SDLK_F5 gives F1 + 4.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    // Callers cannot tell the two Enter keys apart.
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a handheld's back button
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    // Punctuation, for one, ends here.
    default: return KeyCode::None;
  }
}

}  // namespace desktop
