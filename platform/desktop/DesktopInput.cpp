/*
 * Takes one batch from the collector each frame and replays touches, then keys, then the pointer
 * into the engine's state, before the recorder receives that same batch.
 */
#include "platform/desktop/DesktopInput.h"

namespace desktop {

void DesktopInput::poll(int frame, engine::InputState& state) {
  const FrameInput input = collector_.takeFrame(frame);
  for (const engine::ScriptTouch& line : input.touches) state.touch(line.fingerId, line.phase, line.position);
  for (const engine::ScriptKey& key : input.keys) {
    if (key.down) state.pressKey(key.key);
    else state.releaseKey(key.key);
  }
  if (input.pointer) state.setPointer(*input.pointer);
  if (recorder_) recorder_(frame, input);
}

}  // namespace desktop
