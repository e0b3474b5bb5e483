// Ad requests: every row of the ShowAds table, the rewarded video that optional interstitial and
// full-screen requests become, skipping, the stored callback and ShowReward.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"

namespace ads {
namespace {

using Lines = std::vector<std::string>;

// What the simulated provider reports as ready. All flags start false, so a row names only the
// ones it needs and {} means nothing is ready. Designated initializers must follow the order of
// these fields.
struct Ready {
  bool reward = false;
  bool fullScreen = false;
  bool interstitial = false;
  bool banner = false;
  bool splash = false;
  bool native = false;
};

// One ShowAds request with everything it may cause. The three lists are compared whole and in
// order, so an empty list is a claim too: nothing was called, sent or logged.
struct ShowAdsRow {
  const char* name;
  EAdsType kind;
  EAdsPos pos;
  // Decides the path for interstitial and full-screen requests: false turns them into a rewarded
  // video, true asks for the kind itself. For rewarded videos, true suppresses the load when none
  // is ready.
  bool isForce;
  bool withCallBack;
  Ready ready;
  // Showing a rewarded, full-screen or interstitial ad leaves two records: the placement alone,
  // then the placement with callBack or none, which tells whether a callback was passed on.
  Lines calls;   // on the provider, readiness queries included
  Lines events;  // on the analytics provider
  // The first line names the kind and the placement. Where nothing suitable was ready, a line
  // beginning with notReady follows.
  Lines debug;   // the manager's info lines
};

// The five events of a template filled with the placement, "all" and the kind.
Lines fiveEvents(const std::string& pos, const std::string& kind, const std::string& what) {
  // For Interstitial_Shop, Rewards and play, the first entry is Event(Ads,
  // Ads_Interstitial_Shop_play) and the fourth is Event(Ads_Rewards_play). The first two events
  // carry a category and a name, the last three a name only.
  return {"Event(Ads, Ads_" + pos + "_" + what + ")", "Event(Ads, Ads_all_" + what + ")",
          "Event(Ads_" + pos + "_" + what + ")", "Event(Ads_" + kind + "_" + what + ")",
          "Event(Ads_all_" + what + ")"};
}

// Failure messages name the row.
void PrintTo(const ShowAdsRow& row, std::ostream* out) { *out << row.name; }

// Start of the line logged when no ad is ready. ShowAds appends the requested kind, except when an
// optional request was turned into a rewarded video; there, as in ShowReward, the text stands
// alone.
const std::string notReady = "SDK 广告未准备好";

// Banner and native requests query readiness twice: the first answer decides whether to load, the
// second whether to show. Forced interstitial and full-screen requests try their own kind and then
// the other, but only the fallback from interstitial to full-screen sends events. Optional ones
// ignore their own kind, so those rows set it ready to prove it is not used. The last row passes
// 9, which names no kind: the provider is left alone and a single event goes out.
const ShowAdsRow showAdsRows[] = {
    {"SplashReady", EAdsType::Splash, EAdsPos::Splash, true, false, {.splash = true},
     {"IsSplashAdReady", "ShowSplashAd(Splash)"}, {}, {"SDK ShowAds Splash,Splash"}},
    {"SplashNotReady", EAdsType::Splash, EAdsPos::Splash, true, false, {},
     {"IsSplashAdReady"}, {}, {"SDK ShowAds Splash,Splash", notReady + "Splash"}},
    {"BannerReady", EAdsType::Banner, EAdsPos::Banner, false, false, {.banner = true},
     {"IsBannerAdReady", "IsBannerAdReady", "ShowBannerAd(Banner)"}, {}, {"SDK ShowAds Banner,Banner"}},
    {"BannerNotReadyLoadsFirst", EAdsType::Banner, EAdsPos::Banner, false, false, {},
     {"IsBannerAdReady", "LoadBannerAd", "IsBannerAdReady"}, {}, {"SDK ShowAds Banner,Banner", notReady + "Banner"}},
    {"OptionalInterstitialBecomesRewardedVideo", EAdsType::Interstitial, EAdsPos::Interstitial_Shop, false, true,
     {.reward = true, .interstitial = true},
     {"IsRewardAdReady", "ShowRewardAd(Interstitial_Shop)", "ShowRewardAd(Interstitial_Shop, callBack)"},
     fiveEvents("Interstitial_Shop", "Rewards", "play"), {"SDK ShowAds Interstitial,Interstitial_Shop"}},
    {"OptionalInterstitialWithoutRewardedVideoLoadsOne", EAdsType::Interstitial, EAdsPos::Interstitial_Shop, false,
     true, {.interstitial = true}, {"IsRewardAdReady", "LoadRewardAd"},
     fiveEvents("Interstitial_Shop", "Rewards", "NotReady"), {"SDK ShowAds Interstitial,Interstitial_Shop", notReady}},
    {"ForcedInterstitialReady", EAdsType::Interstitial, EAdsPos::Interstitial_Pause, true, false,
     {.fullScreen = true, .interstitial = true},
     {"IsInterstitialAdReady", "ShowInterstitialAd(Interstitial_Pause)",
      "ShowInterstitialAd(Interstitial_Pause, none)"},
     {}, {"SDK ShowAds Interstitial,Interstitial_Pause"}},
    {"ForcedInterstitialFallsBackToFullScreen", EAdsType::Interstitial, EAdsPos::Interstitial_Pause, true, false,
     {.fullScreen = true},
     {"IsInterstitialAdReady", "IsFullScreenAdReady", "ShowFullScreenAd(Interstitial_Pause)",
      "ShowFullScreenAd(Interstitial_Pause, none)"},
     fiveEvents("Interstitial_Pause", "FullScreen", "play"), {"SDK ShowAds Interstitial,Interstitial_Pause"}},
    {"ForcedInterstitialNothingReady", EAdsType::Interstitial, EAdsPos::Interstitial_Pause, true, false, {},
     {"IsInterstitialAdReady", "IsFullScreenAdReady"}, {},
     {"SDK ShowAds Interstitial,Interstitial_Pause", notReady + "Interstitial"}},
    {"OptionalFullScreenBecomesRewardedVideo", EAdsType::FullScreen, EAdsPos::FullScreen_GameOver, false, true,
     {.reward = true, .fullScreen = true},
     {"IsRewardAdReady", "ShowRewardAd(FullScreen_GameOver)", "ShowRewardAd(FullScreen_GameOver, callBack)"},
     fiveEvents("FullScreen_GameOver", "Rewards", "play"), {"SDK ShowAds FullScreen,FullScreen_GameOver"}},
    {"OptionalFullScreenWithoutRewardedVideoLoadsOne", EAdsType::FullScreen, EAdsPos::FullScreen_GameOver, false,
     false, {.fullScreen = true}, {"IsRewardAdReady", "LoadRewardAd"},
     fiveEvents("FullScreen_GameOver", "Rewards", "NotReady"),
     {"SDK ShowAds FullScreen,FullScreen_GameOver", notReady}},
    {"ForcedFullScreenReady", EAdsType::FullScreen, EAdsPos::FullScreen_Die, true, true,
     {.fullScreen = true, .interstitial = true},
     {"IsFullScreenAdReady", "ShowFullScreenAd(FullScreen_Die)", "ShowFullScreenAd(FullScreen_Die, callBack)"}, {},
     {"SDK ShowAds FullScreen,FullScreen_Die"}},
    {"ForcedFullScreenFallsBackToInterstitialSilently", EAdsType::FullScreen, EAdsPos::FullScreen_Die, true, false,
     {.interstitial = true},
     {"IsFullScreenAdReady", "IsInterstitialAdReady", "ShowInterstitialAd(FullScreen_Die)",
      "ShowInterstitialAd(FullScreen_Die, none)"},
     {}, {"SDK ShowAds FullScreen,FullScreen_Die"}},
    {"ForcedFullScreenNothingReady", EAdsType::FullScreen, EAdsPos::FullScreen_Die, true, false, {},
     {"IsFullScreenAdReady", "IsInterstitialAdReady"}, {},
     {"SDK ShowAds FullScreen,FullScreen_Die", notReady + "FullScreen"}},
    {"RewardedVideoReadyHidesBannerAndNative", EAdsType::Rewards, EAdsPos::Reward_Revive, false, true,
     {.reward = true},
     {"IsRewardAdReady", "ShowRewardAd(Reward_Revive)", "ShowRewardAd(Reward_Revive, callBack)", "HideBannerAd()",
      "HideNativeAd(Reward_Revive)"},
     {}, {"SDK ShowAds Rewards,Reward_Revive"}},
    {"RewardedVideoNotReadyLoadsOne", EAdsType::Rewards, EAdsPos::Reward_Revive, false, true, {},
     {"IsRewardAdReady", "LoadRewardAd"}, {}, {"SDK ShowAds Rewards,Reward_Revive", notReady + "Rewards"}},
    {"ForcedRewardedVideoNotReadyLoadsNothing", EAdsType::Rewards, EAdsPos::Reward_Revive, true, true, {},
     {"IsRewardAdReady"}, {}, {"SDK ShowAds Rewards,Reward_Revive", notReady + "Rewards"}},
    {"NativeReady", EAdsType::Native, EAdsPos::Native_Die, false, false, {.native = true},
     {"IsNativeAdReady", "IsNativeAdReady", "ShowNativeAd(Native_Die)"}, {}, {"SDK ShowAds Native,Native_Die"}},
    {"NativeFallsBackToBanner", EAdsType::Native, EAdsPos::Native_Die, false, false, {.banner = true},
     {"IsNativeAdReady", "LoadNativeAd", "IsNativeAdReady", "IsBannerAdReady", "ShowBannerAd(Native_Die)"}, {},
     {"SDK ShowAds Native,Native_Die"}},
    {"NativeNothingReady", EAdsType::Native, EAdsPos::Native_Die, false, false, {},
     {"IsNativeAdReady", "LoadNativeAd", "IsNativeAdReady", "IsBannerAdReady"},
     fiveEvents("Native_Die", "Native", "NotReady"), {"SDK ShowAds Native,Native_Die", notReady + "Native"}},
    {"KindOutsideTheEnumerationSendsOneEvent", static_cast<EAdsType>(9), EAdsPos::Reward_Revive, false, true,
     {.reward = true}, {}, {"Event(Ads, Ads_Reward_Revive_play)"}, {"SDK ShowAds 9,Reward_Revive"}},
};

class SdkManagerShowAds : public testing::TestWithParam<ShowAdsRow> {
 protected:
  AdsRig rig;
};

// Runs a single request against the GDT provider and compares all that it left behind.
TEST_P(SdkManagerShowAds, AsksTheProviderAndReports) {
  const ShowAdsRow& row = GetParam();
  SimulatedAdsSDK& sdk = rig.gdt();
  sdk.rewardReady = row.ready.reward;
  sdk.fullScreenReady = row.ready.fullScreen;
  sdk.interstitialReady = row.ready.interstitial;
  sdk.bannerReady = row.ready.banner;
  sdk.splashReady = row.ready.splash;
  sdk.nativeReady = row.ready.native;
  // Drops what the set-up recorded, because the lists below must hold nothing but this request.
  rig.clearRecords();

  int callBackCalls = 0;
  // Stays empty when the row wants no callback; the provider then records none.
  AdsCallBack callBack;
  if (row.withCallBack) callBack = [&](bool) { ++callBackCalls; };
  rig.manager->ShowAds(row.kind, row.pos, row.isForce, callBack);

  EXPECT_EQ(sdk.calls(), row.calls);
  EXPECT_EQ(rig.analytics->events(), row.events);
  EXPECT_EQ(rig.lines(engine::LogLevel::Info), row.debug);
  EXPECT_TRUE(rig.lines(engine::LogLevel::Warning).empty());
  // The placement is stored even when no ad was shown, as in SplashNotReady.
  EXPECT_EQ(rig.manager->curAdsPos(), row.pos);
  // Showing an ad must not count as finishing it. No close is reported in this test, so the count
  // stays at zero.
  EXPECT_EQ(callBackCalls, 0) << "only the close calls the callback";
}

// Each row runs as a test of its own, for example
// Table/SdkManagerShowAds.AsksTheProviderAndReports/BannerReady, so one failing row does not hide
// the others.
INSTANTIATE_TEST_SUITE_P(Table, SdkManagerShowAds, testing::ValuesIn(showAdsRows),
                         [](const testing::TestParamInfo<ShowAdsRow>& info) { return std::string(info.param.name); });

class SdkManagerRequests : public testing::Test {
 protected:
  // Runs once the rig is complete, so every test here starts with empty records.
  void SetUp() override { rig.clearRecords(); }
  AdsRig rig;
};

// No rewarded video is ready, so this request would normally log two lines. Without the flag both
// vanish, while the five analytics events still go out: reporting does not depend on debugging.
TEST_F(SdkManagerRequests, DebugLinesNeedTheDebugFlag) {
  rig.manager->isDebug = false;
  rig.manager->ShowAds(EAdsType::Interstitial, EAdsPos::Interstitial_Shop, false, nullptr);
  EXPECT_TRUE(rig.lines(engine::LogLevel::Info).empty());
  EXPECT_EQ(rig.analytics->events(), fiveEvents("Interstitial_Shop", "Rewards", "NotReady"));
}

// A skipped request answers its own callback inside the call and does not store it. The callback
// of the earlier request therefore stays in place and is the one a later close reaches.
TEST_F(SdkManagerRequests, SkippingAnswersTrueAtOnceAndKeepsTheStoredCallBack) {
  std::vector<std::string> heard;
  rig.manager->ShowAds(EAdsType::Rewards, EAdsPos::Reward_Revive, false, [&](bool f) { heard.push_back(f ? "first true" : "first false"); });
  rig.manager->isSkipAd = true;
  rig.clearRecords();

  rig.manager->ShowAds(EAdsType::Rewards, EAdsPos::Reward_AddTime, false, [&](bool f) { heard.push_back(f ? "skipped true" : "skipped false"); });
  EXPECT_EQ(heard, (Lines{"skipped true"}));
  EXPECT_TRUE(rig.gdt().calls().empty());
  EXPECT_TRUE(rig.analytics->events().empty());
  // Skipping still updates the placement, although neither provider hears of the request.
  EXPECT_EQ(rig.manager->curAdsPos(), EAdsPos::Reward_AddTime);

  // The close passes its own result on, so the first callback hears false. The kind given is
  // Banner although the request was for a rewarded video: the stored callback does not depend on
  // the kind.
  rig.manager->OnAdsCloseCallBack(false, "Reward_Revive", EAdsType::Banner);
  EXPECT_EQ(heard, (Lines{"skipped true", "first false"}));
}

// Every request that is not skipped replaces the stored callback, even with an empty one. The
// close of the banner must not reach the callback left by the rewarded video.
TEST_F(SdkManagerRequests, ARequestWithoutCallBackClearsTheStoredOne) {
  int calls = 0;
  rig.manager->ShowAds(EAdsType::Rewards, EAdsPos::Reward_Revive, false, [&](bool) { ++calls; });
  rig.manager->ShowAds(EAdsType::Banner, EAdsPos::Banner, false, nullptr);
  rig.manager->OnAdsCloseCallBack(true, "Banner", EAdsType::Banner);
  EXPECT_EQ(calls, 0);
}

TEST_F(SdkManagerRequests, ShowRewardUsesTheFixedPlacementAndTheStoredCallBack) {
  // Made only to store a callback and a placement. It is forced and nothing is ready, so it
  // neither shows nor loads an ad.
  rig.manager->ShowAds(EAdsType::Rewards, EAdsPos::Reward_Revive, true, [](bool) {});
  rig.gdt().rewardReady = true;
  rig.clearRecords();

  rig.manager->ShowReward();
  // The placement is the fixed text adid, not the stored Reward_Revive, while callBack in the last
  // entry shows that the stored callback was handed over.
  EXPECT_EQ(rig.gdt().calls(), (Lines{"IsRewardAdReady", "ShowRewardAd(adid)", "ShowRewardAd(adid, callBack)"}));
  EXPECT_TRUE(rig.analytics->events().empty());
  EXPECT_TRUE(rig.lines(engine::LogLevel::Info).empty());
  // ShowReward leaves the stored placement as the earlier request set it.
  EXPECT_EQ(rig.manager->curAdsPos(), EAdsPos::Reward_Revive);
}

// Nothing was requested before, so the placement is still None afterwards. The missing video is
// loaded and logged, but unlike an optional interstitial it sends no NotReady events.
TEST_F(SdkManagerRequests, ShowRewardWithoutRewardedVideoLoadsOne) {
  rig.manager->ShowReward();
  EXPECT_EQ(rig.gdt().calls(), (Lines{"IsRewardAdReady", "LoadRewardAd"}));
  EXPECT_EQ(rig.lines(engine::LogLevel::Info), (Lines{notReady}));
  EXPECT_TRUE(rig.analytics->events().empty());
  EXPECT_EQ(rig.manager->curAdsPos(), EAdsPos::None);
}

// Each preload asks first and loads only on a no. The first half runs with nothing ready and
// expects three pairs of query and load.
TEST_F(SdkManagerRequests, PreLoadsLoadOnlyWhatIsNotReady) {
  SimulatedAdsSDK& sdk = rig.gdt();
  rig.manager->PreLoadRewardAd();
  rig.manager->PreLoadInterstitialAd();
  rig.manager->PreLoadFullScreenAd();
  EXPECT_EQ(sdk.calls(), (Lines{"IsRewardAdReady", "LoadRewardAd", "IsInterstitialAdReady", "LoadInterstitialAd",
                                "IsFullScreenAdReady", "LoadFullScreenAd"}));
  EXPECT_EQ(rig.lines(engine::LogLevel::Info), (Lines{"adsSdk GDT (SimulatedAdsSDK)", "SDK Load Rewards Ads "}));

  // With everything ready, the same three calls must stop after the query; a load here would
  // request an ad that is already there.
  sdk.rewardReady = sdk.interstitialReady = sdk.fullScreenReady = true;
  sdk.clearCalls();
  rig.manager->PreLoadRewardAd();
  rig.manager->PreLoadInterstitialAd();
  rig.manager->PreLoadFullScreenAd();
  EXPECT_EQ(sdk.calls(), (Lines{"IsRewardAdReady", "IsInterstitialAdReady", "IsFullScreenAdReady"}));
}

}  // namespace
}  // namespace ads
