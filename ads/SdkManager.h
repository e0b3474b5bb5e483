#pragma once
// The single ad-and-analytics manager. Game code asks it for an ad of a kind at a placement,
// optionally with a callback that learns whether the ad finished; the manager decides through
// its ad provider whether and what to show, falls back between interstitial and full-screen
// ads, turns optional interstitial and full-screen requests into rewarded videos, paces the
// forced ads, takes the close notices of the provider or the host, calls the callback back,
// reloads the consumed ad and reports every step to its analytics provider.
//
// It sits on a root object kept across scene loads, with one child per ad network in
// EAdsChannel order, each carrying that network's provider; a second manager destroys its own
// object at creation, so game code reaches the first through SdkManager::Instance.
//
// A request made while the ad provider (or, for events, the analytics provider) is missing is
// skipped with one warning line naming what was skipped.
#include <cstdint>
#include <string>
#include <string>
#include <string_view>

#include "ads/base/AdsEnums.h"
#include "ads/base/AdsSDKBase.h"
#include "ads/base/GameAnalyticsBase.h"
#include "engine/core/Component.h"
#include "engine/base/Ref.h"

namespace ads {

class SdkManager : public engine::Component {
  ZURO_COMPONENT(SdkManager)

 public:
  // The manager in use; absent until one is created, and again once it is destroyed.
  static engine::Ref<SdkManager> Instance;

  // ---- authored values ----
  engine::Ref<AdsSDKBase> adsSdk;  // replaced by the selected child's provider when the ads open
  EAdsChannel curAdsChannel = EAdsChannel::GDT;
  bool isDebug = false;
  bool isSkipAd = false;           // requests answer their callback with true at once
  bool isCloseAllForceAd = false;  // no global full-screen ad and no pacing gate opens
  float adSettingValue = 0;
  bool isShowBanner = false;       // also load a banner when the ads open
  engine::Ref<GameAnalyticsBase> gameAnalytics;
  // Carried for the build's settings; no behaviour reads them.
  EChannel curChannel = EChannel::MoMoYu;
  bool isForceChannel = false;
  bool isGod = false;
  bool isShowAdSetting = false;
  bool isRecording = false;
  bool isOutMap = false;

  void awake() override;

  // ---- opening and closing the ads (host entry points) ----
  void InitGA();
  void OpenAD();
  void CloseAD();
  void OnAgree();

  // ---- requests from game code ----
  void ShowAds(EAdsType eAds, EAdsPos adsPos, bool isForce, AdsCallBack rewardsAdsCallBack);
  // A rewarded video at the placement text "adid" with the stored callback.
  void ShowReward();
  // The paced global full-screen ad: a full-screen ad, then an interstitial, when its gate opens.
  void ShowGlobalFullscreenVideo();
  // Pacing gates; a true answer restarts the interval.
  bool IsFullscreenTime();
  bool IsGlobalFullscreenTime();
  bool IsInterstitialTime();
  void PreLoadRewardAd();
  void PreLoadInterstitialAd();
  void PreLoadFullScreenAd();
  void LoadRewardAd();
  void HideBanner();
  void HideNative(EAdsPos pos);
  bool IsSkipAd() const { return isSkipAd; }
  void SetIsSkipAd(bool skip) { isSkipAd = skip; }
  float GetAdSettingValue() const { return adSettingValue; }
  // A value of 0 switches the global forced ads off (the global ad and the interstitial gate).
  void SetAdSettingValue(float value);

  // ---- analytics; nothing is sent on the ByteDance network ----
  // Without a value (or with an empty one) the event goes out by id alone.
  void SendEvent(std::string_view eventId, std::string_view value = {});
  // Without attributes the value goes out as decimal text.
  void SendEvent(std::string_view eventId, const Attributes& attributes, std::int32_t value);
  void SendEvent(std::string_view eventId, const Attributes& attributes);
  // Five events of a GAKey template, filled with the placement, "all" and the kind name.
  void SendAdsEvent(std::string_view format, std::string_view adsPos, EAdsType eAds);
  // Four not-ready events of a placement.
  void SendAdsEvent(EAdsType eAds, EAdsPos adsPos);
  void SendAdsErrorEvent(std::string_view errorCode, std::string_view adsPos, EAdsType eAds);
  void SendAdsEcm(std::string_view adsPos, EAdsType eAds, std::int32_t ecms, std::string_view level);
  void PageBegin(std::string_view pageName);
  void PageEnd(std::string_view pageName);

