#pragma once
// Event lists: a multicast list of listeners with zero to three typed
// arguments, raised in listener order. Listeners are added in code, or wired in
// scene files as a target component's operation (with the event's own
// arguments, or constant ones). Only wired listeners are copied by a clone.
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/ValueOf.h"

namespace engine {

class EventBase {
 public:
  struct PersistentCall {
    Ref<Component> target;
    const OpInfo* op = nullptr;
    bool constantArguments = false;
    std::vector<Value> arguments;  // the constants, when constantArguments
  };

  virtual ~EventBase() = default;
  virtual std::span<const ValueKind> argumentKinds() const = 0;
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  void addPersistentCall(PersistentCall call);
  // Removes the wired listeners (code listeners stay).
  void removePersistentCalls();
  void removeListener(int id);
  void removeAllListeners();
  std::size_t listenerCount() const;

 protected:
  struct Entry {
    int id;               // 0 once removed
    int persistentIndex;  // -1 for a listener added in code
  };
  int addEntry(int persistentIndex);
  void dropFunction(std::size_t index);
  // Runs a wired listener with the event's own (boxed) arguments.
  void callPersistent(int index, std::span<const Value> eventArguments) const;
  // Counts nested raises; removals made meanwhile are finished by the last one out.
  class RaiseGuard {
   public:
    explicit RaiseGuard(const EventBase& event) : event_(event) { ++event_.raising_; }
    ~RaiseGuard();
    RaiseGuard(const RaiseGuard&) = delete;
    RaiseGuard& operator=(const RaiseGuard&) = delete;

   private:
    const EventBase& event_;
  };
  // Keeps the derived list of code listeners parallel to entries_.
  virtual void appendFunctionSlot() = 0;
  virtual void clearFunction(std::size_t index) = 0;

  std::vector<Entry> entries_;
  std::vector<PersistentCall> persistent_;
  int nextId_ = 1;
  mutable int raising_ = 0;
  mutable bool removedWhileRaising_ = false;
};

template <class... A>
class Event final : public EventBase {
  static_assert(sizeof...(A) <= 3, "event lists take zero to three arguments");

 public:
  using Listener = std::function<void(A...)>;

  // Returns an id for removeListener.
  int addListener(Listener listener) {
    const int id = addEntry(-1);
    functions_.back() = std::move(listener);
    return id;
  }

  void invoke(A... args) const {
    // Index loop: listeners added while raising run from the next raise. The
    // deque keeps a running listener in place when others are added, and a
    // listener removed while raising is only dropped once the raise is over.
    const RaiseGuard guard(*this);
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const Entry& e = entries_[i];
      if (e.id == 0) continue;
      if (e.persistentIndex < 0) {
        functions_[i](args...);
      } else {
        const Value boxed[sizeof...(A) + 1] = {ValueOfParam<A>::box(args)..., Value()};
        callPersistent(e.persistentIndex, std::span<const Value>(boxed, sizeof...(A)));
      }
    }
  }

  std::span<const ValueKind> argumentKinds() const override {
    return std::span<const ValueKind>(kinds_, sizeof...(A));
  }

 private:
  void appendFunctionSlot() override { functions_.emplace_back(); }
  void clearFunction(std::size_t index) override { functions_[index] = nullptr; }

  static constexpr ValueKind kinds_[sizeof...(A) + 1] = {ValueOfParam<A>::kind..., ValueKind::None};
  std::deque<Listener> functions_;  // parallel to entries_; empty for wired listeners
};

}  // namespace engine
