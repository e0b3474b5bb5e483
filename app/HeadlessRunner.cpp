#include "app/HeadlessRunner.h"

#include "app/SceneSession.h"

int runHeadless(const RunOptions& options) {
  SceneSession session(options);
  if (!session.load()) return 2;
  engine::Engine& engine = session.engine();
  if (session.script()) engine.setInputSource(session.script());
  engine.onInputStep = [&session](std::uint64_t frame) { session.inputStep(frame); };
  const int frames = options.frames.value_or(RunOptions::kHeadlessFrames);
  for (int frame = 1; frame <= frames; ++frame) engine.tick(options.step());
  // The run goes to its end (and writes its dump) even when a script line could not run.
  const bool finished = session.finish();
  if (session.scriptLineFailed()) return 2;
  return finished ? 0 : 1;
}
