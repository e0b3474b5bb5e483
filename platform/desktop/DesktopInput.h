#pragma once
// The window's input source: each frame it takes what the InputCollector
// gathered and plays it into the engine's input state by the rules of input
// scripts (a touch stays stationary between its lines and is gone the frame
// after it ended; keys are held from their press to their release), and hands
// the same lines to the recorder when there is one.
#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "platform/desktop/InputCollector.h"

namespace desktop {

class DesktopInput : public engine::InputSource {
 public:
  InputCollector& collector() { return collector_; }
  // Called with each frame's number and lines after they are played.
  void setRecorder(std::function<void(int frame, const FrameInput&)> recorder) { recorder_ = std::move(recorder); }

  void poll(int frame, engine::InputState& state) override;

 private:
  // Plays one frame's lines; `touches` carries the touches across frames.
  static void play(const FrameInput& input, std::vector<engine::Touch>& touches, engine::InputState& state);

  InputCollector collector_;
  std::vector<engine::Touch> touches_;
  std::function<void(int frame, const FrameInput&)> recorder_;
};

}  // namespace desktop
