/*
 * Holds the state of the ad objects and translates network notices into listener calls. load and
 * show pass through startLoad() and startShow() to the network, whose worker later calls deliver()
 * on the ad. Each deliver() copies the listener under listenerMutex_ and calls it after unlocking,
 * so a listener may replace itself from inside a callback and stays alive until the call returns.
 * With no listener set, the notice is dropped.
 */
#include "platform/adnetwork/Ads.h"

#include "platform/adnetwork/AdNetwork.h"

namespace adnetwork {

const char* toString(AdKind kind) {
  switch (kind) {
    case AdKind::RewardVideo: return "rewarded video";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::FullScreen: return "full-screen video";
    case AdKind::Splash: return "splash";
  }
  return "ad";
}

Ad::Ad(AdNetwork& network, std::string posId) : network_(network), posId_(std::move(posId)) {}

int Ad::ecpm() const {
  std::lock_guard lock(mutex_);
  // During a reload ecpm_ may already hold the new ad's price; it stays hidden behind 0 until the
  // Loaded notice is delivered.
  return loaded_ ? ecpm_ : 0;
}

std::string Ad::ecpmLevel() const {
  std::lock_guard lock(mutex_);
  return loaded_ ? ecpmLevel_ : std::string();
}

bool Ad::isLoaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

bool Ad::videoMuted() const {
  std::lock_guard lock(mutex_);
  return muted_;
}

void Ad::setVideoMuted(bool muted) {
  std::lock_guard lock(mutex_);
  muted_ = muted;
}

// Hands the network shared ownership, so queued notices keep the ad alive even if the caller drops
// it. The ad holds only a reference to the network, which must outlive it.
void Ad::startLoad(AdKind as) { network_.load(shared_from_this(), as); }

// The container is not passed on; the show depends on the kind alone.
void Ad::startShow(AdKind as, std::shared_ptr<ContainerView>) { network_.show(shared_from_this(), as); }

void RewardVideoAd::setListener(std::shared_ptr<RewardVideoListener> listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

void RewardVideoAd::deliver(Notice notice, const AdError& error, int) {
  std::shared_ptr<RewardVideoListener> listener;
  {
    std::lock_guard lock(listenerMutex_);
    listener = listener_;
  }
  if (!listener) return;
  switch (notice) {
    case Notice::Loaded: listener->onLoaded(); break;
    case Notice::VideoCached: listener->onVideoCached(); break;
    case Notice::Shown: listener->onShown(); break;
    case Notice::Exposed: listener->onExposed(); break;
    case Notice::VideoStarted: listener->onVideoStarted(); break;
    // transId is the placement id, so it is the same for every reward of this ad and can't tell
    // two rewards apart.
    case Notice::Reward: listener->onReward({{"transId", posId()}}); break;
    case Notice::VideoCompleted: listener->onVideoCompleted(); break;
    case Notice::Closed: listener->onClosed(); break;
    case Notice::Error: listener->onError(error); break;
    case Notice::Tick: break;
  }
}

void InterstitialAd::setListener(std::shared_ptr<InterstitialListener> listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

void InterstitialAd::deliver(Notice notice, const AdError& error, int) {
  std::shared_ptr<InterstitialListener> listener;
  {
    std::lock_guard lock(listenerMutex_);
    listener = listener_;
  }
  if (!listener) return;
  switch (notice) {
    case Notice::Loaded: listener->onLoaded(); break;
    case Notice::VideoCached: listener->onVideoCached(); break;
    // One notice becomes two calls, with the render success reported before the opening.
    case Notice::Shown: listener->onRenderSuccess(); listener->onOpened(); break;
    case Notice::Exposed: listener->onExposed(); break;
    case Notice::VideoStarted: listener->onVideoStarted(); break;
    case Notice::VideoCompleted: listener->onVideoCompleted(); break;
    case Notice::Closed: listener->onClosed(); break;
    case Notice::Error:
      // A render failure reaches the listener twice, first as onRenderFail() and then as
      // onError(); other errors make only the second call.
      if (error.kind == AdErrorKind::RenderFailure) listener->onRenderFail();
      listener->onError(error);
      break;
    case Notice::Tick:
    // The network posts Tick only for splash shows and Reward only for rewarded videos.
    case Notice::Reward: break;
  }
}

void SplashAd::setListener(std::shared_ptr<SplashListener> listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

void SplashAd::setFetchDelay(int milliseconds) {
  std::lock_guard lock(listenerMutex_);
  fetchDelay_ = milliseconds;
}

int SplashAd::fetchDelay() const {
  std::lock_guard lock(listenerMutex_);
  return fetchDelay_;
}

void SplashAd::preload() {}

void SplashAd::deliver(Notice notice, const AdError& error, int value) {
  std::shared_ptr<SplashListener> listener;
  {
    std::lock_guard lock(listenerMutex_);
    listener = listener_;
  }
  if (!listener) return;
  switch (notice) {
    case Notice::Loaded: listener->onLoaded(); break;
    case Notice::Shown: listener->onPresented(); break;
    case Notice::Exposed: listener->onExposed(); break;
    // value is the time left in milliseconds, the only notice for which the network sets it.
    case Notice::Tick: listener->onTick(value); break;
    case Notice::Closed: listener->onDismissed(); break;
    case Notice::Error: listener->onError(error); break;
    case Notice::VideoCached:
    case Notice::VideoStarted:
    case Notice::Reward:
    // The network posts none of these four for the Splash kind; they are listed so that the switch
    // names every notice.
    case Notice::VideoCompleted: break;
  }
}

}  // namespace adnetwork
