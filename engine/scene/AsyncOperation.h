#pragma once
// The handle of an asynchronous scene load. A routine waits for it with
// `co_await operation->completion();`.
#include <memory>

#include "engine/core/Routine.h"

namespace engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  bool succeeded() const { return succeeded_; }  // false if the scene could not be loaded
  WaitUntil completion() {
    auto self = shared_from_this();
    return waitUntil([self] { return self->done_; });
  }
  void complete(bool succeeded) {
    done_ = true;
    succeeded_ = succeeded;
  }

 private:
  bool done_ = false;
  bool succeeded_ = false;
};

}  // namespace engine
