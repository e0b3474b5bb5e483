#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr double kWaitTolerance = 1e-9;
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::error(std::string("a timed routine failed: ") + e.what());
  } catch (...) {
    Log::error("a timed routine failed");
  }
}

void WaitSeconds::await_suspend(Routine::Handle) const { RoutineScheduler::resuming()->waitSeconds(seconds); }
void WaitNextFrame::await_suspend(Routine::Handle) const { RoutineScheduler::resuming()->waitNextFrame(); }
void WaitUntil::await_suspend(Routine::Handle) const { RoutineScheduler::resuming()->waitUntil(condition); }

RoutineScheduler::~RoutineScheduler() { stopAll(); }

RoutineHandle RoutineScheduler::start(Routine routine, std::vector<RoutineHandle>* ownerRoutines) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[slot];
  s.handle = h;
  s.stopRequested = false;
  ++liveCount_;
  const RoutineHandle handle{slot, s.generation};
  // The owner knows the routine before it first runs, so that a routine that
  // stops its component's routines before its first wait stops itself too.
  if (ownerRoutines) ownerRoutines->push_back(handle);
  resume(slot);
  return handle;
}

void RoutineScheduler::resume(std::uint32_t slot) {
  const Slot& running = slots_[slot];
  const Routine::Handle h = running.handle;
  // Routines may start routines (of this scheduler or another): the outer one is resumed again after.
  RoutineScheduler* const outer = resuming_;
  const std::uint32_t outerSlot = runningSlot_;
  const std::uint32_t outerGeneration = runningGeneration_;
  resuming_ = this;
  runningSlot_ = slot;
  runningGeneration_ = running.generation;
  onStack_.push_back(slot);
  h.resume();
  onStack_.pop_back();
  resuming_ = outer;
  runningSlot_ = outerSlot;
  runningGeneration_ = outerGeneration;
  // The vector may have grown while the routine ran: index again.
  if (h.done() || slots_[slot].stopRequested) finish(slot);
}

// The routine's frame tick: this scheduler is the one resuming from the first due wait to the
// last, so each resume only names its routine; the outer state comes back once, at the end.
struct RoutineScheduler::ResumingDue {
  RoutineScheduler& scheduler;
  RoutineScheduler* const outer = resuming_;
  const std::uint32_t outerSlot = scheduler.runningSlot_;
  const std::uint32_t outerGeneration = scheduler.runningGeneration_;
  explicit ResumingDue(RoutineScheduler& s) : scheduler(s) { resuming_ = &s; }
  ~ResumingDue() {
    resuming_ = outer;
    scheduler.runningSlot_ = outerSlot;
    scheduler.runningGeneration_ = outerGeneration;
  }
};

inline void RoutineScheduler::resumeDueEntry(const Entry& e, Routine::Handle h) {
  runningSlot_ = e.slot;
  runningGeneration_ = e.generation;
  onStack_.push_back(e.slot);
  h.resume();
  onStack_.pop_back();
  if (h.done() || slots_[e.slot].stopRequested) finish(e.slot);
}

void RoutineScheduler::finish(std::uint32_t slot) {
  Slot& s = slots_[slot];
  Routine::Handle h = s.handle;
  s.handle = nullptr;
  s.stopRequested = false;
  ++s.generation;  // every queued entry of this routine is now stale
  freeSlots_.push_back(slot);
  --liveCount_;
  h.destroy();
}

void RoutineScheduler::stop(RoutineHandle handle) {
  if (!isRunning(handle)) return;
  Slot& s = slots_[handle.slot];
  if (std::find(onStack_.begin(), onStack_.end(), handle.slot) != onStack_.end())
    s.stopRequested = true;  // it is on the stack; ended when it next suspends
  else
    finish(handle.slot);
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
  return handle.slot < slots_.size() && slots_[handle.slot].generation == handle.generation &&
         slots_[handle.slot].handle && !slots_[handle.slot].stopRequested;
}

void RoutineScheduler::stopAll() {
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].handle) stop({i, slots_[i].generation});
  nextFrame_.clear();
  timed_.clear();
  lastBucket_ = timed_.end();
  lastEntries_ = nullptr;
  conditions_.clear();
}

