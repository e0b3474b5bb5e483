#pragma once
// Runs the engine in the window: each frame it translates the window's events
// into input (EventTranslator), runs one frame tick (the player's input or a
// script, drawing, audio), and shows the picture. Escape and the rest of the
// keys reach the game as keys; F1 shows the debug overlay; F5 loads the running scene
// again from its file (a file that no longer loads keeps the scene and shows the error).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "platform/desktop/InputRecorder.h"

namespace desktop {

struct WindowOptions {
  // Run this many frame ticks, then close; without it, until the window is closed.
  std::optional<int> frames;
  // Above 0: every frame tick steps this many seconds (scripted runs and recordings, so that a
  // headless run with the same --dt replays them); 0: each frame's real time.
  float fixedStep = 0;
  // Plays this instead of the player's input (the player's events are ignored then).
  engine::InputSource* scriptedInput = nullptr;
  // Writes the last frame there.
  std::optional<std::string> screenshot;
  // Writes the player's input there, frame by frame.
  InputRecorder* recorder = nullptr;
  // The application's part of the input step, after the window's.
  std::function<void(std::uint64_t frame)> inputStep;
  // Shown as a toast when the window opens.
  std::string greeting;
  // Reloads the running scene by itself when its file is saved.
  bool watch = false;
};

class GlWindow;
class FrameRenderer;

class DesktopRunner {
 public:
  struct Result {
    int status = 0;  // 0; 1 when the screenshot could not be written
    int frames = 0;  // frame ticks run
  };

  // Opens the window of this size (one error line, and opened() false, when it cannot).
  DesktopRunner(int windowWidth, int windowHeight);
  ~DesktopRunner();
  DesktopRunner(const DesktopRunner&) = delete;
  DesktopRunner& operator=(const DesktopRunner&) = delete;
  bool opened() const { return window_ != nullptr; }

  // Runs until the frames are done or the window closes.
  Result run(engine::Engine& engine, const WindowOptions& options);
  // Measures the drawing of the loaded scene and of a generated heavy scene against frames
  // that only clear the screen, `frames` frames each, and writes the figures as info lines;
  // with a screenshot file, the heavy scene's last frame goes there. Returns 1 when the
  // screenshot could not be written, else 0.
  int benchmark(engine::Engine& engine, int frames, const std::optional<std::string>& screenshot);

 private:
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<FrameRenderer> renderer_;
};

}  // namespace desktop
