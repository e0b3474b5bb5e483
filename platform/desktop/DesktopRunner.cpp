#include "platform/desktop/DesktopRunner.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/ui/UiPointer.h"
#include "platform/desktop/AdCard.h"
#include "games/shell/PlayerSettings.h"
#include "platform/desktop/AudioOutput.h"
#include "platform/desktop/BenchmarkScene.h"
#include "platform/desktop/DebugOverlay.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/EventTranslator.h"
#include "platform/desktop/FrameRenderer.h"
#include "platform/desktop/GlWindow.h"
#include "platform/desktop/LogicalScreen.h"
#include "platform/desktop/SceneFileWatcher.h"
#include "platform/desktop/ScreenShake.h"
#include "platform/desktop/ToastOverlay.h"

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kLongestStep = 0.1f;  // a stalled frame steps at most this much game time
constexpr float kFrameCap = 1.0f / 60;  // without vsync, real-time frames are spaced at least this much

// Taken as the program starts (static initialisation), for the start-up figure of the benchmark.
const Clock::time_point processStart = Clock::now();
constexpr int kMenuBuildIndex = 1;

float secondsSince(Clock::time_point start) { return std::chrono::duration<float>(Clock::now() - start).count(); }

// Takes the engine's hooks back when the window goes, whatever way it goes.
struct EngineHooks {
  engine::Engine& engine;
  ~EngineHooks() {
    engine.setInputSource(nullptr);
    engine.onInputStep = nullptr;
    engine.onDraw = nullptr;
    engine.onLoadFailed = nullptr;
    AdCard::disconnectToasts();
  }
};

}  // namespace

DesktopRunner::DesktopRunner(int windowWidth, int windowHeight) {
  try {
    window_ = std::make_unique<GlWindow>("Zuro", windowWidth, windowHeight);
    renderer_ = std::make_unique<FrameRenderer>();
  } catch (const std::exception& e) {
    engine::Log::error(std::string("cannot open the window: ") + e.what() + "; `zuro run --headless` runs without one");
    renderer_.reset();
    window_.reset();
  }
}

DesktopRunner::~DesktopRunner() {
  renderer_.reset();  // its OpenGL objects go before the context does
  window_.reset();
}

DesktopRunner::Result DesktopRunner::run(engine::Engine& engine, const WindowOptions& options) {
  GlWindow& window = *window_;
  FrameRenderer& renderer = *renderer_;
  engine::Log::info("window: " + window.description());

  AudioOutput audio;
  LogicalScreen screen(engine.input().screenWidth(), engine.input().screenHeight());
  DesktopInput input;
  engine::UiPointer& pointer = engine.uiPointer();
  ToastOverlay toasts;
  ScreenShake shake;
  DebugOverlay debug;
  if (!options.greeting.empty()) toasts.show(options.greeting);
  AdCard::connectToasts(toasts);
  if (options.recorder)
    input.setRecorder([&](int frame, const FrameInput& lines) { options.recorder->record(frame, lines); });

  const bool scripted = options.scriptedInput != nullptr;
  EventTranslator events(window, screen, input.collector(), scripted);
  float drawMilliseconds = 0;
  EngineHooks hooks{engine};
  engine.setInputSource(scripted ? options.scriptedInput : &input);
  // A scene that no longer loads (a reload of an edited file, most of all) keeps the running one; the player sees why.
  engine.onLoadFailed = [&toasts](const std::string& error) { toasts.show("scene load failed: " + error); };
  SceneFileWatcher watcher;
  float sinceWatched = 0;  // real seconds since the watcher last looked
  engine.onInputStep = [&](std::uint64_t frame) {
    // The overlay follows the frame's input, so that scripted keys work it as well.
    const engine::InputState& keys = engine.input();
    if (keys.getKeyDown(engine::KeyCode::F1)) debug.toggle();
    const bool saved = options.watch && watcher.changed(engine.activeScene().path(), std::exchange(sinceWatched, 0.0f));
    if (keys.getKeyDown(engine::KeyCode::F5) || saved) {
      if (!engine.activeScene().path().empty()) engine::Log::info("reloading the scene from " + engine.activeScene().path());
      engine.reloadActiveScene();
    }
    if (debug.visible()) {
      if (keys.getKeyDown(engine::KeyCode::PageDown)) debug.step(1);
      if (keys.getKeyDown(engine::KeyCode::PageUp)) debug.step(-1);
      if (keys.getMouseButtonDown(1)) debug.pick(keys.mousePosition());
    }
    // A tap on the ad card's close button closes the ad on screen.
    if (keys.getMouseButtonDown(0) && AdCard::current() &&
        AdCard::onCloseButton(keys.mousePosition(), static_cast<float>(keys.screenWidth()), static_cast<float>(keys.screenHeight())))
      AdCard::close();
    if (options.inputStep) options.inputStep(frame);
  };
  auto drawFrame = [&](float step) {
    const Clock::time_point start = Clock::now();
    int width = 0, height = 0;
    window.drawableSize(width, height);
    screen.setWindowSize(width, height);
    renderer.draw(screen, step,
                  {pointer, toasts, debug, shake.offset(static_cast<float>(screen.viewport().height)), drawMilliseconds});
    drawMilliseconds = secondsSince(start) * 1000;
  };
  engine.onDraw = [&] {
    drawFrame(engine.time().deltaTime);
    audio.update();
  };

  int status = 0;
  bool open = true;
  bool shown = false;  // the last frame drawn has been swapped to the screen (and its pixels are gone)
  int frames = 0;
  Clock::time_point last = Clock::now();
  while (open && !engine.quitRequested() && (!options.frames || frames < *options.frames)) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) open = false;
      events.handle(event);
    }
    if (!open) break;
    // Buttons light up under a mouse over the window (under a script's pointer in a scripted run).
    pointer.setHovering(engine.input().deviceType() == engine::DeviceType::Desktop && (scripted || events.mouseInside()));
    const Clock::time_point frameStart = Clock::now();
    const float real = std::clamp(std::chrono::duration<float>(frameStart - last).count(), 0.0f, kLongestStep);
    last = frameStart;
    const float step = options.fixedStep > 0 ? options.fixedStep : (frames == 0 ? kFrameCap : real);
    toasts.update(real);
    sinceWatched += real;
    shake.update(real);
    debug.frameTime(real);
    engine.tick(step);
    shake.follow(engine.input().vibrationCount(),
                 Velk::ZURO_KIT::PlayerSettings::isOn(engine.settings(), Velk::ZURO_KIT::PlayerSettings::kVibration));
    ++frames;
    shown = false;
    if ((options.frames && frames >= *options.frames) || engine.quitRequested()) break;
    window.swap();
    shown = true;
    if (!window.vsync() && !scripted) {
      const float spare = kFrameCap - secondsSince(frameStart);
      if (spare > 0) SDL_Delay(static_cast<Uint32>(spare * 1000));
    }
  }
  if (options.screenshot) {
    if (shown || frames == 0) drawFrame(0);
    if (window.saveScreenshot(*options.screenshot)) engine::Log::info("screenshot written to " + *options.screenshot);
    else status = 1;
  }
  return {status, frames};
}

