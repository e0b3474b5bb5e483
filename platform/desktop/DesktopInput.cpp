#include "platform/desktop/DesktopInput.h"

#include <algorithm>

namespace desktop {

using engine::Touch;
using engine::TouchPhase;

void DesktopInput::poll(int frame, engine::InputState& state) {
  state.beginFrame();
  const FrameInput input = collector_.takeFrame(frame);
  play(input, touches_, state);
  if (recorder_) recorder_(frame, input);
}

void DesktopInput::play(const FrameInput& input, std::vector<Touch>& touches, engine::InputState& state) {
  std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  for (const engine::ScriptTouch& line : input.touches) {
    auto same = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == line.fingerId; });
    if (line.phase == TouchPhase::Began) {
      if (same != touches.end()) touches.erase(same);
      touches.push_back({line.fingerId, line.position, {}, TouchPhase::Began});
    } else if (same != touches.end()) {
      same->deltaPosition = line.position - same->position;
      same->position = line.position;
      same->phase = line.phase;
    }
  }
  state.setTouches(touches);
  for (const engine::ScriptKey& key : input.keys) {
    if (key.down) state.pressKey(key.key);
    else state.releaseKey(key.key);
  }
  if (input.pointer) state.setPointer(*input.pointer);
}

}  // namespace desktop
