#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Component::~Component() {
  if (Engine::exists()) {
    stopAllRoutines();
    Engine::current().scheduledCalls().cancel(*this);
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
  std::erase_if(routines_, [&](RoutineHandle h) { return !scheduler.isRunning(h); });
  const RoutineHandle handle = scheduler.start(this, std::move(routine));
  if (scheduler.isRunning(handle)) routines_.push_back(handle);
  return handle;
}

void Component::stopRoutine(RoutineHandle handle) {
  if (std::find(routines_.begin(), routines_.end(), handle) != routines_.end())
    Engine::current().routines().stop(handle);
}

void Component::stopAllRoutines() {
  std::vector<RoutineHandle> running;
  std::swap(running, routines_);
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

}  // namespace engine
