#pragma once
// Handles to scene objects, transforms and components that read as absent once
// their target is destroyed. Each tracked target owns a small life token that
// outlives it while handles still point at it; nothing dangles.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

struct LifeToken {
  bool alive = true;
  std::uint32_t refs = 1;  // the target's own reference plus one per handle

  static void retain(LifeToken* t) {
    if (t) ++t->refs;
  }
  static void release(LifeToken* t) {
    if (t && --t->refs == 0) delete t;
  }
};

// Base of everything a handle can point at. Not copyable: identity matters.
class Tracked {
 public:
  Tracked() : token_(new LifeToken) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() {
    token_->alive = false;
    LifeToken::release(token_);
  }
  LifeToken* lifeToken() const { return token_; }

 private:
  LifeToken* token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), token_(target ? target->lifeToken() : nullptr) { LifeToken::retain(token_); }
  template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>)
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  Ref(const Ref& o) : ptr_(o.ptr_), token_(o.token_) { LifeToken::retain(token_); }
  Ref(Ref&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)), token_(std::exchange(o.token_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(ptr_, o.ptr_);
    std::swap(token_, o.token_);
    return *this;
  }
  ~Ref() { LifeToken::release(token_); }

  // The target, or nullptr once it has been destroyed (or was never set).
  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  LifeToken* token_ = nullptr;
};

}  // namespace engine
