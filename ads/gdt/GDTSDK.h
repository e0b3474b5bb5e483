#pragma once
// The Tencent ad provider: answers the ad manager's readiness queries and show requests for
// splash, interstitial, full-screen and rewarded video ads by delegating to the four adapters
// on its own object, and applies the configuration that SetId hands it. Banner and native ads
// keep the base behaviour (never ready).
#include <string>
#include <vector>

#include "ads/base/ADdata.h"
#include "ads/base/AdsSDKBase.h"
#include "ads/gdt/GDTFullScreen.h"
#include "ads/gdt/GDTIntersititial.h"
#include "ads/gdt/GDTRewardVideo.h"
#include "ads/gdt/GDTSplash.h"
#include "engine/base/Ref.h"

namespace ads {

class GDTSDK : public AdsSDKBase {
  ZURO_COMPONENT(GDTSDK)

 public:
  engine::Ref<GDTRewardVideo> rewardVideo;
  engine::Ref<GDTIntersititial> interstitial;
  engine::Ref<GDTFullScreen> fullscreen;
  engine::Ref<GDTSplash> splashAd;  // found only once a splash placement id is configured
  std::string RewardVideoID;
  std::string SplashVideoPosID;
  std::string IntersititialVideoPosID;
  std::string FullScreenVideoPosID;
  // Carried for the build's settings; no behaviour reads them.
  bool isMultiAD = false;
  std::vector<ADdata> adDatas;
  bool isOpenSplash = false;

  void start() override;
  void onDestroy() override;

  // Writes prefix + msg as a debug line when isDebug is set.
  void ShowMsg(const std::string& msg, const std::string& prefix);

  using AdsSDKBase::ShowFullScreenAd;
  using AdsSDKBase::ShowInterstitialAd;
  using AdsSDKBase::ShowRewardAd;
  void Init() override;
  void SetId(const ADdata& adData) override;
  bool IsRewardAdReady() override;
  void LoadRewardAd() override;
  void ShowRewardAd(const std::string& pos) override;
  bool IsFullScreenAdReady() override;
  void LoadFullScreenAd() override;
  void ShowFullScreenAd(const std::string& pos) override;
  bool IsInterstitialAdReady() override;
  void LoadInterstitialAd() override;
  void ShowInterstitialAd(const std::string& pos) override;
  bool IsSplashAdReady() override;
  void LoadSplashAd() override;
  void ShowSplashAd(const std::string& pos) override;
  // "no configuration", "no placement id", "load failed: <error>", "not loaded yet", or
  // "not supported" for banners and native ads.
  std::string WhyNotReady(int eAdsType) override;

  // Starts the four adapters' class-wide state afresh (a new run, a test).
  static void resetClassState();

  // The configuration applied last (empty before the first).
  const ADdata& adData() const { return adData_; }

 private:
  void msg(const std::string& text) { ShowMsg(text, "SDK "); }
  bool hasConfiguration() const { return !adData_.appID.empty(); }

  ADdata adData_;
};

}  // namespace ads
