/*
 * Routes load, show and readiness calls to one adapter for each kind of ad. start finds three of
 * the adapters, then SetId stores the configuration, initialises the network and starts the first
 * loads, taking the splash adapter along the way. Readiness and error texts come from the
 * adapters' class-wide state, whereas loads and shows need the adapter object itself and pass over
 * an empty reference. WhyNotReady combines the stored ids with that state to explain why an ad
 * cannot be shown.
 */
#include "ads/gdt/GDTSDK.h"

#include "ads/SdkManager.h"
#include "ads/base/AdsEnums.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "platform/adnetwork/AdNetwork.h"

namespace ads {

ZURO_DEFINE_COMPONENT(GDTSDK)

void GDTSDK::describe(engine::TypeBuilder<GDTSDK>& t) {
  using Self = GDTSDK;
  // The casts below pick the overload that takes one string, because the header also brings the
  // base class's show overloads into scope.
  t.base<AdsSDKBase>()
      .field("rewardVideo", &Self::rewardVideo)
      .field("interstitial", &Self::interstitial)
      .field("fullscreen", &Self::fullscreen)
      .field("splashAd", &Self::splashAd)
      .field("RewardVideoID", &Self::RewardVideoID)
      .field("SplashVideoPosID", &Self::SplashVideoPosID)
      .field("IntersititialVideoPosID", &Self::IntersititialVideoPosID)
      .field("FullScreenVideoPosID", &Self::FullScreenVideoPosID)
      .field("isMultiAD", &Self::isMultiAD)
      .field("adDatas", &Self::adDatas)
      .field("isOpenSplash", &Self::isOpenSplash)
      .runtimeField("configured", &Self::hasConfiguration)
      .op("ShowMsg", &Self::ShowMsg)
      .op("Init", &Self::Init)
      .op("IsRewardAdReady", &Self::IsRewardAdReady)
      .op("LoadRewardAd", &Self::LoadRewardAd)
      .op("ShowRewardAd", static_cast<void (Self::*)(const std::string&)>(&Self::ShowRewardAd))
      .op("IsFullScreenAdReady", &Self::IsFullScreenAdReady)
      .op("LoadFullScreenAd", &Self::LoadFullScreenAd)
      .op("ShowFullScreenAd", static_cast<void (Self::*)(const std::string&)>(&Self::ShowFullScreenAd))
      .op("IsInterstitialAdReady", &Self::IsInterstitialAdReady)
      .op("LoadInterstitialAd", &Self::LoadInterstitialAd)
      .op("ShowInterstitialAd", static_cast<void (Self::*)(const std::string&)>(&Self::ShowInterstitialAd))
      .op("IsSplashAdReady", &Self::IsSplashAdReady)
      .op("LoadSplashAd", &Self::LoadSplashAd)
      .op("ShowSplashAd", &Self::ShowSplashAd);
}

void GDTSDK::resetClassState() {
  GDTRewardVideo::resetClassState();
  GDTFullScreen::resetClassState();
  GDTIntersititial::resetClassState();
  GDTSplash::resetClassState();
}

// The splash adapter is left to SetId, which looks it up once a splash id arrives. Without an ad
// manager isDebug keeps the value it had.
void GDTSDK::start() {
  rewardVideo = getComponent<GDTRewardVideo>();
  fullscreen = getComponent<GDTFullScreen>();
  interstitial = getComponent<GDTIntersititial>();
  if (SdkManager* manager = SdkManager::Instance.get()) isDebug = manager->isDebug;
}

// From here on LoadRewardAd and ShowRewardAd find no adapter and do no more than write their debug
// line.
void GDTSDK::onDestroy() { rewardVideo = nullptr; }

void GDTSDK::ShowMsg(const std::string& text, const std::string& prefix) {
  if (isDebug) engine::Log::info(prefix + text);
}

void GDTSDK::Init() {}

// A configuration without an app id is ignored as a whole, so the one applied before stays in
// force. The network is initialised before the first ad object is created, and each id is stored
// before its load because the load methods read the member, not the argument. An empty id skips
// that load and keeps the id stored earlier.
void GDTSDK::SetId(const ADdata& data) {
  if (data.appID.empty()) return;
  adData_ = data;
  adnetwork::AdNetwork::shared().initialise(data.appID);
  if (!data.splashVideoPosId.empty()) {
    splashAd = getComponent<GDTSplash>();
    SplashVideoPosID = data.splashVideoPosId;
    LoadSplashAd();
  }
  msg("adData.splashVideoPosId = " + data.splashVideoPosId);
  const std::vector<std::string>& rewards = data.rewardVideoPosId;
  // Only the first id of the list is used. The list may be empty, so its size is tested before the
  // element, here and in the debug line below.
  if (!rewards.empty() && !rewards[0].empty()) {
    RewardVideoID = rewards[0];
    LoadRewardAd();
  }
  msg("adData.rewardVideoPosId[0] = " + (rewards.empty() ? std::string() : rewards[0]));
  const std::vector<std::string>& fullScreens = data.FullScreenVideoPosId;
  if (!fullScreens.empty() && !fullScreens[0].empty()) {
    FullScreenVideoPosID = fullScreens[0];
    LoadFullScreenAd();
  }
  msg("adData.FullScreenVideoPosId[0] = " + (fullScreens.empty() ? std::string() : fullScreens[0]));
}

// Reads the class-wide flag, so it answers even when this object holds no adapter.
bool GDTSDK::IsRewardAdReady() { return GDTRewardVideo::isLoaded; }

void GDTSDK::LoadRewardAd() {
  // Without an id there is nothing to ask the network for, and the debug line is left out too.
  if (RewardVideoID.empty()) return;
  if (GDTRewardVideo* adapter = rewardVideo.get()) adapter->LoadRewardVideoAd(RewardVideoID);
  msg("加载广告");
}

void GDTSDK::ShowRewardAd(const std::string& pos) {
  // The adapter gets the placement name for its close report and the placement id in case it has
  // to load.
  if (GDTRewardVideo* adapter = rewardVideo.get()) adapter->ShowRewardVideoAd(pos, RewardVideoID, isDebug);
  msg("准备播放广告");
}

bool GDTSDK::IsFullScreenAdReady() { return GDTFullScreen::isLoaded; }

void GDTSDK::LoadFullScreenAd() {
  if (GDTFullScreen* adapter = fullscreen.get()) adapter->LoadFullScreenVideoAd(FullScreenVideoPosID);
  msg("加载广告");
}

void GDTSDK::ShowFullScreenAd(const std::string& pos) {
  if (GDTFullScreen* adapter = fullscreen.get()) adapter->ShowFullScreenVideoAd(pos, isDebug);
  msg("准备播放广告");
}

bool GDTSDK::IsInterstitialAdReady() { return GDTIntersititial::isLoaded; }

void GDTSDK::LoadInterstitialAd() {
  if (GDTIntersititial* adapter = interstitial.get()) adapter->LoadVideoAd(IntersititialVideoPosID);
  msg("加载广告");
}

void GDTSDK::ShowInterstitialAd(const std::string& pos) {
  if (GDTIntersititial* adapter = interstitial.get()) adapter->ShowVideoAd(pos, isDebug);
  msg("准备播放广告");
}

// The adapter is required as well as the flag, since the flag is class-wide and may have been set
// through another object.
bool GDTSDK::IsSplashAdReady() { return splashAd && GDTSplash::isLoaded; }

void GDTSDK::LoadSplashAd() {
  GDTSplash* adapter = splashAd.get();
  if (!adapter) return;
  adapter->InnerLoad(SplashVideoPosID);
  msg("加载广告" + SplashVideoPosID);
}

// The placement name is not used: the splash adapter takes only the debug flag.
void GDTSDK::ShowSplashAd(const std::string&) {
  GDTSplash* adapter = splashAd.get();
  if (!adapter) return;
  adapter->ShowSplashAd(isDebug);
  msg("准备播放广告");
}

}  // namespace ads

