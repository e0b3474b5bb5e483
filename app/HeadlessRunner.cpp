#include "app/HeadlessRunner.h"

#include <memory>

#include "app/DemoNarrator.h"
#include "app/SceneSession.h"
#include "engine/net/HttpGet.h"

int runHeadless(const RunOptions& options) {
  SceneSession session(options);
  if (!session.load()) return 2;
  engine::Engine& engine = session.engine();
  if (session.script()) engine.setInputSource(session.script());
  engine.onInputStep = [&session](std::uint64_t frame) { session.inputStep(frame); };
  const int frames = options.frames.value_or(RunOptions::kHeadlessFrames);
  std::unique_ptr<DemoNarrator> narrator = options.narrate ? std::make_unique<DemoNarrator>(stdout) : nullptr;
  int ran = 0;
  for (; ran < frames && !engine.quitRequested(); ++ran) {
    // Headless frames wait for no clock: a fetch started in one frame has its answer by the next,
    // so that every run of the same scene and script is the same.
    engine::HttpGet::finishAll();
    engine.tick(options.step());
    if (narrator) narrator->afterTick(engine);
  }
  if (narrator) narrator->finish(engine, ran);
  // The run goes to its end (and writes its dump) even when a script line could not run.
  const bool finished = session.finish();
  if (session.scriptLineFailed()) return 2;
  return finished ? 0 : 1;
}