void RoutineScheduler::waitSeconds(double seconds) {
  const double due = now_ + seconds;
  if (!lastEntries_ || due != lastDue_ || lastEntries_->size() == lastEntries_->capacity()) [[unlikely]]
    return waitSecondsInNewRoom(due);
  lastEntries_->push_back(runningEntry());
}

// Kept out of line so that the common wait (into the last bucket, which has room) stays a few
// instructions: opening a bucket and growing one happen here.
[[gnu::noinline]] void RoutineScheduler::waitSecondsInNewRoom(double due) {
  if (!lastEntries_ || due != lastDue_) {
    lastBucket_ = timed_.try_emplace(due).first;
    if (lastBucket_->second.empty()) std::swap(lastBucket_->second, spareBucket_);  // reuse its capacity
    lastEntries_ = &lastBucket_->second;
    lastDue_ = due;
  }
  lastEntries_->push_back(runningEntry());
}

void RoutineScheduler::waitNextFrame() { nextFrame_.push_back(runningEntry()); }

void RoutineScheduler::waitUntil(std::function<bool()> condition) {
  conditions_.push_back({runningEntry(), std::move(condition)});
}

void RoutineScheduler::resumeDue() {
  const ResumingDue resumingDue(*this);
  // Waits that began in this very frame tick are carried over, ahead of the
  // waits that the resumed routines begin now, so that each group keeps the
  // order in which its waits began.

  // One-frame waits.
  scratch_.clear();
  std::swap(scratch_, nextFrame_);
  carried_.clear();
  for (const Entry& e : scratch_) {
    const Slot& s = slots_[e.slot];
    if (s.generation != e.generation || !s.handle) continue;
    if (e.frameBegun == frame_)
      carried_.push_back(e);
    else
      resumeDueEntry(e, s.handle);
  }
  if (!carried_.empty()) nextFrame_.insert(nextFrame_.begin(), carried_.begin(), carried_.end());

  // Timed waits: every due bucket is taken out first, so that waits begun while
  // resuming are left for a later frame tick.
  std::vector<std::pair<double, std::vector<Entry>>> due;
  std::swap(due, dueBuckets_);  // its buffer, kept across frame ticks
  while (!timed_.empty() && timed_.begin()->first <= now_ + kWaitTolerance) {
    due.emplace_back(timed_.begin()->first, std::move(timed_.begin()->second));
    if (lastBucket_ == timed_.begin()) {
      lastBucket_ = timed_.end();
      lastEntries_ = nullptr;
    }
    timed_.erase(timed_.begin());
  }
  std::vector<std::pair<double, std::vector<Entry>>> carriedTimed;
  for (auto& [dueTime, entries] : due) {
    for (const Entry& e : entries) {
      const Slot& s = slots_[e.slot];
      if (s.generation != e.generation || !s.handle) continue;
      if (e.frameBegun == frame_) {
        if (carriedTimed.empty() || carriedTimed.back().first != dueTime) carriedTimed.emplace_back(dueTime, std::vector<Entry>{});
        carriedTimed.back().second.push_back(e);
      } else {
        resumeDueEntry(e, s.handle);
      }
    }
  }
  // Keep the largest emptied bucket for the next waits.
  for (auto& [dueTime, entries] : due)
    if (entries.capacity() > spareBucket_.capacity()) {
      entries.clear();
      std::swap(entries, spareBucket_);
    }
  for (auto& [dueTime, entries] : carriedTimed) {
    std::vector<Entry>& bucket = timed_[dueTime];
    bucket.insert(bucket.begin(), entries.begin(), entries.end());
  }
  due.clear();
  std::swap(due, dueBuckets_);

  // Conditions.
  std::vector<ConditionEntry> checking;
  std::swap(checking, conditions_);
  std::vector<ConditionEntry> waiting;
  for (ConditionEntry& c : checking) {
    if (!isCurrent(c.entry)) continue;
    if (c.entry.frameBegun == frame_ || !c.condition()) {
      waiting.push_back(std::move(c));
      continue;
    }
    resumeDueEntry(c.entry, slots_[c.entry.slot].handle);
  }
  for (ConditionEntry& c : conditions_) waiting.push_back(std::move(c));
  conditions_ = std::move(waiting);
}

}  // namespace engine
