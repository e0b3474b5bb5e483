/*
 * Runs a scene in a window and, when asked, records the input as a script. The session supplies
 * the engine and the input step, and the desktop runner drives the frames. A recording ends with
 * the headless command that replays it, which is why seed, step and screen are all written out.
 */
#include "app/WindowRunner.h"

#include <charconv>

#include "app/SceneSession.h"
#include "engine/base/Log.h"
#include "platform/desktop/DesktopRunner.h"
#include "platform/desktop/InputRecorder.h"

namespace {

std::string number(float value) { return desktop::InputRecorder::number(value); }

// The arguments that load the same scene as this run did.
std::string sceneArguments(const RunOptions& o) {
  std::string args = o.scene ? "--scene " + desktop::InputRecorder::word(*o.scene)
                             : "--build-index " + std::to_string(o.buildIndex);
  if (o.buildList != defaultBuildList()) args += " --build " + desktop::InputRecorder::word(o.buildList);
  return args;
}

// Needs o.record to be set. Spells out what a headless run would choose differently: its device
// would be handheld, its seed 1 and its length 600 frames.
std::string replayCommand(const RunOptions& o, const SceneSession& session, int frames) {
  std::string command = "zuro run --headless " + sceneArguments(o) + " --seed " + std::to_string(session.seed()) +
                        " --dt " + number(o.step()) + " --device " +
                        (o.device.value_or(engine::DeviceType::Desktop) == engine::DeviceType::Desktop ? "desktop" : "handheld") +
                        " --screen " + std::to_string(o.screenWidth) + "x" + std::to_string(o.screenHeight);
  if (o.settings) command += " --settings " + desktop::InputRecorder::word(*o.settings);
  if (o.settingsFrom) command += " --settings-from " + desktop::InputRecorder::word(*o.settingsFrom);
  return command + " --frames " + std::to_string(frames) + " --input " + desktop::InputRecorder::word(*o.record);
}

}  // namespace

int runWindow(const RunOptions& options) {
  SceneSession session(options);
  // The window first: without a display, nothing else is worth doing.
  desktop::DesktopRunner runner(options.windowWidth, options.windowHeight);
  if (!runner.opened()) return 2;
  if (!session.load()) return 2;
  engine::Engine& engine = session.engine();

  desktop::WindowOptions window;
  window.frames = options.frames;
  // Set after load(), which creates the script; null without --input. The session keeps ownership.
  window.scriptedInput = session.script();
  window.screenshot = options.screenshot;
  window.watch = options.watch;
  window.inputStep = [&session](std::uint64_t frame) { session.inputStep(frame); };
  // Scripted runs and recordings step by the fixed dt, so that a headless run replays them exactly.
  if (options.dt || options.input || options.record) window.fixedStep = options.step();

  // A benchmark ends here, with no recorder and no finish(); it draws 300 frames unless told
  // otherwise.
  if (options.bench) return runner.benchmark(engine, options.frames.value_or(300), options.screenshot);

  // Declared outside the if because the window options keep a pointer to it throughout the run.
  desktop::InputRecorder recorder;
  if (options.record) {
    if (!recorder.open(*options.record)) return 2;
    recorder.comment("zuro recording: seed " + std::to_string(session.seed()) + ", dt " + number(options.step()) +
                     ", " + sceneArguments(options) + ", device desktop, settings " +
                     (options.settings ? *options.settings : "fresh"));
    window.recorder = &recorder;
    window.greeting = "recording to " + *options.record;
  }
  const desktop::DesktopRunner::Result result = runner.run(engine, window);
  if (options.record) {
    // The frame count is known only now, so this line closes the recording.
    const std::string replay = replayCommand(options, session, result.frames);
    recorder.comment("replay: " + replay);
    engine::Log::info("recorded " + std::to_string(result.frames) + " frames; replay with: " + replay);
  }
  // A dump that failed gives 1 before a failed script line gives 2; the runner's own status counts
  // only when both went well.
  if (!session.finish()) return 1;
  if (session.scriptLineFailed()) return 2;
  return result.status;
}
