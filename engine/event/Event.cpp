/*
 * Keeps one list for both kinds of listener, those added in code and the wired calls, in the order
 * they were added. Removal sets an entry's id to 0 and leaves the entry in place, so indices hold
 * for a raise in progress and for the parallel function list. Code listeners removed during a
 * raise keep their function until the outermost RaiseGuard ends.
 */
#include "engine/event/Event.h"

#include "engine/base/Log.h"

namespace engine {

int EventBase::addEntry(int persistentIndex) {
  const int id = nextId_++;
  // Entry and function slot are appended together, so an index means the same listener in both
  // lists.
  entries_.push_back({id, persistentIndex});
  appendFunctionSlot();
  return id;
}

void EventBase::addPersistentCall(PersistentCall call) {
  persistent_.push_back(std::move(call));
  addEntry(static_cast<int>(persistent_.size()) - 1);
}

void EventBase::removePersistentCalls() {
  // The dead entries keep old indices, but id 0 makes a raise skip them, so persistent_ can fill
  // again from index 0.
  for (Entry& e : entries_)
    if (e.persistentIndex >= 0) e.id = 0;
  persistent_.clear();
}

void EventBase::dropFunction(std::size_t index) {
  if (raising_ > 0)
    removedWhileRaising_ = true;  // it may be running: dropped when the raise ends
  else
    clearFunction(index);
}

EventBase::RaiseGuard::~RaiseGuard() {
  // With two nested raises the inner guard takes raising_ from 2 to 1 and returns; the outer one
  // sweeps.
  if (--event_.raising_ > 0 || !event_.removedWhileRaising_) return;
  EventBase& event = const_cast<EventBase&>(event_);
  event.removedWhileRaising_ = false;
  for (std::size_t i = 0; i < event.entries_.size(); ++i)
    if (event.entries_[i].id == 0 && event.entries_[i].persistentIndex < 0) event.clearFunction(i);
}

void EventBase::removeListener(int id) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].id == id && id != 0) {
      entries_[i].id = 0;
      dropFunction(i);
      return;
    }
  }
}

void EventBase::removeAllListeners() {
  // Code listeners only: wired ones belong to the scene file.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].persistentIndex < 0 && entries_[i].id != 0) {
      entries_[i].id = 0;
      dropFunction(i);
    }
  }
}

std::size_t EventBase::listenerCount() const {
  std::size_t n = 0;
  for (const Entry& e : entries_)
    if (e.id != 0) ++n;
  return n;
}

void EventBase::callPersistent(int index, std::span<const Value> eventArguments) const {
  const PersistentCall& call = persistent_[static_cast<std::size_t>(index)];
  Component* target = call.target.get();
  if (!target || !call.op) return;  // the target was destroyed: nothing to call
  if (call.constantArguments) {
    call.op->call(*target, call.arguments);
    return;
  }
  Value coerced[3];
  const std::size_t n = std::min<std::size_t>(eventArguments.size(), 3);
  // A typed operation needs a parameter for each argument passed here.
  for (std::size_t i = 0; i < n; ++i)
    coerced[i] = call.op->acceptsAnyValues ? eventArguments[i]
                                           : coerceValue(eventArguments[i], call.op->params[i]->valueKind);
  call.op->call(*target, std::span<const Value>(coerced, n));
}

}  // namespace engine
