#pragma once
// Runs the `click` and `call` lines of an input script against the loaded
// scenes, in file order, at the input step of their frame tick. A line that
// names nothing runnable is an error line (with the script's file and line);
// the run goes on, and the result is false.
#include "engine/input/InputScript.h"

namespace engine {

class Engine;

bool runScriptCommands(Engine& engine, const InputScript& script, int frame);

}  // namespace engine
