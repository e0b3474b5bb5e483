// Coroutine frames of timed routines: free lists by size (steps of 64 bytes up to 2 KiB),
// carved from 64 KiB slabs that are kept, so that a routine started where another ended
// takes its memory again, and routines started together lie side by side. Larger frames
// come from the heap. One pool per thread.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

namespace {

constexpr std::size_t kSizeStep = 64;
constexpr std::size_t kSizeClasses = 32;
constexpr std::size_t kSlabSize = 64 * 1024;

class FramePool {
 public:
  void* take(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c >= kSizeClasses) return ::operator new(size);
    if (FreeFrame* f = free_[c]) {
      free_[c] = f->next;
      return f;
    }
    const std::size_t bytes = (c + 1) * kSizeStep;
    if (left_ < bytes) {
      slabs_.push_back(std::make_unique<std::byte[]>(kSlabSize));
      next_ = slabs_.back().get();
      left_ = kSlabSize;
    }
    void* frame = next_;
    next_ += bytes;
    left_ -= bytes;
    return frame;
  }

  void give(void* frame, std::size_t size) noexcept {
    const std::size_t c = classOf(size);
    if (c >= kSizeClasses) {
      ::operator delete(frame);
      return;
    }
    free_[c] = new (frame) FreeFrame{free_[c]};
  }

 private:
  struct FreeFrame {
    FreeFrame* next;
  };
  static std::size_t classOf(std::size_t size) { return (size + kSizeStep - 1) / kSizeStep - 1; }

  FreeFrame* free_[kSizeClasses] = {};
  std::vector<std::unique_ptr<std::byte[]>> slabs_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};

thread_local FramePool pool;

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return pool.take(size); }
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { pool.give(frame, size); }

}  // namespace engine
