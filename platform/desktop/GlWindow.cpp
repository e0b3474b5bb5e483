/*
 * Brings up SDL video, a window and its OpenGL context in that order, and turns a failure at one
 * of these steps into WindowUnavailable. A throwing constructor gets no destructor call, so each
 * failure path first undoes the steps that had succeeded. Once built, the object owns both handles
 * and releases them in reverse order. Screenshots are read from the back buffer, which ties
 * saveScreenshot() to the time between drawing and swap().
 */
#include "platform/desktop/GlWindow.h"

#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"

namespace desktop {

namespace {

// A variable that is set but empty counts as not set.
bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

GlWindow::GlWindow(const std::string& title, int width, int height) {
  // An explicit SDL_VIDEODRIVER skips both the display check and the refusal of windowless drivers
  // below, so a run without a display can still ask for "offscreen" by name.
  const bool driverChosen = isSet("SDL_VIDEODRIVER");
  if (!driverChosen) {
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
      throw WindowUnavailable("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    // Ask for the display that is there first, so that probing the other one prints nothing.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, isSet("WAYLAND_DISPLAY") ? "wayland,x11" : "x11,wayland");
  }
  // Touches and the mouse are told apart: neither pretends to be the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // With both hints off, a click does not also arrive as a finger event, nor a tap as a mouse
  // event; otherwise one press could be counted as two touches.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw WindowUnavailable(std::string("cannot start the video system: ") + SDL_GetError());
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL may fall back to a driver that shows nothing. Unless the environment chose it, that is
  // treated like having no display.
  if (!driverChosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowUnavailable("no display (only SDL's " + std::string(driver) + " driver is available)");
  }
  // SDL applies these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    // The message is copied before the cleanup, whose own SDL calls could replace it.
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowUnavailable("cannot create the window: " + reason);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string reason = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowUnavailable("cannot create an OpenGL 3.3 context: " + reason);
  }
  // This acts on the current context, which SDL_GL_CreateContext has just made current. A refusal
  // is not an error: vsync() then reports false.
  vsync_ = SDL_GL_SetSwapInterval(1) == 0;
}

GlWindow::~GlWindow() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void GlWindow::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void GlWindow::pointSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

std::string GlWindow::description() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "unknown renderer") + ", OpenGL " + (version ? version : "unknown");
}

bool GlWindow::saveScreenshot(const std::string& path) const {
  int width = 0, height = 0;
  drawableSize(width, height);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The back buffer's content is undefined after a swap, so the picture has to be taken before it.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows run from the bottom, a picture's from the top.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> flipped(pixels.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(flipped.data() + static_cast<std::size_t>(y) * row, pixels.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
  // What blending left in the alpha channel is not the picture's: the window shows every pixel whole.
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  // The surface borrows the memory of `flipped` instead of copying it, so the vector must outlive
  // it; freeing the surface leaves the pixels alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), width, height, 32, static_cast<int>(row),
                                                            SDL_PIXELFORMAT_RGBA32);
  const bool saved = surface && IMG_SavePNG(surface, path.c_str()) == 0;
  if (!saved) engine::Log::error("cannot write the screenshot " + path + ": " + SDL_GetError());
  if (surface) SDL_FreeSurface(surface);
  return saved;
}

}  // namespace desktop
