// Requests made while the manager has no ad provider: each is skipped with one warning line and
// nothing breaks; what needs no provider (the callback of a close, its events) still happens.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"

namespace ads {
namespace {

using Lines = std::vector<std::string>;

// One request to make without a provider. It is a function on the rig, so a row can also run a
// tick where a bare call is not enough.
struct RequestRow {
  const char* name;
  std::function<void(AdsRig&)> request;
  // Only the changing middle of the warning; the test adds the fixed text around it.
  const char* skipped;  // what the warning names
};

// Failure messages name the row.
void PrintTo(const RequestRow& row, std::ostream* out) { *out << row.name; }

// Covers each request kind of ShowAds, the direct reward and load calls, and notices that arrive
// from outside. The ShowAds rows name kind and placement in the warning, so a log line tells which
// request was lost.
const RequestRow requestRows[] = {
    {"Splash", [](AdsRig& r) { r.manager->ShowAds(EAdsType::Splash, EAdsPos::Splash, true, nullptr); },
     "ShowAds Splash,Splash"},
    {"Banner", [](AdsRig& r) { r.manager->ShowAds(EAdsType::Banner, EAdsPos::Banner, false, nullptr); },
     "ShowAds Banner,Banner"},
    {"Interstitial",
     [](AdsRig& r) { r.manager->ShowAds(EAdsType::Interstitial, EAdsPos::Interstitial_Shop, false, nullptr); },
     "ShowAds Interstitial,Interstitial_Shop"},
    {"FullScreen",
     [](AdsRig& r) { r.manager->ShowAds(EAdsType::FullScreen, EAdsPos::FullScreen_Die, true, nullptr); },
     "ShowAds FullScreen,FullScreen_Die"},
    {"Rewards", [](AdsRig& r) { r.manager->ShowAds(EAdsType::Rewards, EAdsPos::Reward_Revive, false, nullptr); },
     "ShowAds Rewards,Reward_Revive"},
    {"Native", [](AdsRig& r) { r.manager->ShowAds(EAdsType::Native, EAdsPos::Native_Die, false, nullptr); },
     "ShowAds Native,Native_Die"},
    {"ShowReward", [](AdsRig& r) { r.manager->ShowReward(); }, "ShowReward"},
    {"LoadRewardAd", [](AdsRig& r) { r.manager->LoadRewardAd(); }, "LoadRewardAd"},
    {"PreLoadRewardAd", [](AdsRig& r) { r.manager->PreLoadRewardAd(); }, "PreLoadRewardAd"},
    {"PreLoadInterstitialAd", [](AdsRig& r) { r.manager->PreLoadInterstitialAd(); }, "PreLoadInterstitialAd"},
    {"PreLoadFullScreenAd", [](AdsRig& r) { r.manager->PreLoadFullScreenAd(); }, "PreLoadFullScreenAd"},
    {"HostRewardNotice", [](AdsRig& r) { r.manager->OnAdsRewarded("Rewards"); }, "OnAdsRewarded"},
    {"RewardedCloseNotice",
     [](AdsRig& r) {
       // A close notice is followed by a tick, so that the manager has worked through it before
       // the warnings are compared.
       r.manager->OnRewardedAdsClose("Rewards");
       r.tick();
     },
     "the rewarded close notice \"Rewards\""},
};

class SdkManagerWithoutProvider : public testing::TestWithParam<RequestRow> {
 protected:
  void SetUp() override {
    // Clears only the manager's reference. The provider components still exist on the children, so
    // the test can also show that the manager does not go looking for one of them.
    rig.manager->adsSdk = nullptr;
    rig.clearRecords();
  }
  AdsRig rig;
};

// The whole list of warnings is compared, so a second warning fails as surely as none. For the
// Banner row the line reads: SdkManager: no ad provider (adsSdk), ShowAds Banner,Banner skipped.
TEST_P(SdkManagerWithoutProvider, SkipsTheRequestWithOneWarning) {
  GetParam().request(rig);
  EXPECT_EQ(rig.lines(engine::LogLevel::Warning),
            (Lines{"SdkManager: no ad provider (adsSdk), " + std::string(GetParam().skipped) + " skipped"}));
  EXPECT_TRUE(rig.lines(engine::LogLevel::Error).empty());
  // A skipped request is not reported as NotReady either; analytics hears nothing of it, although
  // that provider is present.
  EXPECT_TRUE(rig.analytics->events().empty());
  for (SimulatedAdsSDK* provider : rig.providers) EXPECT_TRUE(provider->calls().empty());
}

// The row names label the tests, for example
// Requests/SdkManagerWithoutProvider.SkipsTheRequestWithOneWarning/ShowReward.
INSTANTIATE_TEST_SUITE_P(Requests, SdkManagerWithoutProvider, testing::ValuesIn(requestRows),
                         [](const testing::TestParamInfo<RequestRow>& info) { return std::string(info.param.name); });

class SdkManagerCloseWithoutProvider : public testing::Test {
 protected:
  AdsRig rig;
};

// A close has parts that need no provider. The callback hears true, the five events go out and the
// placement returns to None; only the reload is dropped. That reload follows the closed kind,
// FullScreen, and not the requested one, Rewards.
TEST_F(SdkManagerCloseWithoutProvider, CallsBackAndReportsButSkipsTheReload) {
  std::vector<bool> heard;
  rig.manager->ShowAds(EAdsType::Rewards, EAdsPos::Reward_Revive, false, [&](bool f) { heard.push_back(f); });
  // Removed only after the request, so the callback is already stored when the close arrives.
  rig.manager->adsSdk = nullptr;
  rig.clearRecords();

  rig.manager->OnAdsClose("FullScreen");
  rig.tick();
  EXPECT_EQ(heard, (std::vector<bool>{true}));
  EXPECT_EQ(rig.lines(engine::LogLevel::Warning),
            (Lines{"SdkManager: no ad provider (adsSdk), LoadFullScreenAd after the close of FullScreen skipped"}));
  EXPECT_EQ(rig.analytics->events().size(), 5u);
  EXPECT_EQ(rig.manager->curAdsPos(), EAdsPos::None);
}

// Skipping has to answer before either provider is touched: both references are null here, and
// still the callback hears true and not a single line is logged.
TEST_F(SdkManagerCloseWithoutProvider, SkipsStillAnswerWithoutAnyProvider) {
  rig.manager->adsSdk = nullptr;
  rig.manager->gameAnalytics = nullptr;
  rig.manager->isSkipAd = true;
  rig.clearRecords();
  bool answered = false;
  rig.manager->ShowAds(EAdsType::Rewards, EAdsPos::Reward_Revive, false, [&](bool f) { answered = f; });
  EXPECT_TRUE(answered);
  EXPECT_TRUE(rig.log.lines().empty());
}

}  // namespace
}  // namespace ads
