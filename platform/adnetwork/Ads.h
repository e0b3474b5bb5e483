#pragma once
// The network's ad objects, one per placement id and kind, made by AdNetwork. A load asks the
// network for an ad; its answer (a loaded or an error notice) comes later on the network's
// worker thread, to the listener set at that moment. A show covers the game until the ad
// closes. Every operation may be called from the main thread at any time.
#include <memory>
#include <mutex>
#include <string>

#include "platform/adnetwork/Listeners.h"

namespace adnetwork {

class AdNetwork;
struct ContainerView;

// How an ad is loaded and shown; the interstitial object serves both Interstitial and FullScreen.
enum class AdKind { RewardVideo, Interstitial, FullScreen, Splash };
const char* toString(AdKind kind);

enum class Notice { Loaded, VideoCached, Shown, Exposed, VideoStarted, Tick, Reward, VideoCompleted, Closed, Error };

class Ad : public std::enable_shared_from_this<Ad> {
 public:
  virtual ~Ad() = default;
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

  const std::string& posId() const { return posId_; }
  // The loaded ad's price and price level; 0 and empty before an ad has loaded.
  int ecpm() const;
  std::string ecpmLevel() const;
  // The latest load reported loaded (a new load clears it; showing does not).
  bool isLoaded() const;
  bool videoMuted() const;
  void setVideoMuted(bool muted);

 protected:
  Ad(AdNetwork& network, std::string posId);
  void startLoad(AdKind as);
  void startShow(AdKind as, std::shared_ptr<ContainerView> container = nullptr);

 private:
  friend class AdNetwork;
  // On the worker thread: hands the notice to the listener of the moment.
  virtual void deliver(Notice notice, const AdError& error, int value) = 0;

  AdNetwork& network_;
  const std::string posId_;
  mutable std::mutex mutex_;  // guards what follows; the worker writes it while delivering
  bool loaded_ = false;
  bool filled_ = false;  // the pending answer of the latest load is an ad
  int ecpm_ = 0;
  std::string ecpmLevel_;
  bool muted_ = false;
};

class RewardVideoAd : public Ad {
 public:
  RewardVideoAd(AdNetwork& network, std::string posId) : Ad(network, std::move(posId)) {}
  void setListener(std::shared_ptr<RewardVideoListener> listener);
  void load() { startLoad(AdKind::RewardVideo); }
  void show() { startShow(AdKind::RewardVideo); }

 private:
  void deliver(Notice notice, const AdError& error, int value) override;
  std::mutex listenerMutex_;
  std::shared_ptr<RewardVideoListener> listener_;
};

class InterstitialAd : public Ad {
 public:
  InterstitialAd(AdNetwork& network, std::string posId) : Ad(network, std::move(posId)) {}
  void setListener(std::shared_ptr<InterstitialListener> listener);
  void loadAsInterstitial() { startLoad(AdKind::Interstitial); }
  void loadAsFullScreen() { startLoad(AdKind::FullScreen); }
  void showAsInterstitial() { startShow(AdKind::Interstitial); }
  void showAsFullScreen() { startShow(AdKind::FullScreen); }

 private:
  void deliver(Notice notice, const AdError& error, int value) override;
  std::mutex listenerMutex_;
  std::shared_ptr<InterstitialListener> listener_;
};

class SplashAd : public Ad {
 public:
  SplashAd(AdNetwork& network, std::string posId) : Ad(network, std::move(posId)) {}
  void setListener(std::shared_ptr<SplashListener> listener);
  // How long the splash may wait for its ad, milliseconds (kept, not acted on).
  void setFetchDelay(int milliseconds);
  int fetchDelay() const;
  void loadAsFullScreen() { startLoad(AdKind::Splash); }
  // Warms the network's cache for the placement; no notice follows.
  void preload();
  void showFullScreenIn(std::shared_ptr<ContainerView> container) { startShow(AdKind::Splash, std::move(container)); }

 private:
  void deliver(Notice notice, const AdError& error, int value) override;
  mutable std::mutex listenerMutex_;
  std::shared_ptr<SplashListener> listener_;
  int fetchDelay_ = 0;
};

}  // namespace adnetwork
