#pragma once
// The engine key of an SDL key, KeyCode::None for a key the enumeration does not name.
#include <SDL2/SDL_keycode.h>

#include "engine/input/KeyCode.h"

namespace desktop {

engine::KeyCode keyCodeFromSdl(SDL_Keycode key);

}  // namespace desktop
