/*
 * Keeps a list of calls to component operations and makes the due ones in runDue, measured against
 * the clock last set. Cancelling only marks an entry; runDue erases marked entries and those
 * without a target after its last call, so operations may schedule and cancel while it runs.
 */
#include "engine/routine/ScheduledCalls.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace {
// Lets a call run when rounding leaves the clock just short: ten steps of 0.1 add up to slightly
// under 1.0, yet a call due at 1.0 runs.
constexpr double kTolerance = 1e-9;
}

void ScheduledCalls::schedule(Component& target, std::string_view operation, double delay, double period) {
  const OpInfo* op = target.typeInfo().findOp(operation);
  // runDue passes an empty argument list, so an operation that requires parameters is refused
  // here.
  if (!op || !(op->acceptsAnyValues || op->params.empty())) {
    Log::error("cannot schedule " + target.typeInfo().name + "." + std::string(operation) + " on \"" + target.name() +
               "\": no such operation without parameters");
    return;
  }
  calls_.push_back({Ref<Component>(&target), op, std::string(operation), now_ + std::max(0.0, delay), period, frame_,
                    nextOrder_++, false});
}

void ScheduledCalls::cancel(const Component& target) {
  for (Call& c : calls_)
    if (c.target.get() == &target) c.cancelled = true;
}

void ScheduledCalls::cancel(const Component& target, std::string_view operation) {
  for (Call& c : calls_)
    if (c.target.get() == &target && c.operation == operation) c.cancelled = true;
}

bool ScheduledCalls::isScheduled(const Component& target) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return !c.cancelled && c.target.get() == &target; });
}

bool ScheduledCalls::isScheduled(const Component& target, std::string_view operation) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.target.get() == &target && c.operation == operation;
  });
}

void ScheduledCalls::runDue() {
  std::vector<Call*> due;
  for (Call& c : calls_)
    if (!c.cancelled && c.frameScheduled != frame_ && c.due <= now_ + kTolerance) due.push_back(&c);
  std::stable_sort(due.begin(), due.end(), [](const Call* a, const Call* b) {
    return a->due != b->due ? a->due < b->due : a->order < b->order;
  });
  // Calls scheduled while running are appended; keep what we run by order, not by pointer.
  std::vector<std::uint64_t> orders;
  for (const Call* c : due) orders.push_back(c->order);
  for (std::uint64_t order : orders) {
    auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.order == order; });
    // An earlier call in this pass may have cancelled this one.
    if (it == calls_.end() || it->cancelled) continue;
    Component* target = it->target.get();
    if (!target) {
      it->cancelled = true;
      continue;
    }
    if (it->period < 0) {
      it->cancelled = true;
    } else {
      // Counts from the due time, not from now, so lateness does not add up: due 1.0, period 0.5,
      // run at 1.2, next due 1.5.
      it->due += it->period;
      it->frameScheduled = frame_;  // at most once per frame tick
    }
    // Copied out first: the operation may schedule calls, and growing the vector would invalidate
    // the iterator.
    const OpInfo* op = it->op;
    op->call(*target, {});
  }
  std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.target; });
}

}  // namespace engine
