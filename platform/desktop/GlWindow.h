#pragma once
// The SDL window with its OpenGL 3.3 core context, resizable, with vsync
// where the driver has it. Opening it fails with WindowUnavailable when there
// is no display (neither DISPLAY nor WAYLAND_DISPLAY, or only SDL's offscreen
// driver) or no suitable OpenGL.
#include <SDL2/SDL.h>

#include <stdexcept>
#include <string>

namespace desktop {

struct WindowUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class GlWindow {
 public:
  GlWindow(const std::string& title, int width, int height);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // The window's size in drawable pixels, and in the units its mouse events use.
  void drawableSize(int& width, int& height) const;
  void pointSize(int& width, int& height) const;
  bool vsync() const { return vsync_; }
  // "llvmpipe (LLVM 15.0.6, 256 bits), OpenGL 4.5 (Core Profile) Mesa 22.3.6"
  std::string description() const;
  void swap() { SDL_GL_SwapWindow(window_); }
  // Writes what has been drawn (not yet shown) as a PNG; false with an error line.
  bool saveScreenshot(const std::string& path) const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
};

}  // namespace desktop
