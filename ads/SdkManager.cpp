/*
 * Runs the game's ads through one provider component and reports them to analytics. OpenAD
 * schedules LoadAllAds, which picks the provider from the child object of the current channel and
 * loads each kind of ad. ShowAds then stores the caller's callback and asks the provider to show,
 * or records why nothing was shown. Close notices arrive by kind name, possibly on another thread,
 * are queued to the main thread, and end in OnAdsCloseCallBack, which runs the stored callback for
 * every kind but Splash and reloads the full-page and reward kinds.
 */
#include "ads/SdkManager.h"

#include <optional>

#include "ads/GAKey.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Time.h"
#include "engine/describe/Describe.h"

namespace ads {

namespace {

// Minimum intervals of the pacing gates, seconds; each gate also waits kExTime beyond its own.
constexpr float kFullscreenTime = 60;
constexpr float kInterstitialTime = 60;
constexpr float kGlobalFullscreenTime = 180;
constexpr float kExTime = 300;

// Attributes sent with the ecpm events; nothing fills them, so the price goes out as the value.
const Attributes ecmAttributes;

// A GAKey template with every "{0}" replaced by `value`.
std::string fill(std::string_view format, std::string_view value) {
  std::string text;
  constexpr std::string_view placeholder = "{0}";
  std::size_t from = 0;
  // Each round copies the text before a placeholder, then the value, and moves past the
  // placeholder: "Ads_{0}_play" with "all" gives "Ads_", "all" and, from the tail below, "_play".
  // The inserted value is not searched again, so a "{0}" inside it stays as it is.
  for (std::size_t at; (at = format.find(placeholder, from)) != std::string_view::npos; from = at + placeholder.size()) {
    text += format.substr(from, at - from);
    text += value;
  }
  text += format.substr(from);
  return text;
}

}  // namespace

// Set by the first manager to awake. closeByName looks the manager up here when a queued notice
// runs, so it has to cope with an empty reference.
engine::Ref<SdkManager> SdkManager::Instance;

ZURO_DEFINE_COMPONENT(SdkManager)

void SdkManager::describe(engine::TypeBuilder<SdkManager>& t) {
  // The op names below have to match the strings that OpenAD and CloseAD pass to invoke,
  // invokeRepeating and cancelInvoke: renaming one side alone breaks the scheduled call.
  t.field("adsSdk", &SdkManager::adsSdk)
      .field("curAdsChannel", &SdkManager::curAdsChannel)
      .field("isDebug", &SdkManager::isDebug)
      .field("isSkipAd", &SdkManager::isSkipAd)
      .field("isCloseAllForceAd", &SdkManager::isCloseAllForceAd)
      .field("adSettingValue", &SdkManager::adSettingValue)
      .field("isShowBanner", &SdkManager::isShowBanner)
      .field("gameAnalytics", &SdkManager::gameAnalytics)
      .field("curChannel", &SdkManager::curChannel)
      .field("isForceChannel", &SdkManager::isForceChannel)
      .field("isGod", &SdkManager::isGod)
      .field("isShowAdSetting", &SdkManager::isShowAdSetting)
      .field("isRecording", &SdkManager::isRecording)
      .field("isOutMap", &SdkManager::isOutMap);
  // What the host side, scheduled calls and scripts call by name.
  t.op("InitGA", &SdkManager::InitGA)
      .op("OpenAD", &SdkManager::OpenAD)
      .op("CloseAD", &SdkManager::CloseAD)
      .op("OnAgree", &SdkManager::OnAgree)
      .op("OnAdsClose", &SdkManager::OnAdsClose)
      .op("OnRewardedAdsClose", &SdkManager::OnRewardedAdsClose)
      .op("OnAdsRewarded", &SdkManager::OnAdsRewarded)
      .op("OnAdsError", &SdkManager::OnAdsError)
      .op("ShowReward", &SdkManager::ShowReward)
      .op("ShowGlobalFullscreenVideo", &SdkManager::ShowGlobalFullscreenVideo)
      .op("LoadAllAds", &SdkManager::LoadAllAds);
}

void SdkManager::awake() {
  // The first manager wins. A later one, for example from a scene loaded again, destroys its own
  // object and returns before it can replace Instance or be kept across scenes.
  if (Instance && Instance.get() != this) {
    engine::Engine::current().destroy(sceneObject());
    return;
  }
  Instance = this;
  engine::Engine::current().dontDestroyOnLoad(sceneObject());
}

// ---------------------------------------------------------------- opening the ads

void SdkManager::InitGA() {
  // With isSkipAd nothing is loaded or scheduled here, and ShowAds answers its callbacks at once
  // instead.
  if (!isSkipAd) OpenAD();
}

// Schedules the loading and sets the global full-screen gate by channel. Only MetaApp gets the
// repeating video and open gates; on other channels isCloseGlobalForceAd_ makes
// IsGlobalFullscreenTime and IsInterstitialTime answer false.
void SdkManager::OpenAD() {
  invoke("LoadAllAds", 1);
  if (curAdsChannel == EAdsChannel::MetaApp) {
    invokeRepeating("ShowGlobalFullscreenVideo", 10, 150);
    isCloseAllForceAd = false;
    isCloseGlobalForceAd_ = false;
  } else {
    isCloseGlobalForceAd_ = true;
  }
  isAdsOpen_ = true;
}

void SdkManager::CloseAD() {
  isAdsOpen_ = false;
  // The repeating call exists only if OpenAD ran on the MetaApp channel, hence the question before
  // cancelling.
  if (isInvoking("ShowGlobalFullscreenVideo")) cancelInvoke("ShowGlobalFullscreenVideo");
}

void SdkManager::OnAgree() {}

void SdkManager::LoadAllAds() {
  // Has to come before adsSdk is read, because it selects the provider; a pointer taken earlier
  // could belong to the previous channel.
  LoadSdk();
  AdsSDKBase* sdk = adsSdk.get();
  if (!sdk) return;
  sdk->Init();
  LoadRewardAd();
  sdk->LoadFullScreenAd();
  sdk->LoadInterstitialAd();
  sdk->LoadNativeAd();
  if (isShowBanner) sdk->LoadBannerAd();
}

// Uses the numeric value of the channel as an index into the children, so the order of the child
// objects has to follow EAdsChannel. Channel 2 needs at least three children. An index out of
// range leaves both the children and adsSdk untouched.
void SdkManager::LoadSdk() {
  debugLine("SDK LoadSdk ");
  const auto& children = sceneObject().children();
  const auto channel = static_cast<std::int32_t>(curAdsChannel);
  if (channel < 0 || static_cast<std::size_t>(channel) >= children.size()) {
    engine::Log::error("SdkManager on \"" + name() + "\": no child for the ad network " + toString(curAdsChannel) +
                       " (child " + std::to_string(channel) + "), the object has " +
                       std::to_string(children.size()) + " children; the ad provider stays as it was");
    return;
  }
  // Leaves exactly one child active, so that the providers of the other networks are switched off.
  for (std::size_t i = 0; i < children.size(); ++i) children[i]->setActive(i == static_cast<std::size_t>(channel));
  engine::SceneObject& selected = *children[static_cast<std::size_t>(channel)];
  // Overwrites the old provider even when the child has none; adsSdk is then null and later
  // requests are skipped or recorded as "no provider".
  adsSdk = selected.getComponent<AdsSDKBase>();
  if (!adsSdk)
    engine::Log::warning("SdkManager: the child \"" + selected.name() + "\" of the ad network " +
                         toString(curAdsChannel) + " carries no ad provider (AdsSDKBase)");
}

// ---------------------------------------------------------------- requests

void SdkManager::ShowAds(EAdsType eAds, EAdsPos adsPos, bool isForce, AdsCallBack rewardsAdsCallBack) {
  curAdsPos_ = adsPos;
  if (isSkipAd) {
    // Skipping counts as a finished ad: the caller gets true at once. The callback is not stored,
    // so an earlier stored one stays in place.
    if (rewardsAdsCallBack) rewardsAdsCallBack(true);
    return;
  }
  // Replaces the stored callback even when the new one is empty, so a request without a callback
  // also drops the one before it. callStoredCallBack and ShowReward read it later.
  onRewardsAdsCallBack_ = rewardsAdsCallBack;
  callBackScene_ = nullptr;
  callBackSceneKnown_ = false;
  if (rewardsAdsCallBack) {
    const auto& roots = engine::Engine::current().activeScene().roots();
    if (!roots.empty()) {
      // The first root object stands for the scene that asked: once it is destroyed, the reference
      // turns empty. callBackSceneKnown_ tells that case from a scene that had no roots, where
      // there was nothing to remember.
      callBackScene_ = roots.front().get();
      callBackSceneKnown_ = true;
    }
  }
  const std::string kind = toString(eAds);
  const std::string pos = toString(adsPos);
  debugLine("SDK ShowAds " + kind + "," + pos);

  // As unsigned, a negative kind becomes a very large number, so one comparison catches values on
  // both sides of the range. Such a request only sends a play event and never reaches the
  // provider.
  if (static_cast<std::uint32_t>(eAds) > static_cast<std::uint32_t>(EAdsType::Native)) {
    SendEvent(GAKey::Ads, fill(GAKey::Ads_Who_play, pos));
    return;
  }
  AdsSDKBase* sdk = adsFor("ShowAds " + kind + "," + pos);
  if (!sdk) {
    noAd(eAds, pos, "no provider");
    return;
  }
  const AdsCallBack& cb = rewardsAdsCallBack;
  switch (eAds) {
    case EAdsType::Splash:
      if (sdk->IsSplashAdReady()) {
        sdk->ShowSplashAd(pos);
        shownAd(eAds);
      } else {
        notReady(eAds, pos);
      }
      break;
    case EAdsType::Banner:
      // Asks again right after loading, so the banner appears in this call only if the provider is
      // ready by the time LoadBannerAd returns; otherwise the request ends as not ready.
      if (!sdk->IsBannerAdReady()) sdk->LoadBannerAd();
      if (sdk->IsBannerAdReady()) {
        sdk->ShowBannerAd(pos);
        shownAd(eAds);
      } else {
        notReady(eAds, pos);
      }
      break;
    case EAdsType::Interstitial:
      // An unforced request gets a reward ad in place of the interstitial. Only a forced one shows
      // the interstitial itself, with the full-screen ad as second choice.
      if (!isForce) {
        showRewardInstead(*sdk, adsPos, cb);
      } else if (sdk->IsInterstitialAdReady()) {
        sdk->ShowInterstitialAd(pos);
        sdk->ShowInterstitialAd(pos, cb);
        shownAd(eAds);
      } else if (sdk->IsFullScreenAdReady()) {
        sdk->ShowFullScreenAd(pos);
        sdk->ShowFullScreenAd(pos, cb);
        // Reports FullScreen, the kind really shown, while shownAd below gets the kind that was
        // asked for.
        SendAdsEvent(GAKey::Ads_Who_play, pos, EAdsType::FullScreen);
        shownAd(eAds);
      } else {
        notReady(eAds, pos);
      }
      break;
    case EAdsType::FullScreen:
      // Mirrors the interstitial case: unforced requests turn into a reward ad, forced ones try
      // full-screen first and interstitial second.
      if (!isForce) {
        showRewardInstead(*sdk, adsPos, cb);
      } else if (sdk->IsFullScreenAdReady()) {
        sdk->ShowFullScreenAd(pos);
        sdk->ShowFullScreenAd(pos, cb);
        shownAd(eAds);
      } else if (sdk->IsInterstitialAdReady()) {
        sdk->ShowInterstitialAd(pos);
        sdk->ShowInterstitialAd(pos, cb);
        shownAd(eAds);
      } else {
        notReady(eAds, pos);
      }
      break;
    case EAdsType::Rewards:
      if (sdk->IsRewardAdReady()) {
        sdk->ShowRewardAd(pos);
        sdk->ShowRewardAd(pos, cb);
        // Clears the banner and the native ad of this placement once the reward ad has been
        // requested; the not-ready branch leaves them on screen.
        HideBanner();
        HideNative(adsPos);
        shownAd(eAds);
      } else {
        notReady(eAds, pos);
        // Only an unforced request starts a new load here; a forced one just records the reason.
        if (!isForce) sdk->LoadRewardAd();
      }
      break;
    case EAdsType::Native:
      if (!sdk->IsNativeAdReady()) sdk->LoadNativeAd();
      if (sdk->IsNativeAdReady()) {
        sdk->ShowNativeAd(pos);
        shownAd(eAds);
      } else if (sdk->IsBannerAdReady()) {
        sdk->ShowBannerAd(pos);
        shownAd(eAds);
      } else {
        notReady(eAds, pos);
        SendAdsEvent(GAKey::Ads_Who_NotReady, pos, EAdsType::Native);
      }
      break;
  }
}

// Serves unforced interstitial and full-screen requests. Either branch picks a template, and the
// single SendAdsEvent at the end reports it under Rewards, not under the kind that was asked for.
void SdkManager::showRewardInstead(AdsSDKBase& sdk, EAdsPos adsPos, const AdsCallBack& rewardsAdsCallBack) {
  const std::string pos = toString(adsPos);
  std::string_view format;
  if (sdk.IsRewardAdReady()) {
    sdk.ShowRewardAd(pos);
    sdk.ShowRewardAd(pos, rewardsAdsCallBack);
    format = GAKey::Ads_Who_play;
    shownAd(EAdsType::Rewards);
  } else {
    const std::string reason = "not ready: " + sdk.WhyNotReady(static_cast<int>(EAdsType::Rewards));
    debugLine("SDK 广告未准备好");
    noAd(EAdsType::Rewards, pos, reason);
    // Starts a load so that a later request may find an ad; this one is not retried.
    sdk.LoadRewardAd();
    format = GAKey::Ads_Who_NotReady;
  }
  SendAdsEvent(format, pos, EAdsType::Rewards);
}

void SdkManager::notReady(EAdsType kind, std::string_view pos) {
  debugLine("SDK 广告未准备好" + toString(kind));
  noAd(kind, pos, "not ready: " + whyNotReady(kind));
}

std::string SdkManager::whyNotReady(EAdsType kind) const {
  AdsSDKBase* sdk = adsSdk.get();
  return sdk ? sdk->WhyNotReady(static_cast<int>(kind)) : "no provider";
}

// Keeps the latest reason for each kind, indexed by the kind's value, for whyNoAd to return. A
// value outside the array is ignored, negative ones included, since they become huge as size_t.
// With `line` false, or an empty reason, the slot is written without a debug line.
void SdkManager::noAd(EAdsType kind, std::string_view pos, std::string reason, bool line) {
  const auto index = static_cast<std::size_t>(kind);
  if (index >= std::size(whyNoAd_)) return;
  if (line && !reason.empty()) debugLine("SDK no ad " + toString(kind) + " at " + std::string(pos) + ": " + reason);
  whyNoAd_[index] = std::move(reason);
}

// Returns a reference to the slot itself, so its text changes with the next noAd for that kind;
// copy it to keep it. A kind outside the array gives the shared empty string.
const std::string& SdkManager::whyNoAd(EAdsType kind) const {
  static const std::string none;
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(whyNoAd_) ? whyNoAd_[index] : none;
}

// Shows a reward ad with the callback left by the last ShowAds that stored one, since it takes
// none of its own. It stores nothing, so the scene check made at the close still refers to that
// earlier request.
void SdkManager::ShowReward() {
  AdsSDKBase* sdk = adsFor("ShowReward");
  if (!sdk) {
    noAd(EAdsType::Rewards, "adid", "no provider");
    return;
  }
  if (sdk->IsRewardAdReady()) {
    // A copy, so that the function being passed on stays intact if showing the ad leads to a new
    // ShowAds, which overwrites the stored one.
    const AdsCallBack callBack = onRewardsAdsCallBack_;
    sdk->ShowRewardAd("adid");
    sdk->ShowRewardAd("adid", callBack);
    shownAd(EAdsType::Rewards);
  } else {
    const std::string reason = "not ready: " + whyNotReady(EAdsType::Rewards);
    debugLine("SDK 广告未准备好");
    noAd(EAdsType::Rewards, "adid", reason);
    sdk->LoadRewardAd();
  }
}

void SdkManager::ShowGlobalFullscreenVideo() {
  const char* pos = "FullScreen_Global";
  if (isCloseGlobalForceAd_ || isCloseAllForceAd) {
    // Recorded without a line: a closed gate leaves the log as it was.
    noAd(EAdsType::FullScreen, pos, "paced: the global full-screen ad is switched off", false);
    return;
  }
  // Comes after the switches because passing the gate also restarts its interval: tested first, a
  // switched-off video would still use up its turn.
  if (!passGate(kGlobalFullscreenTime, lastGlobalFullscreenTime_)) {
    noAd(EAdsType::FullScreen, pos, "paced: within its interval", false);
    return;
  }
  // Both requests are forced, so neither turns into a reward ad, and both carry no callback, which
  // also clears a stored one unless isSkipAd ends them early.
  ShowAds(EAdsType::FullScreen, EAdsPos::FullScreen_Global, true, nullptr);
  ShowAds(EAdsType::Interstitial, EAdsPos::Interstitial_Pause, true, nullptr);
}

// Asking has a cost: a true answer restarts the interval, so call it once for each ad and act on
// the result. Unlike the two below, it ignores isCloseGlobalForceAd_.
bool SdkManager::IsFullscreenTime() {
  if (isCloseAllForceAd) return false;
  return passGate(kFullscreenTime, lastFullscreenTime_);
}

// Shares lastGlobalFullscreenTime_ with ShowGlobalFullscreenVideo, so a true answer here also
// holds back the scheduled video.
bool SdkManager::IsGlobalFullscreenTime() {
  if (isCloseGlobalForceAd_ || isCloseAllForceAd) return false;
  return passGate(kGlobalFullscreenTime, lastGlobalFullscreenTime_);
}

bool SdkManager::IsInterstitialTime() {
  if (isCloseGlobalForceAd_ || isCloseAllForceAd) return false;
  return passGate(kInterstitialTime, lastInterstitialTime_);
}

bool SdkManager::passGate(float interval, double& lastOpening) {
  const double now = engine::Time::timeAsDouble();
  // The wait is the sum of both times and the comparison is strict: the global gate needs more
  // than 180 + 300 = 480 seconds. With calls 150 seconds apart, those 150, 300 and 450 seconds
  // after an opening fail and the one at 600 passes. A refused call leaves lastOpening alone, so
  // asking often does not lengthen the wait.
  if (!(now - lastOpening > static_cast<double>(interval + kExTime))) return false;
  lastOpening = now;
  return true;
}

void SdkManager::PreLoadRewardAd() {
  AdsSDKBase* sdk = adsFor("PreLoadRewardAd");
  // A reward ad that is ready is kept; loading starts only when there is none. The two methods
  // below do the same for their kinds.
  if (sdk && !sdk->IsRewardAdReady()) LoadRewardAd();
}

void SdkManager::PreLoadInterstitialAd() {
  AdsSDKBase* sdk = adsFor("PreLoadInterstitialAd");
  if (sdk && !sdk->IsInterstitialAdReady()) sdk->LoadInterstitialAd();
}

void SdkManager::PreLoadFullScreenAd() {
  AdsSDKBase* sdk = adsFor("PreLoadFullScreenAd");
  if (sdk && !sdk->IsFullScreenAdReady()) sdk->LoadFullScreenAd();
}

void SdkManager::LoadRewardAd() {
  AdsSDKBase* sdk = adsSdk.get();
  debugLine("adsSdk " + (sdk ? sdk->name() + " (" + sdk->typeInfo().name + ")" : std::string()));
  // adsFor reads the same adsSdk, so a non-null answer also covers `sdk` from above; without a
  // provider it logs the warning.
  if (!adsFor("LoadRewardAd")) return;
  sdk->LoadRewardAd();
  debugLine("SDK Load Rewards Ads ");
}

void SdkManager::HideBanner() {
  // Silent without a provider, unlike requests through adsFor: there is nothing to hide then.
  if (AdsSDKBase* sdk = adsSdk.get()) sdk->HideBannerAd("");
}

void SdkManager::HideNative(EAdsPos pos) {
  if (AdsSDKBase* sdk = adsSdk.get()) sdk->HideNativeAd(toString(pos));
}

void SdkManager::SetAdSettingValue(float value) {
  adSettingValue = value;
  // Exactly 0 closes the global gate and any other value opens it, whatever the channel. A later
  // OpenAD sets the flag again by channel.
  isCloseGlobalForceAd_ = value == 0;
}

// ---------------------------------------------------------------- analytics

void SdkManager::SendEvent(std::string_view eventId, std::string_view value) {
  GameAnalyticsBase* analytics = analyticsFor("the event " + std::string(eventId));
  if (!analytics) return;
  // An empty value selects the form without a value, so analytics does not receive an empty text.
  if (value.empty())
    analytics->Event(std::string(eventId));
  else
    analytics->Event(std::string(eventId), std::string(value));
}

// Without attributes the number goes out as decimal text, 150 as "150". The price events of
// SendAdsEcm take this path, because ecmAttributes is empty.
void SdkManager::SendEvent(std::string_view eventId, const Attributes& attributes, std::int32_t value) {
  GameAnalyticsBase* analytics = analyticsFor("the event " + std::string(eventId));
  if (!analytics) return;
  if (attributes.empty())
    analytics->Event(std::string(eventId), std::to_string(value));
  else
    analytics->Event(std::string(eventId), attributes, value);
}

void SdkManager::SendEvent(std::string_view eventId, const Attributes& attributes) {
  GameAnalyticsBase* analytics = analyticsFor("the event " + std::string(eventId));
  if (!analytics) return;
  if (attributes.empty())
    analytics->Event(std::string(eventId));
  else
    analytics->Event(std::string(eventId), attributes);
}

// Reports one ad event at several levels. For "Ads_{0}_play" and a placement P, the id "Ads" goes
// out with the values "Ads_P_play" and "Ads_all_play"; then the texts for the placement, the kind
// and "all" go out as event ids of their own.
void SdkManager::SendAdsEvent(std::string_view format, std::string_view adsPos, EAdsType eAds) {
  const std::string forPos = fill(format, adsPos);
  // Asked once up front, so a missing analytics provider gives one warning for the group instead
  // of one for each event.
  if (!analyticsFor("the events " + forPos)) return;
  const std::string forAll = fill(format, GAKey::All);
  SendEvent(GAKey::Ads, forPos);
  SendEvent(GAKey::Ads, forAll);
  SendEvent(forPos);
  SendEvent(fill(format, toString(eAds)));
  SendEvent(forAll);
}

// Takes no template: it always reports not ready. The kind is ignored, so the event per kind that
// the other overload sends is left out.
void SdkManager::SendAdsEvent(EAdsType, EAdsPos adsPos) {
  const std::string forPos = fill(GAKey::Ads_Who_NotReady, toString(adsPos));
  if (!analyticsFor("the events " + forPos)) return;
  const std::string forAll = fill(GAKey::Ads_Who_NotReady, GAKey::All);
  SendEvent(GAKey::Ads, forPos);
  SendEvent(GAKey::Ads, forAll);
  SendEvent(forPos);
  SendEvent(forAll);
}

void SdkManager::SendAdsErrorEvent(std::string_view errorCode, std::string_view adsPos, EAdsType eAds) {
  if (!analyticsFor("the events " + fill(GAKey::Ads_Who_Error, adsPos))) return;
  SendAdsEvent(GAKey::Ads_Who_Error, adsPos, eAds);
  SendEvent(GAKey::Ads_Who_Error, errorCode);
}

// Sends the price under the placement, the kind and "all", then the level under the same three. An
// empty level goes out as an event without a value.
void SdkManager::SendAdsEcm(std::string_view adsPos, EAdsType eAds, std::int32_t ecms, std::string_view level) {
  const std::string kind = toString(eAds);
  if (!analyticsFor("the events " + fill(GAKey::Ads_Who_Ecm, adsPos))) return;
  SendEvent(GAKey::Ads, ecmAttributes, ecms);
  SendEvent(GAKey::Ads, fill(GAKey::Ads_Who_Ecm, GAKey::All));
  SendEvent(fill(GAKey::Ads_Who_Ecm, adsPos), ecmAttributes, ecms);
  SendEvent(fill(GAKey::Ads_Who_Ecm, kind), ecmAttributes, ecms);
  SendEvent(fill(GAKey::Ads_Who_Ecm, GAKey::All), ecmAttributes, ecms);
  SendEvent(fill(GAKey::Ads_Who_Ecm_level, adsPos), level);
  SendEvent(fill(GAKey::Ads_Who_Ecm_level, kind), level);
  SendEvent(fill(GAKey::Ads_Who_Ecm_level, GAKey::All), level);
}

void SdkManager::PageBegin(std::string_view pageName) {
  if (GameAnalyticsBase* analytics = analyticsFor("PageBegin " + std::string(pageName)))
    analytics->PageBegin(std::string(pageName));
}

void SdkManager::PageEnd(std::string_view pageName) {
  if (GameAnalyticsBase* analytics = analyticsFor("PageEnd " + std::string(pageName)))
    analytics->PageEnd(std::string(pageName));
}

// ---------------------------------------------------------------- notices

void SdkManager::OnAdsCloseCallBack(bool finish, const std::string& adsPos, EAdsType eAdsType) {
  debugLine((finish ? "True" : "False") + adsPos);
  switch (eAdsType) {
    case EAdsType::Banner:
    case EAdsType::Native:
      callStoredCallBack(finish);
      break;
    case EAdsType::Interstitial:
      // The callback runs before the reload, and the provider is looked up only afterwards, so the
      // load goes to whichever provider is current once the callback has returned.
      callStoredCallBack(finish);
      if (AdsSDKBase* sdk = adsFor("LoadInterstitialAd after the close of " + adsPos)) sdk->LoadInterstitialAd();
      break;
    case EAdsType::FullScreen:
      callStoredCallBack(finish);
      if (AdsSDKBase* sdk = adsFor("LoadFullScreenAd after the close of " + adsPos)) sdk->LoadFullScreenAd();
      break;
    case EAdsType::Rewards:
      callStoredCallBack(finish);
      LoadRewardAd();
      break;
    default:  // Splash, or no kind at all
      // No stored callback runs and nothing is reloaded for these kinds; the close event below is
      // still sent.
      debugLine("error, " + adsPos + ", " + toString(eAdsType));
      break;
  }
  SendAdsEvent(GAKey::Ads_Who_Close, adsPos, eAdsType);
  curAdsPos_ = EAdsPos::None;
}

void SdkManager::callStoredCallBack(bool finish) {
  // Drops the callback only if a root was remembered and has since been destroyed. When no root
  // was known the callback still runs, since nothing shows that its scene has gone.
  if (onRewardsAdsCallBack_ && callBackSceneKnown_ && !callBackScene_) {
    // The scene that asked is gone: its callback would reach a game that has moved on.
    debugLine("SDK the scene that asked for the ad is gone; its callback is dropped");
    onRewardsAdsCallBack_ = nullptr;
    return;
  }
  // A copy: the callback may make a new request, which replaces the stored one while it runs.
  const AdsCallBack callBack = onRewardsAdsCallBack_;
  if (callBack) callBack(finish);
}

void SdkManager::OnAdsClose(const std::string& eAdsType) { postClose(eAdsType, false); }

// Differs from OnAdsClose in the result: there the ad counts as finished, here closeByName takes
// the answer from the provider's isRewarded.
void SdkManager::OnRewardedAdsClose(const std::string& eAdsType) { postClose(eAdsType, true); }

void SdkManager::postClose(const std::string& kindName, bool rewardedClose) {
  // Any thread: the debug line and the hand-over, nothing else of the manager is touched here.
  debugLine("OnAdsCloseCallBack " + kindName);
  if (!engine::Engine::exists()) {
    engine::Log::error("SdkManager: no main-thread dispatcher, the close notice \"" + kindName + "\" is lost");
    return;
  }
  // Captures copies and calls a static function, not `this`, because the manager may be destroyed
  // before the main thread reaches the queued call.
  engine::Engine::current().dispatcher().enqueue([kindName, rewardedClose] { closeByName(kindName, rewardedClose); });
}

void SdkManager::closeByName(const std::string& kindName, bool rewardedClose) {
  SdkManager* manager = Instance.get();
  if (!manager) {
    engine::Log::error("SdkManager: the close notice \"" + kindName + "\" arrived after the manager was destroyed");
    return;
  }
  const std::optional<EAdsType> kind = parseAdsType(kindName);
  if (!kind) {
    engine::Log::error("SdkManager: the close notice \"" + kindName +
                       "\" names no ad kind (expected Splash, Banner, Interstitial, FullScreen, Rewards or Native)");
    return;
  }
  bool finish = true;
  if (rewardedClose) {
    // isRewarded is read when the queued call runs, not when the notice arrives. Without a
    // provider the result is unknown, so the notice ends here and the stored callback is not run.
    AdsSDKBase* sdk = manager->adsFor("the rewarded close notice \"" + kindName + "\"");
    if (!sdk) return;
    finish = sdk->isRewarded;
  }
  // The notice carries no placement, so the kind name stands in for it: closing "Interstitial"
  // reports "Ads_Interstitial_Close".
  manager->OnAdsCloseCallBack(finish, kindName, *kind);
}

void SdkManager::OnAdsRewarded(const std::string&) {
  if (AdsSDKBase* sdk = adsFor("OnAdsRewarded")) sdk->Rewarded();
}

void SdkManager::OnAdsError(const std::string& code) { SendAdsErrorEvent(code, code, EAdsType::Splash); }

void SdkManager::OnShownAd(std::string_view adsPos, EAdsType eAdsType) {
  SendAdsEvent(GAKey::Ads_Who_playing, adsPos, eAdsType);
}

void SdkManager::OnClickAd(std::string_view adsPos, EAdsType eAdsType) {
  SendAdsEvent(GAKey::Ads_Who_Click, adsPos, eAdsType);
}

void SdkManager::OnRewardAdRewarded(std::string_view adsPos, EAdsType eAdsType) {
  SendAdsEvent(GAKey::Ads_Who_Rewarded, adsPos, eAdsType);
  debugLine("SDK OnRewardAdRewarded ");
}

void SdkManager::OnRewardAdCompleted(std::string_view adsPos, EAdsType eAdsType) {
  SendAdsEvent(GAKey::Ads_Who_Complete, adsPos, eAdsType);
}

void SdkManager::OnAdError(std::string_view errCode, std::string_view adsPos, EAdsType adsType) {
  SendAdsErrorEvent(errCode, adsPos, adsType);
}

// ---------------------------------------------------------------- helpers

AdsSDKBase* SdkManager::adsFor(std::string_view request) const {
  AdsSDKBase* sdk = adsSdk.get();
  // Names the skipped request in the log; callers have to test the result for null before using
  // it.
  if (!sdk) engine::Log::warning("SdkManager: no ad provider (adsSdk), " + std::string(request) + " skipped");
  return sdk;
}

GameAnalyticsBase* SdkManager::analyticsFor(std::string_view events) const {
  // On this channel analytics is off on purpose of the check, not for lack of a provider, so null
  // comes back without a warning and callers simply send nothing.
  if (curAdsChannel == EAdsChannel::ByteDance) return nullptr;
  GameAnalyticsBase* analytics = gameAnalytics.get();
  if (!analytics)
    engine::Log::warning("SdkManager: no analytics provider (gameAnalytics), " + std::string(events) + " not sent");
  return analytics;
}

// Callers build the text before isDebug is tested, so a switched-off line still costs its string
// work. postClose calls this from any thread, so it should touch no more of the manager than this
// flag.
void SdkManager::debugLine(std::string_view text) const {
  if (isDebug) engine::Log::info(text);
}

}  // namespace ads
