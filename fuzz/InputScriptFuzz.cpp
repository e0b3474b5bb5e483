// The input-script reader and its player: every line parsed and checked, then the touches, keys
// and pointer played into the frame's input state.
#include <algorithm>
#include <string_view>

#include "engine/base/LoadError.h"
#include "engine/input/InputScript.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    engine::ScriptedInput player(engine::InputScript::parse(text, "fuzz.input"));
    engine::InputState state;
    // Scripts may name frames far ahead; a few hundred show how the player goes through them.
    const int frames = std::min(player.script().lastFrame() + 1, 300);
    for (int frame = 1; frame <= frames; ++frame) {
      state.beginFrame();
      player.poll(frame, state);
    }
  } catch (const engine::LoadError&) {
  }
  return 0;
}
