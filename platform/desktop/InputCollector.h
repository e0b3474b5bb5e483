#pragma once
// Gathers the window's input events between two frames and hands them over as
// one frame's input. The left mouse button is a touch of finger 0 (began,
// moved while held, ended); touch-screen fingers get the lowest free id from 1
// up. Each finger gets at most one line a frame, as input scripts require: a
// touch that begins and ends between two frames shows as began in one frame
// and ended in the next, and moves between frames collapse into one.
// Positions are logical pixels.
#include <cstdint>
#include <vector>

#include "engine/input/KeyCode.h"
#include "platform/desktop/FrameInput.h"

namespace desktop {

class InputCollector {
 public:
  // Touch-screen fingers, by the window system's finger id.
  void fingerDown(std::int64_t finger, engine::Vector2 position);
  void fingerMotion(std::int64_t finger, engine::Vector2 position);
  void fingerUp(std::int64_t finger, engine::Vector2 position);
  // The left mouse button's touch; motion also moves the pointer.
  void mouseDown(engine::Vector2 position);
  void mouseUp(engine::Vector2 position);
  void mouseMotion(engine::Vector2 position);
  // Ends every touch as canceled and releases every held key (the window lost the focus).
  void cancelAll();

  void keyDown(engine::KeyCode key);
  void keyUp(engine::KeyCode key);

  // The lines of frame `frame`; what has to wait for a later frame stays.
  FrameInput takeFrame(int frame);

 private:
  static constexpr std::int64_t kMouse = -1;  // the source of finger 0

  struct PendingTouch {
    std::int64_t source;
    int fingerId;
    engine::Vector2 began;
    engine::Vector2 latest;
    engine::Vector2 reported;
    bool reportedBegan = false;
    bool ended = false;
    bool canceled = false;
    bool finished = false;  // its last line is out
  };

  PendingTouch* activeTouch(std::int64_t source);
  int freeFingerId() const;
  void begin(std::int64_t source, int fingerId, engine::Vector2 position);

  std::vector<PendingTouch> touches_;  // in the order they began
  std::vector<engine::ScriptKey> keys_;
  std::vector<engine::KeyCode> held_;
  engine::Vector2 pointer_;
  bool pointerMoved_ = false;
};

}  // namespace desktop