namespace ads {

namespace {
// The order of the tests decides the answer: a missing id hides an old error, and an error hides
// the plain waiting state. With id "a" and error "timeout" the result is "load failed: timeout";
// with the same id and no error it is "not loaded yet".
std::string loadState(const std::string& placementId, const std::string& lastError) {
  if (placementId.empty()) return "no placement id";
  if (!lastError.empty()) return "load failed: " + lastError;
  return "not loaded yet";
}
}  // namespace

// A number outside the handled kinds ends in the default case. The configuration is tested first
// because no kind can load before one is applied.
std::string GDTSDK::WhyNotReady(int eAdsType) {
  if (!hasConfiguration()) return "no configuration";
  switch (static_cast<EAdsType>(eAdsType)) {
    case EAdsType::Rewards: return loadState(RewardVideoID, GDTRewardVideo::lastError);
    case EAdsType::FullScreen: return loadState(FullScreenVideoPosID, GDTFullScreen::lastError);
    // The configuration's interstitial ids are not applied: the load runs with the id it has.
    case EAdsType::Interstitial: return loadState("-", GDTIntersititial::lastError);
    // The adapter is looked up only for a configured splash id, so an empty reference is answered
    // as a missing id.
    case EAdsType::Splash: return splashAd ? loadState(SplashVideoPosID, GDTSplash::lastError) : "no placement id";
    default: return "not supported";
  }
}

}  // namespace ads
