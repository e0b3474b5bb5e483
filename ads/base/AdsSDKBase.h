#pragma once
// The ad provider that the ad manager drives, whatever ad network a build uses. Every operation
// has a do-nothing base behaviour (readiness queries answer false), so a provider overrides only
// what its network supports. `pos` is always a placement's name; a callback learns whether the
// ad finished. For rewarded, full-screen and interstitial ads the manager calls the one-argument
// show and then the two-argument one for the same placement: a provider acts on one of them and
// ignores the other. A provider overriding one form of an overloaded show keeps the other
// visible with `using AdsSDKBase::ShowRewardAd;` (and so on).
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace ads {

struct ADdata;

// Called with the "finished" result of an ad.
using AdsCallBack = std::function<void(bool finished)>;

class AdsSDKBase : public engine::Component {
  ZURO_COMPONENT(AdsSDKBase)

 public:
  bool isDebug = false;    // the provider writes its debug lines and toasts
  bool isRewarded = true;  // whether the last rewarded ad earned its reward; set by Rewarded()

  // Abstract: only a network's own provider is placed in a scene.
  ~AdsSDKBase() override = 0;

  virtual void Init();
  virtual bool IsRewardAdReady();
  virtual bool IsRewardAdLoading();
  virtual void LoadRewardAd();
  virtual void ShowRewardAd(const std::string& pos);
  virtual void ShowRewardAd(const std::string& pos, const AdsCallBack& callBack);
  virtual void Rewarded();
  virtual bool IsFullScreenAdReady();
  virtual void LoadFullScreenAd();
  virtual void ShowFullScreenAd(const std::string& pos);
  virtual void ShowFullScreenAd(const std::string& pos, const AdsCallBack& callBack);
  virtual bool IsInterstitialAdReady();
  virtual void LoadInterstitialAd();
  virtual void ShowInterstitialAd(const std::string& pos);
  virtual void ShowInterstitialAd(const std::string& pos, const AdsCallBack& callBack);
  virtual bool IsBannerAdReady();
  virtual void LoadBannerAd();
  virtual void ShowBannerAd(const std::string& pos);
  virtual void HideBannerAd(const std::string& pos);
  virtual void RemoveBannerAd(const std::string& pos);
  virtual bool IsSplashAdReady();
  virtual void LoadSplashAd();
  virtual void ShowSplashAd(const std::string& pos);
  virtual bool IsNativeAdReady();
  virtual void LoadNativeAd();
  virtual void ShowNativeAd(const std::string& pos);
  virtual void HideNativeAd(const std::string& pos);
  virtual void RemoveNativeAd(const std::string& pos);
  // Hands the provider its configuration; it applies a new one at once.
  virtual void SetId(const ADdata& aDdata);

  // Why an ad of this kind is not ready, for the "why no ad" records of the manager; the base
  // answers "not ready".
  virtual std::string WhyNotReady(int eAdsType);
};

}  // namespace ads
