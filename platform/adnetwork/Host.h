#pragma once
// The host side of the application, as the network's ads see it: short toast messages and
// native container views laid over the application's content. The window shows both; a
// headless run keeps them for whoever looks (tests, the dump of a run).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace adnetwork {

struct ContainerView {
  std::uint64_t id = 0;
};

class Host {
 public:
  static Host& shared();

  // A short toast; the sink (the window's toasts) shows it, and it is kept in toasts().
  void showToast(const std::string& text);
  void setToastSink(std::function<void(const std::string&)> sink);
  std::vector<std::string> toasts() const;

  std::shared_ptr<ContainerView> createContainerView();
  // Lays the view over the application's content (wrapContent: sized to its content, else the
  // whole screen).
  void addToContent(const std::shared_ptr<ContainerView>& view, bool wrapContent);
  void removeFromContent(const std::shared_ptr<ContainerView>& view);
  // Views laid over the content now.
  std::size_t contentViewCount() const;

  // Forgets toasts and views (a new run, a new test).
  void clear();

 private:
  mutable std::mutex mutex_;
  std::function<void(const std::string&)> sink_;
  std::vector<std::string> toasts_;
  std::vector<std::shared_ptr<ContainerView>> content_;
  std::uint64_t lastViewId_ = 0;
};

}  // namespace adnetwork
