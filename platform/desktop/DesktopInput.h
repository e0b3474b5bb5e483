#pragma once
// The window's input source: each frame it takes the lines that the
// InputCollector gathered and tells them to the engine's input state, the same
// calls an input script makes (the state keeps the rules for touches across
// frames), and hands the same lines to the recorder when there is one.
#include <functional>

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
  InputCollector collector_;
  std::function<void(int frame, const FrameInput&)> recorder_;
};

}  // namespace desktop
