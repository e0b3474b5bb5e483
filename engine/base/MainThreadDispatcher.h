#pragma once
// Hands work from other threads (ad network notices, host callbacks) to the main thread: any thread
// enqueues a task; the frame tick calls runPending() once, which runs the tasks in the order received.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadDispatcher {
 public:
  // Safe to call from any thread, also from a running task.
  void enqueue(std::function<void()> task);

  // Main thread only. Runs, in order, every task queued before this call; tasks queued while it runs
  // wait for the next call. A task that throws is logged as an error and the others still run.
  void runPending();

  // Tasks waiting for the next runPending().
  std::size_t pendingCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
