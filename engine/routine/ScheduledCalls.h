#pragma once
// Scheduled calls: a reflected operation of a component, run once after a delay
// or repeatedly with a first delay and a period, in step 7 after the routines.
// Due calls run by due time, ties in the order they were scheduled; like a wait,
// a call never runs in the frame tick in which it was scheduled, and a repeating
// call runs at most once per frame tick.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Component;
struct OpInfo;

class ScheduledCalls {
 public:
  void setClock(double gameTime, std::uint64_t frame) {
    now_ = gameTime;
    frame_ = frame;
  }
  // period < 0: once. A repeating call with period 0 runs once per frame tick.
  void schedule(Component& target, std::string_view operation, double delay, double period);
  void cancel(const Component& target);
  void cancel(const Component& target, std::string_view operation);
  bool isScheduled(const Component& target) const;
  bool isScheduled(const Component& target, std::string_view operation) const;
  void runDue();
  std::size_t count() const { return calls_.size(); }

 private:
  struct Call {
    Ref<Component> target;
    const OpInfo* op;
    std::string operation;
    double due;
    double period;
    std::uint64_t frameScheduled;
    std::uint64_t order;
    bool cancelled;
  };
  std::vector<Call> calls_;
  double now_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
