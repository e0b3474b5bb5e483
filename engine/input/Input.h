#pragma once
// The input of one frame tick: touches, keys and mouse buttons, the pointer,
// the screen and the device. The engine owns one InputState; an InputSource
// (the desktop window, or a script when headless) fills it in the input step
// of every frame tick, and game code reads it for the rest of the tick.
#include <utility>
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

  // Starts a frame: forgets which keys went down or up in the last one.
  // Held keys, touches, the pointer and the screen stay as they were.
  void beginFrame();
  void setTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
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
  // Called once per frame tick, in the input step, with frame numbers 1, 2, 3...
  // Starts the frame with state.beginFrame(), then sets what this frame brings.
  virtual void poll(int frame, InputState& state) = 0;
};

}  // namespace engine