int DesktopRunner::benchmark(engine::Engine& engine, int frames, const std::optional<std::string>& screenshot) {
  GlWindow& window = *window_;
  FrameRenderer& renderer = *renderer_;
  LogicalScreen screen(engine.input().screenWidth(), engine.input().screenHeight());
  int width = 0, height = 0;
  window.drawableSize(width, height);
  screen.setWindowSize(width, height);
  EngineHooks hooks{engine};
  const engine::UiPointer& pointer = engine.uiPointer();
  ToastOverlay toasts;
  DebugOverlay debug;
  constexpr int kWarmUp = 20;
  constexpr float kStep = 1.0f / 60;

  // Mean milliseconds of drawing a frame, until the GPU has finished it; the frame tick around it is not counted.
  auto measure = [&](const std::function<void()>& draw) {
    double total = 0;
    engine.onDraw = [&] {
      const Clock::time_point start = Clock::now();
      draw();
      glFinish();
      total += secondsSince(start);
    };
    for (int i = 0; i < kWarmUp; ++i) engine.tick(kStep), window.swap();
    total = 0;
    for (int i = 0; i < frames; ++i) {
      engine.tick(kStep);
      if (i + 1 < frames) window.swap();
    }
    engine.onDraw = nullptr;
    return total * 1000 / std::max(frames, 1);
  };
  auto drawScene = [&] { renderer.draw(screen, kStep, {pointer, toasts, debug, {}, 0}); };
  auto report = [&](const std::string& what, double milliseconds, double baseline) {
    char line[256];
    std::snprintf(line, sizeof line, "  %-52s %8.3f ms a frame  (%.1f x the cleared screen)", what.c_str(), milliseconds,
                  milliseconds / baseline);
    engine::Log::info(line);
  };

  engine::Log::info("renderer benchmark: " + window.description() + ", " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels, " + std::to_string(frames) + " frames each");
  // Run from the start-up scene: what the player waits for, from the program's start to the end
  // of drawing the first frame that shows the menu.
  auto menuLoaded = [&engine] {
    for (const auto& scene : engine.scenes())
      if (scene->buildIndex() == kMenuBuildIndex) return true;
    return false;
  };
  if (engine.activeScene().buildIndex() == 0 && !menuLoaded()) {
    bool menuDrawn = false;
    int ticks = 0;
    engine.onDraw = [&] {
      drawScene();
      glFinish();
      menuDrawn = menuLoaded();
    };
    constexpr int kMostTicks = 600;
    while (!menuDrawn && ticks < kMostTicks) engine.tick(kStep), ++ticks, window.swap();
    engine.onDraw = nullptr;
    char startup[160];
    std::snprintf(startup, sizeof startup, "  %-52s %8.3f ms  (%d frame ticks)", "start-up to the first drawn menu frame",
                  secondsSince(processStart) * 1000, ticks);
    engine::Log::info(menuDrawn ? startup : "  the menu was not drawn within 600 frame ticks");
  }
  const double cleared = measure([&] { renderer.drawCleared(screen); });
  char line[128];
  std::snprintf(line, sizeof line, "  %-52s %8.3f ms a frame", "a cleared screen", cleared);
  engine::Log::info(line);
  const std::string sceneName = engine.activeScene().name();
  report("the scene " + sceneName, measure(drawScene), cleared);

  BenchmarkScene::replaceLoadedScenes(engine);
  const BenchmarkScene::Counts counts = BenchmarkScene::counts();
  report(std::to_string(counts.meshes) + " meshes, " + std::to_string(counts.particleEffects) + " particle effects, " +
             std::to_string(counts.uiElements) + " UI elements",
         measure(drawScene), cleared);
  if (!screenshot) return 0;
  if (!window.saveScreenshot(*screenshot)) return 1;
  engine::Log::info("screenshot written to " + *screenshot);
  return 0;
}

}  // namespace desktop
