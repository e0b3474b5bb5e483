#pragma once
// Timed routines as C++20 coroutines. A routine is started from a component
// (Component::startRoutine), runs at once up to its first wait, and resumes in
// step 7 of a later frame tick:
//   co_await waitSeconds(2);          // scaled game time, never in the same frame tick
//   co_await nextFrame();             // the next frame tick
//   co_await waitUntil([&] { ... });  // checked once per frame tick from the next one
//   co_await operation;               // an AsyncOperation (scene loading) that completes
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class RoutineScheduler;

// Identifies one started routine; stale once the routine ends.
struct RoutineHandle {
  std::uint32_t slot = UINT32_MAX;
  std::uint32_t generation = 0;
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  // A routine only suspends while its scheduler resumes it, so the scheduler knows
  // which routine a wait is for: the promise holds nothing. Frames come from a pool.
  struct promise_type {
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  // Hands the coroutine over to the scheduler.
  Handle release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Awaitables. Each registers the suspended routine with its scheduler.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double seconds) { return {seconds}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

}  // namespace engine
