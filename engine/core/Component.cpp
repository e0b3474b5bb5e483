#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

Component::~Component() {
  if (Engine::exists()) {
    stopAllRoutines();
    Engine::current().scheduledCalls().cancel(*this);
    // Normally done by the destruction; this covers a component added to an
    // object while that object was being destroyed.
    Engine::current().unregisterComponent(*this);
  }
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_->isLive() || !object_->activeInHierarchy() || !awoken_) return;
  if (enabled)
    onEnable();
  else
    onDisable();
}

RoutineHandle Component::startRoutine(Routine routine) {
  RoutineScheduler& scheduler = Engine::current().routines();
  // Prune ended routines now and then: amortised constant cost per start.
  if (routines_.size() >= 2 * routinesAfterPrune_ + 8) {
    std::erase_if(routines_, [&](RoutineHandle h) { return !scheduler.isRunning(h); });
    routinesAfterPrune_ = routines_.size();
  }
  return scheduler.start(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
  if (std::find(routines_.begin(), routines_.end(), handle) != routines_.end())
    Engine::current().routines().stop(handle);
}

void Component::stopAllRoutines() {
  std::vector<RoutineHandle> running;
  std::swap(running, routines_);
  routinesAfterPrune_ = 0;
  RoutineScheduler& scheduler = Engine::current().routines();
  for (RoutineHandle h : running) scheduler.stop(h);
}

void Component::invoke(std::string_view operation, float delay) {
  Engine::current().scheduledCalls().schedule(*this, operation, delay, -1);
}

void Component::invokeRepeating(std::string_view operation, float firstDelay, float period) {
  Engine::current().scheduledCalls().schedule(*this, operation, firstDelay, std::max(0.0f, period));
}

void Component::cancelInvoke() { Engine::current().scheduledCalls().cancel(*this); }
void Component::cancelInvoke(std::string_view operation) { Engine::current().scheduledCalls().cancel(*this, operation); }
bool Component::isInvoking() const { return Engine::current().scheduledCalls().isScheduled(*this); }
bool Component::isInvoking(std::string_view operation) const {
  return Engine::current().scheduledCalls().isScheduled(*this, operation);
}

namespace {
std::string prefixed(const Component& c, std::string_view text) {
  return c.typeInfo().name + " on \"" + c.sceneObject().path() + "\": " + std::string(text);
}
}  // namespace

void Component::warn(std::string_view text) const { Log::warning(prefixed(*this, text)); }

void Component::error(std::string_view text) const { Log::error(prefixed(*this, text)); }

}  // namespace engine
