#include "engine/base/MainThreadDispatcher.h"

#include <exception>
#include <string>

#include "engine/base/Log.h"

namespace engine {

void MainThreadDispatcher::enqueue(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(task));
}

void MainThreadDispatcher::runPending() {
  // Take the batch out under the lock and run it unlocked, so tasks may enqueue without deadlock.
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
  }
  for (std::function<void()>& task : batch) {
    try {
      task();
    } catch (const std::exception& e) {
      Log::error(std::string("main-thread task failed: ") + e.what());
    } catch (...) {
      Log::error("main-thread task failed with an unknown exception");
    }
  }
}

std::size_t MainThreadDispatcher::pendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace engine
