/*
 * Stores the latest toasts and the views laid over the content, under one mutex so that calls from
 * different threads take turns.
 */
#include "platform/adnetwork/Host.h"

#include <algorithm>

namespace adnetwork {

namespace {
constexpr std::size_t kToastsKept = 256;  // a long run keeps its latest toasts only
}

Host& Host::shared() {
  static Host host;
  return host;
}

void Host::showToast(const std::string& text) {
  std::function<void(const std::string&)> sink;
  {
    std::lock_guard lock(mutex_);
    if (toasts_.size() == kToastsKept) toasts_.erase(toasts_.begin());
    toasts_.push_back(text);
    sink = sink_;
  }
  // Called on a copy after the lock is released: the mutex is not recursive, so a sink that itself
  // called toasts() or setToastSink() would deadlock under it.
  if (sink) sink(text);
}

void Host::setToastSink(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

std::vector<std::string> Host::toasts() const {
  std::lock_guard lock(mutex_);
  return toasts_;
}

std::shared_ptr<ContainerView> Host::createContainerView() {
  std::lock_guard lock(mutex_);
  auto view = std::make_shared<ContainerView>();
  // Ids start at 1 and go on rising through clear(), so two views made by one host do not share an
  // id.
  view->id = ++lastViewId_;
  return view;
}

void Host::addToContent(const std::shared_ptr<ContainerView>& view, bool) {
  if (!view) return;
  std::lock_guard lock(mutex_);
  // A view that is already laid over the content is not added again, so contentViewCount() counts
  // it once.
  if (std::find(content_.begin(), content_.end(), view) == content_.end()) content_.push_back(view);
}

void Host::removeFromContent(const std::shared_ptr<ContainerView>& view) {
  std::lock_guard lock(mutex_);
  std::erase(content_, view);
}

std::size_t Host::contentViewCount() const {
  std::lock_guard lock(mutex_);
  return content_.size();
}

void Host::clear() {
  std::lock_guard lock(mutex_);
  toasts_.clear();
  content_.clear();
}

}  // namespace adnetwork
