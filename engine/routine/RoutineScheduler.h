#pragma once
// Owns every started routine and resumes the ones whose wait is over, in step 7
// of the frame tick: first the one-frame waits, then the timed waits by due time,
// then the conditions, each group in the order its waits began. A wait never
// resumes in the frame tick in which it began.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // The clock of the current frame tick; waits are measured against it.
  void setClock(double gameTime, std::uint64_t frame) {
    now_ = gameTime;
    frame_ = frame;
  }

  // Takes the routine over, adds it to its owner's list of routines (if given) and runs it
  // up to its first wait.
  RoutineHandle start(Routine routine, std::vector<RoutineHandle>* ownerRoutines = nullptr);
  void stop(RoutineHandle handle);
  bool isRunning(RoutineHandle handle) const;
  void resumeDue();
  void stopAll();
  std::size_t liveCount() const { return liveCount_; }

  // The scheduler resuming a routine now (the innermost, when routines start routines), for the
  // awaitables: the routine that suspends is the one it resumes.
  static RoutineScheduler* resuming() { return resuming_; }
  void waitSeconds(double seconds);
  void waitNextFrame();
  void waitUntil(std::function<bool()> condition);

 private:
  struct Slot {
    Routine::Handle handle;
    std::uint32_t generation = 0;
    bool stopRequested = false;
  };
  struct Entry {
    std::uint32_t slot;
    std::uint32_t generation;
    std::uint64_t frameBegun;
  };
  struct ConditionEntry {
    Entry entry;
    std::function<bool()> condition;
  };

  Entry runningEntry() const { return {runningSlot_, runningGeneration_, frame_}; }
  bool isCurrent(const Entry& e) const { return slots_[e.slot].generation == e.generation && slots_[e.slot].handle; }
  void resume(std::uint32_t slot);
  void waitSecondsInNewRoom(double due);
  struct ResumingDue;
  void resumeDueEntry(const Entry& e, Routine::Handle h);
  void finish(std::uint32_t slot);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Entry> nextFrame_;
  std::map<double, std::vector<Entry>> timed_;
  // The bucket the last timed wait went to: waits begun together with one length share it.
  std::map<double, std::vector<Entry>>::iterator lastBucket_ = timed_.end();
  std::vector<Entry>* lastEntries_ = nullptr;
  double lastDue_ = 0;
  std::vector<ConditionEntry> conditions_;
  std::vector<Entry> scratch_;
  std::vector<Entry> carried_;
  std::vector<std::pair<double, std::vector<Entry>>> dueBuckets_;
  std::vector<Entry> spareBucket_;
  std::uint32_t runningSlot_ = UINT32_MAX;
  std::uint32_t runningGeneration_ = 0;
  std::vector<std::uint32_t> onStack_;  // the slots being resumed, innermost last (the slots stay untouched)
  static inline RoutineScheduler* resuming_ = nullptr;
  double now_ = 0;
  std::uint64_t frame_ = 0;
  std::size_t liveCount_ = 0;
};

}  // namespace engine
