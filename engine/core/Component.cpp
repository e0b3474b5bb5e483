/*
 * Connects a component to the World, which runs its timed routines and scheduled calls. Handles of
 * started routines are kept in routines_, so they can be stopped one by one or together; scheduled
 * calls are handed to the World under this component and not recorded here.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/base/Log.h"

namespace engine {

Component::~Component() {
  if (World::exists()) {
    stopAllRoutines();
    // Normally done by the destruction; this covers a component added to an
    // object while that object was being destroyed.
    World::current().componentGone(*this);
  }
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the callbacks, so they see the new value. On an object that is inactive, or before
  // awake, only the flag changes.
  enabled_ = enabled;
  if (!object_->isLive() || !object_->activeInHierarchy() || !awoken_) return;
  if (enabled)
    onEnable();
  else
    onDisable();
}

RoutineHandle Component::startRoutine(Routine routine) {
  World& world = World::current();
  // Prune ended routines now and then: amortised constant cost per start.
  if (routines_.size() >= 2 * routinesAfterPrune_ + 8) {
    std::erase_if(routines_, [&](RoutineHandle h) { return !world.isRoutineRunning(h); });
    // The next prune waits for twice this count plus 8: with 10 left, until the list holds 28.
    routinesAfterPrune_ = routines_.size();
  }
  return world.startRoutine(std::move(routine), routines_);
}

void Component::stopRoutine(RoutineHandle handle) {
  // A handle that is not in this component's own list is ignored.
  if (std::find(routines_.begin(), routines_.end(), handle) != routines_.end()) World::current().stopRoutine(handle);
}

void Component::stopAllRoutines() {
  std::vector<RoutineHandle> running;
  // Emptied first, so that a change to routines_ during the stops cannot upset the loop.
  std::swap(running, routines_);
  routinesAfterPrune_ = 0;
  World& world = World::current();
  for (RoutineHandle h : running) world.stopRoutine(h);
}

void Component::invoke(std::string_view operation, float delay) {
  // The negative period marks a single call; invokeRepeating() clamps its period to 0 or more, so
  // the two cannot be confused.
  World::current().scheduleCall(*this, operation, delay, -1);
}

void Component::invokeRepeating(std::string_view operation, float firstDelay, float period) {
  World::current().scheduleCall(*this, operation, firstDelay, std::max(0.0f, period));
}

void Component::cancelInvoke() { World::current().cancelCalls(*this); }
void Component::cancelInvoke(std::string_view operation) { World::current().cancelCalls(*this, operation); }
bool Component::isInvoking() const { return World::current().callsScheduled(*this); }
bool Component::isInvoking(std::string_view operation) const {
  return World::current().callsScheduled(*this, operation);
}

namespace {
std::string prefixed(const Component& c, std::string_view text) {
  return std::string(c.typeName()) + " on \"" + c.sceneObject().path() + "\": " + std::string(text);
}
}  // namespace

void Component::warn(std::string_view text) const { Log::warning(prefixed(*this, text)); }

void Component::error(std::string_view text) const { Log::error(prefixed(*this, text)); }

}  // namespace engine
