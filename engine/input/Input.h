#pragma once
// The input of one frame tick: touches, keys and mouse buttons, the pointer,
// the screen and the device. The engine owns one InputState and begins each
// frame's input with it; an InputSource (the window, or an input script) then
// tells it what the frame brings, and game code reads it for the rest of the
// tick. The InputState is the one keeper of the rules for touches across
// frames, whoever brings them.
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels
  Vector2 deltaPosition;  // position minus the previous frame's position; zero when Began
  TouchPhase phase = TouchPhase::Began;
};

enum class DeviceType { Handheld, Desktop };

class InputState {
 public:
  // Touches of this frame, in the order they began.
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Throws std::out_of_range for an index outside [0, touchCount()).
  const Touch& getTouch(int index) const { return touches_.at(index); }

  // Held now / went down this frame / went up this frame.
  bool getKey(KeyCode key) const;
  bool getKeyDown(KeyCode key) const;
  bool getKeyUp(KeyCode key) const;
  // Mouse button 0, 1, 2 as the keys Mouse0, Mouse1, Mouse2.
  bool getMouseButton(int button) const { return getKey(mouseButtonKey(button)); }
  bool getMouseButtonDown(int button) const { return getKeyDown(mouseButtonKey(button)); }
  bool getMouseButtonUp(int button) const { return getKeyUp(mouseButtonKey(button)); }

  // Pointer (mouse) position in pixels.
  Vector2 mousePosition() const { return pointer_; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  DeviceType deviceType() const { return deviceType_; }

  // Game code asks for a vibration; backends read the running count and
  // vibrate once for each new request.
  void vibrate() { ++vibrationCount_; }
  int vibrationCount() const { return vibrationCount_; }

  // --- Filled by input sources ---

  // Starts a frame (the engine does, before the source's poll): touches that
  // ended or were canceled are gone, the others stay Stationary at their
  // position with no delta until this frame moves them, and which keys went
  // down or up is forgotten. Held keys, the pointer and the screen stay.
  void beginFrame();
  // One finger's news this frame. Began lists a new touch after the others (a
  // touch of the same finger still listed goes first); Moved, Stationary, Ended
  // and Canceled take the finger's touch to `position` in that phase, with the
  // delta from where it was, and change nothing for a finger that is not touching.
  void touch(int fingerId, TouchPhase phase, Vector2 position);
  // Pressing a held key or releasing a key that is not held changes nothing.
  void pressKey(KeyCode key);
  void releaseKey(KeyCode key);
  void setPointer(Vector2 position) { pointer_ = position; }
  void setScreenSize(int width, int height);
  void setDeviceType(DeviceType type) { deviceType_ = type; }

 private:
  static KeyCode mouseButtonKey(int button);

  std::vector<Touch> touches_;
  std::vector<KeyCode> heldKeys_;
  std::vector<KeyCode> keysDown_;
  std::vector<KeyCode> keysUp_;
  Vector2 pointer_;
  // The headless defaults: a portrait phone.
  int screenWidth_ = 1080;
  int screenHeight_ = 1920;
  DeviceType deviceType_ = DeviceType::Handheld;
  int vibrationCount_ = 0;
};

// Where a frame's input comes from.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called once per frame tick, in the input step, with frame numbers 1, 2, 3...,
  // after the engine began the frame: tells the state what this frame brings.
  virtual void poll(int frame, InputState& state) = 0;
};

}  // namespace engine