  // ---- notices from providers and the host ----
  // An ad closed: calls the stored callback, reloads the consumed kind, reports the close.
  void OnAdsCloseCallBack(bool finish, const std::string& adsPos, EAdsType eAdsType);
  // Close notices by kind name, safe from any thread: the close is handled on the main thread at
  // the next frame tick, finished for OnAdsClose and by the provider's isRewarded flag for
  // OnRewardedAdsClose, reported under the kind's name as placement.
  void OnAdsClose(const std::string& eAdsType);
  void OnRewardedAdsClose(const std::string& eAdsType);
  void OnAdsRewarded(const std::string& eAdsType);
  void OnAdsError(const std::string& code);
  void OnShownAd(std::string_view adsPos, EAdsType eAdsType);
  void OnClickAd(std::string_view adsPos, EAdsType eAdsType);
  void OnRewardAdRewarded(std::string_view adsPos, EAdsType eAdsType);
  void OnRewardAdCompleted(std::string_view adsPos, EAdsType eAdsType);
  void OnAdError(std::string_view errCode, std::string_view adsPos, EAdsType adsType);

  // ---- why no ad ----
  // Why the latest request of this kind showed nothing ("not ready: ...", "paced", "no
  // provider"); empty once one was shown. Each record is also a debug line.
  const std::string& whyNoAd(EAdsType kind) const;

  // ---- run-time state ----
  EAdsPos curAdsPos() const { return curAdsPos_; }
  bool isAdsOpen() const { return isAdsOpen_; }
  bool isCloseGlobalForceAd() const { return isCloseGlobalForceAd_; }

 private:
  // Scheduled by OpenAD (by name, hence reflected): selects the provider and loads its ads.
  void LoadAllAds();
  void LoadSdk();
  // The rewarded video that optional interstitial and full-screen requests become.
  void showRewardInstead(AdsSDKBase& sdk, EAdsPos adsPos, const AdsCallBack& rewardsAdsCallBack);
  void notReady(EAdsType kind, std::string_view pos);
  // Records why a request of this kind shows nothing, or (empty reason) that one was shown.
  void noAd(EAdsType kind, std::string_view pos, std::string reason, bool line = true);
  void shownAd(EAdsType kind) { noAd(kind, {}, {}); }
  std::string whyNotReady(EAdsType kind) const;
  static bool passGate(float interval, double& lastOpening);
  void callStoredCallBack(bool finish);
  void postClose(const std::string& kindName, bool rewardedClose);
  static void closeByName(const std::string& kindName, bool rewardedClose);
  // The provider, or nullptr after one warning line naming the skipped request.
  AdsSDKBase* adsFor(std::string_view request) const;
  // The analytics provider; nullptr on the ByteDance network, or after one warning line.
  GameAnalyticsBase* analyticsFor(std::string_view events) const;
  void debugLine(std::string_view text) const;

  EAdsPos curAdsPos_ = EAdsPos::None;
  AdsCallBack onRewardsAdsCallBack_;
  // A root of the scene that was active when the callback was stored: once it is gone the game
  // has moved on, and the callback reaches nobody.
  engine::Ref<engine::SceneObject> callBackScene_;
  bool callBackSceneKnown_ = false;
  std::string whyNoAd_[6];
  bool isAdsOpen_ = false;
  bool isCloseGlobalForceAd_ = false;
  // Game time at which each pacing gate last opened.
  double lastFullscreenTime_ = 0;
  double lastInterstitialTime_ = 0;
  double lastGlobalFullscreenTime_ = 0;
};

}  // namespace ads
