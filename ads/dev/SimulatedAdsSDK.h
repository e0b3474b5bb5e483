#pragma once
// A stand-in ad provider for scenes and tests: each ad kind answers ready as authored, every
// call is recorded (and, with logCalls, written as an info line "SimulatedAdsSDK <call>"), and
// close notices can be sent to the manager from a thread of their own, as a host would.
// Nothing is shown and loads change no readiness.
#include <string>
#include <vector>

#include "ads/base/AdsSDKBase.h"

namespace ads {

class SimulatedAdsSDK : public AdsSDKBase {
  ZURO_COMPONENT(SimulatedAdsSDK)

 public:
  bool rewardReady = false;
  bool fullScreenReady = false;
  bool interstitialReady = false;
  bool bannerReady = false;
  bool splashReady = false;
  bool nativeReady = false;
  bool logCalls = false;

  // Calls in the order made: "IsRewardAdReady", "ShowRewardAd(Reward_Revive)",
  // "ShowRewardAd(Reward_Revive, callBack)" (or "none" for an empty callback), ...
  const std::vector<std::string>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

  // SdkManager::Instance's OnAdsClose / OnRewardedAdsClose with this kind name, made on another
  // thread; the notice is queued for the main thread when these return.
  void SimulateAdsClose(const std::string& eAdsType);
  void SimulateRewardedAdsClose(const std::string& eAdsType);

  void Init() override;
  bool IsRewardAdReady() override;
  bool IsRewardAdLoading() override;
  void LoadRewardAd() override;
  void ShowRewardAd(const std::string& pos) override;
  void ShowRewardAd(const std::string& pos, const AdsCallBack& callBack) override;
  void Rewarded() override;
  bool IsFullScreenAdReady() override;
  void LoadFullScreenAd() override;
  void ShowFullScreenAd(const std::string& pos) override;
  void ShowFullScreenAd(const std::string& pos, const AdsCallBack& callBack) override;
  bool IsInterstitialAdReady() override;
  void LoadInterstitialAd() override;
  void ShowInterstitialAd(const std::string& pos) override;
  void ShowInterstitialAd(const std::string& pos, const AdsCallBack& callBack) override;
  bool IsBannerAdReady() override;
  void LoadBannerAd() override;
  void ShowBannerAd(const std::string& pos) override;
  void HideBannerAd(const std::string& pos) override;
  void RemoveBannerAd(const std::string& pos) override;
  bool IsSplashAdReady() override;
  void LoadSplashAd() override;
  void ShowSplashAd(const std::string& pos) override;
  bool IsNativeAdReady() override;
  void LoadNativeAd() override;
  void ShowNativeAd(const std::string& pos) override;
  void HideNativeAd(const std::string& pos) override;
  void RemoveNativeAd(const std::string& pos) override;
  void SetId(const ADdata& aDdata) override;

 private:
  void record(std::string call);
  bool answer(std::string call, bool ready);
  void closeFromOtherThread(const std::string& eAdsType, bool rewarded);

  std::vector<std::string> calls_;
};

}  // namespace ads
