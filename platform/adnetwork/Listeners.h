#pragma once
// The notices an ad object sends to its listener, on the network's worker thread. Every
// notice has an empty default, so a listener overrides only those it reacts to.
#include <map>
#include <string>

#include "platform/adnetwork/AdError.h"

namespace adnetwork {

class RewardVideoListener {
 public:
  virtual ~RewardVideoListener() = default;
  virtual void onLoaded() {}
  virtual void onVideoCached() {}
  virtual void onShown() {}
  virtual void onExposed() {}
  virtual void onClicked() {}
  virtual void onVideoStarted() {}
  virtual void onReward(const std::map<std::string, std::string>& /*reward*/) {}
  virtual void onVideoCompleted() {}
  virtual void onClosed() {}
  virtual void onError(const AdError& /*error*/) {}
};

// For the interstitial object, shown as an interstitial or full-screen.
class InterstitialListener {
 public:
  virtual ~InterstitialListener() = default;
  virtual void onLoaded() {}
  virtual void onVideoCached() {}
  virtual void onRenderSuccess() {}
  virtual void onRenderFail() {}
  virtual void onOpened() {}
  virtual void onExposed() {}
  virtual void onClicked() {}
  virtual void onLeftApplication() {}
  virtual void onVideoStarted() {}
  virtual void onVideoCompleted() {}
  virtual void onClosed() {}
  virtual void onError(const AdError& /*error*/) {}
};

class SplashListener {
 public:
  virtual ~SplashListener() = default;
  virtual void onLoaded() {}
  virtual void onPresented() {}
  virtual void onExposed() {}
  virtual void onClicked() {}
  virtual void onTick(int /*millisecondsLeft*/) {}
  virtual void onDismissed() {}
  virtual void onError(const AdError& /*error*/) {}
};

}  // namespace adnetwork
