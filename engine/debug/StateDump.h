#pragma once
// The --dump output: every live object of the loaded scenes (kept objects
// last), depth first, with its path, active flag, world position, Euler angles,
// local scale and every reflected field of every component, its run-time
// values (read-only, through getters) under "runtime". Deterministic: the same
// run gives the same bytes.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class Engine;

nlohmann::json dumpState(Engine& engine);
std::string dumpStateText(Engine& engine);

}  // namespace engine
