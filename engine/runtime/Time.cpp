/*
 * Forwards each query to the TimeState of the current Engine, so the class holds no clock of its
 * own.
 */
#include "engine/runtime/Time.h"

#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"

namespace engine {

float Time::deltaTime() { return Engine::current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::current().time().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(Engine::current().time().time); }
double Time::timeAsDouble() { return Engine::current().time().time; }
float Time::timeScale() { return Engine::current().time().timeScale; }
float Time::fixedDeltaTime() { return Engine::current().time().fixedDeltaTime; }
std::uint64_t Time::frameCount() { return Engine::current().time().frameCount; }

void Time::setTimeScale(float scale) {
  // NaN needs the isfinite test, since NaN < 0 is false. Zero is accepted, and a refused scale
  // leaves the earlier one in force.
  if (!std::isfinite(scale) || scale < 0) {
    Log::error("time scale " + std::to_string(scale) + " refused: it must be a finite number of 0 or more");
    return;
  }
  Engine::current().time().timeScale = scale;
}

}  // namespace engine
