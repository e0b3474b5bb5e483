/*
 * Answers the ad interface from authored flags and writes down each call made through it. Queries
 * go through answer(), which records the question and returns the flag; the other overrides go to
 * record() directly. Loads and shows have no further effect, so a show is never followed by a
 * close of its own accord. A close comes only from the two Simulate operations, which call the
 * manager from a short-lived thread and leave no entry in the call list.
 */
#include "ads/dev/SimulatedAdsSDK.h"

#include <thread>

#include "ads/base/ADdata.h"
#include "ads/SdkManager.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"

namespace ads {

namespace {

// Tells only whether a callback was given, since a function has no text to compare:
// "(Reward_Revive, callBack)" or "(Reward_Revive, none)".
std::string withCallBack(const std::string& pos, const AdsCallBack& callBack) {
  return "(" + pos + ", " + (callBack ? "callBack" : "none") + ")";
}

}  // namespace

ZURO_DEFINE_COMPONENT(SimulatedAdsSDK)

void SimulatedAdsSDK::describe(engine::TypeBuilder<SimulatedAdsSDK>& t) {
  t.base<AdsSDKBase>()
      .field("rewardReady", &SimulatedAdsSDK::rewardReady)
      .field("fullScreenReady", &SimulatedAdsSDK::fullScreenReady)
      .field("interstitialReady", &SimulatedAdsSDK::interstitialReady)
      .field("bannerReady", &SimulatedAdsSDK::bannerReady)
      .field("splashReady", &SimulatedAdsSDK::splashReady)
      .field("nativeReady", &SimulatedAdsSDK::nativeReady)
      .field("logCalls", &SimulatedAdsSDK::logCalls)
      .op("SimulateAdsClose", &SimulatedAdsSDK::SimulateAdsClose)
      .op("SimulateRewardedAdsClose", &SimulatedAdsSDK::SimulateRewardedAdsClose);
}

void SimulatedAdsSDK::SimulateAdsClose(const std::string& eAdsType) { closeFromOtherThread(eAdsType, false); }

void SimulatedAdsSDK::SimulateRewardedAdsClose(const std::string& eAdsType) { closeFromOtherThread(eAdsType, true); }

// Shared by both Simulate operations; the flag picks which of the manager's two close notices is
// sent. The kind name is passed on unchecked, so a misspelt one reaches the manager as it is.
void SimulatedAdsSDK::closeFromOtherThread(const std::string& eAdsType, bool rewarded) {
  SdkManager* manager = SdkManager::Instance.get();
  // Without a manager there is nobody to notify, so the call warns and does nothing more.
  if (!manager) {
    engine::Log::warning("SimulatedAdsSDK: no SdkManager to send the close of \"" + eAdsType + "\" to");
    return;
  }
  // The name is captured by value, so the thread works on its own copy. The manager is held as a
  // plain pointer, which the join below keeps from being used after this method has returned.
  std::thread host([manager, eAdsType, rewarded] {
    if (rewarded)
      manager->OnRewardedAdsClose(eAdsType);
    else
      manager->OnAdsClose(eAdsType);
  });
  // Waiting here makes the order of several simulated closes predictable, and a std::thread
  // destroyed while still joinable would end the program. The caller is blocked meanwhile, so the
  // manager's notice methods must not wait for the calling thread.
  host.join();
}

void SimulatedAdsSDK::record(std::string call) {
  // The log line needs the text before the next line moves it into the list.
  if (logCalls) engine::Log::info("SimulatedAdsSDK " + call);
  calls_.push_back(std::move(call));
}

// Readiness queries are recorded like any other call, so code that polls every frame adds an entry
// every frame until clearCalls().
bool SimulatedAdsSDK::answer(std::string call, bool ready) {
  record(std::move(call));
  return ready;
}

void SimulatedAdsSDK::Init() { record("Init"); }
bool SimulatedAdsSDK::IsRewardAdReady() { return answer("IsRewardAdReady", rewardReady); }
// There is no flag for this one: loads finish nothing and start nothing here, so the answer is
// fixed at false.
bool SimulatedAdsSDK::IsRewardAdLoading() { return answer("IsRewardAdLoading", false); }
void SimulatedAdsSDK::LoadRewardAd() { record("LoadRewardAd"); }
void SimulatedAdsSDK::ShowRewardAd(const std::string& pos) { record("ShowRewardAd(" + pos + ")"); }
// The callback is looked at only for the text; it is neither kept nor run, so code waiting for it
// gets no answer from this provider.
void SimulatedAdsSDK::ShowRewardAd(const std::string& pos, const AdsCallBack& callBack) {
  record("ShowRewardAd" + withCallBack(pos, callBack));
}
// Unlike the other recorded calls, this one goes on to the base class, so the base's own reward
// handling still runs.
void SimulatedAdsSDK::Rewarded() {
  record("Rewarded");
  AdsSDKBase::Rewarded();
}
bool SimulatedAdsSDK::IsFullScreenAdReady() { return answer("IsFullScreenAdReady", fullScreenReady); }
void SimulatedAdsSDK::LoadFullScreenAd() { record("LoadFullScreenAd"); }
void SimulatedAdsSDK::ShowFullScreenAd(const std::string& pos) { record("ShowFullScreenAd(" + pos + ")"); }
void SimulatedAdsSDK::ShowFullScreenAd(const std::string& pos, const AdsCallBack& callBack) {
  record("ShowFullScreenAd" + withCallBack(pos, callBack));
}
bool SimulatedAdsSDK::IsInterstitialAdReady() { return answer("IsInterstitialAdReady", interstitialReady); }
void SimulatedAdsSDK::LoadInterstitialAd() { record("LoadInterstitialAd"); }
void SimulatedAdsSDK::ShowInterstitialAd(const std::string& pos) { record("ShowInterstitialAd(" + pos + ")"); }
void SimulatedAdsSDK::ShowInterstitialAd(const std::string& pos, const AdsCallBack& callBack) {
  record("ShowInterstitialAd" + withCallBack(pos, callBack));
}
bool SimulatedAdsSDK::IsBannerAdReady() { return answer("IsBannerAdReady", bannerReady); }
void SimulatedAdsSDK::LoadBannerAd() { record("LoadBannerAd"); }
void SimulatedAdsSDK::ShowBannerAd(const std::string& pos) { record("ShowBannerAd(" + pos + ")"); }
void SimulatedAdsSDK::HideBannerAd(const std::string& pos) { record("HideBannerAd(" + pos + ")"); }
void SimulatedAdsSDK::RemoveBannerAd(const std::string& pos) { record("RemoveBannerAd(" + pos + ")"); }
bool SimulatedAdsSDK::IsSplashAdReady() { return answer("IsSplashAdReady", splashReady); }
void SimulatedAdsSDK::LoadSplashAd() { record("LoadSplashAd"); }
void SimulatedAdsSDK::ShowSplashAd(const std::string& pos) { record("ShowSplashAd(" + pos + ")"); }
bool SimulatedAdsSDK::IsNativeAdReady() { return answer("IsNativeAdReady", nativeReady); }
void SimulatedAdsSDK::LoadNativeAd() { record("LoadNativeAd"); }
void SimulatedAdsSDK::ShowNativeAd(const std::string& pos) { record("ShowNativeAd(" + pos + ")"); }
void SimulatedAdsSDK::HideNativeAd(const std::string& pos) { record("HideNativeAd(" + pos + ")"); }
void SimulatedAdsSDK::RemoveNativeAd(const std::string& pos) { record("RemoveNativeAd(" + pos + ")"); }
// Of the whole id set only the app id enters the record, so two sets that differ elsewhere give
// the same entry.
void SimulatedAdsSDK::SetId(const ADdata& aDdata) { record("SetId(" + aDdata.appID + ")"); }

}  // namespace ads
