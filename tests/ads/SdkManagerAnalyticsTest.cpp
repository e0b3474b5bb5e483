// The manager's analytics operations: the events each one sends, in order, to the analytics
// provider; nothing on the ByteDance network; one warning when there is no analytics provider.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "ads/GAKey.h"

namespace ads {
namespace {

using Lines = std::vector<std::string>;

// One manager call and the exact lines the recording provider must hold afterwards. The name also
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct AnalyticsRow {
  const char* name;
  std::function<void(SdkManager&)> send;
  Lines events;
};

// Failure messages name the row.
void PrintTo(const AnalyticsRow& row, std::ostream* out) { *out << row.name; }

// An ad event goes out in several forms. For a click at Reward_Revive of kind Rewards, the event
// Ads is sent with the position's name and then with "all" as its value; after that the position,
// the kind and "all" each become event names of their own. Where position and kind share a name,
// as with Splash, the same line is expected twice and must not be merged. An empty value or empty
// attributes leave that argument out, as in Event(Progress).
const AnalyticsRow analyticsRows[] = {
    {"EventWithoutValue", [](SdkManager& m) { m.SendEvent("Progress", ""); }, {"Event(Progress)"}},
    {"EventWithValue", [](SdkManager& m) { m.SendEvent("Progress", "12"); }, {"Event(Progress, 12)"}},
    {"PricedEventWithoutAttributes", [](SdkManager& m) { m.SendEvent("Ads", Attributes{}, 350); },
     {"Event(Ads, 350)"}},
    {"PricedEventWithAttributes", [](SdkManager& m) { m.SendEvent("Ads", Attributes{{"level", "A"}}, 350); },
     {"Event(Ads, {level: A}, 350)"}},
    {"AttributedEventWithoutAttributes", [](SdkManager& m) { m.SendEvent("Ads", Attributes{}); }, {"Event(Ads)"}},
    {"AttributedEvent", [](SdkManager& m) { m.SendEvent("Ads", Attributes{{"k", "v"}}); }, {"Event(Ads, {k: v})"}},
    {"AdsEventOfATemplate",
     [](SdkManager& m) { m.SendAdsEvent(GAKey::Ads_Who_Click, "Reward_Revive", EAdsType::Rewards); },
     {"Event(Ads, Ads_Reward_Revive_Click)", "Event(Ads, Ads_all_Click)", "Event(Ads_Reward_Revive_Click)",
      "Event(Ads_Rewards_Click)", "Event(Ads_all_Click)"}},
    {"NotReadyEventsLeaveTheKindOut", [](SdkManager& m) { m.SendAdsEvent(EAdsType::Rewards, EAdsPos::Reward_AddTime); },
     {"Event(Ads, Ads_Reward_AddTime_NotReady)", "Event(Ads, Ads_all_NotReady)", "Event(Ads_Reward_AddTime_NotReady)",
      "Event(Ads_all_NotReady)"}},
    {"ErrorEvents", [](SdkManager& m) { m.SendAdsErrorEvent("E42", "Reward_Revive", EAdsType::Rewards); },
     {"Event(Ads, Ads_Reward_Revive_Error)", "Event(Ads, Ads_all_Error)", "Event(Ads_Reward_Revive_Error)",
      "Event(Ads_Rewards_Error)", "Event(Ads_all_Error)", "Event(Ads_{0}_Error, E42)"}},
    {"EcmEvents", [](SdkManager& m) { m.SendAdsEcm("Reward_Revive", EAdsType::Rewards, 350, "A"); },
     {"Event(Ads, 350)", "Event(Ads, Ads_all_ecm)", "Event(Ads_Reward_Revive_ecm, 350)", "Event(Ads_Rewards_ecm, 350)",
      "Event(Ads_all_ecm, 350)", "Event(Ads_Reward_Revive_ecm_level, A)", "Event(Ads_Rewards_ecm_level, A)",
      "Event(Ads_all_ecm_level, A)"}},
    {"EcmEventsWithoutLevel", [](SdkManager& m) { m.SendAdsEcm("Splash", EAdsType::Splash, -5, ""); },
     {"Event(Ads, -5)", "Event(Ads, Ads_all_ecm)", "Event(Ads_Splash_ecm, -5)", "Event(Ads_Splash_ecm, -5)",
      "Event(Ads_all_ecm, -5)", "Event(Ads_Splash_ecm_level)", "Event(Ads_Splash_ecm_level)",
      "Event(Ads_all_ecm_level)"}},
    {"PageBegin", [](SdkManager& m) { m.PageBegin("Page_Shop"); }, {"PageBegin(Page_Shop)"}},
    {"PageEnd", [](SdkManager& m) { m.PageEnd("Page_Shop"); }, {"PageEnd(Page_Shop)"}},
    {"ShownAd", [](SdkManager& m) { m.OnShownAd("Reward_Revive", EAdsType::Rewards); },
     {"Event(Ads, Ads_Reward_Revive_playing)", "Event(Ads, Ads_all_playing)", "Event(Ads_Reward_Revive_playing)",
      "Event(Ads_Rewards_playing)", "Event(Ads_all_playing)"}},
    {"ClickedAd", [](SdkManager& m) { m.OnClickAd("Interstitial_Shop", EAdsType::Interstitial); },
     {"Event(Ads, Ads_Interstitial_Shop_Click)", "Event(Ads, Ads_all_Click)", "Event(Ads_Interstitial_Shop_Click)",
      "Event(Ads_Interstitial_Click)", "Event(Ads_all_Click)"}},
    {"RewardEarned", [](SdkManager& m) { m.OnRewardAdRewarded("Reward_Revive", EAdsType::Rewards); },
     {"Event(Ads, Ads_Reward_Revive_Rewarded)", "Event(Ads, Ads_all_Rewarded)", "Event(Ads_Reward_Revive_Rewarded)",
      "Event(Ads_Rewards_Rewarded)", "Event(Ads_all_Rewarded)"}},
    {"RewardedVideoCompleted", [](SdkManager& m) { m.OnRewardAdCompleted("Reward_Revive", EAdsType::Rewards); },
     {"Event(Ads, Ads_Reward_Revive_Complete)", "Event(Ads, Ads_all_Complete)", "Event(Ads_Reward_Revive_Complete)",
      "Event(Ads_Rewards_Complete)", "Event(Ads_all_Complete)"}},
    {"ProviderError", [](SdkManager& m) { m.OnAdError("6000", "FullScreen_Die", EAdsType::FullScreen); },
     {"Event(Ads, Ads_FullScreen_Die_Error)", "Event(Ads, Ads_all_Error)", "Event(Ads_FullScreen_Die_Error)",
      "Event(Ads_FullScreen_Error)", "Event(Ads_all_Error)", "Event(Ads_{0}_Error, 6000)"}},
    {"HostErrorCountsAsSplashAtItsCode", [](SdkManager& m) { m.OnAdsError("E1"); },
     {"Event(Ads, Ads_E1_Error)", "Event(Ads, Ads_all_Error)", "Event(Ads_E1_Error)", "Event(Ads_Splash_Error)",
      "Event(Ads_all_Error)", "Event(Ads_{0}_Error, E1)"}},
};

// Each row gets a new rig, so a changed channel or a removed provider in one test does not carry
// over to the next.
class SdkManagerAnalytics : public testing::TestWithParam<AnalyticsRow> {
 protected:
  // Drops what was recorded while the rig was built, so the tests can compare whole lists and not
  // just search them.
  void SetUp() override { rig.clearRecords(); }
  AdsRig rig;
};

// Comparing whole lists catches a missing, extra or reordered event. The check for no warnings
// shows that the provider was found.
TEST_P(SdkManagerAnalytics, SendsItsEventsInOrder) {
  GetParam().send(*rig.manager);
  EXPECT_EQ(rig.analytics->events(), GetParam().events);
  EXPECT_TRUE(rig.lines(engine::LogLevel::Warning).empty());
}

// The same calls run with only the channel changed. Both lists must be empty: the events are held
// back silently, without the warning that a missing provider causes.
TEST_P(SdkManagerAnalytics, SendsNothingOnByteDance) {
  rig.manager->curAdsChannel = EAdsChannel::ByteDance;
  GetParam().send(*rig.manager);
  EXPECT_TRUE(rig.analytics->events().empty());
  EXPECT_TRUE(rig.lines(engine::LogLevel::Warning).empty());
}

// One warning is expected per call, however many events it would send: EcmEvents stands for eight,
// and still one line is due.
TEST_P(SdkManagerAnalytics, WithoutAnalyticsProviderWarnsOnce) {
  rig.manager->gameAnalytics = nullptr;
  GetParam().send(*rig.manager);
  const Lines warnings = rig.lines(engine::LogLevel::Warning);
  // An ASSERT, because the next line reads warnings[0], which must exist.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("SdkManager: no analytics provider (gameAnalytics)"), std::string::npos) << warnings[0];
  // The recording provider is still in the scene, so its empty list shows that the manager uses
  // its gameAnalytics pointer and does not search for another provider.
  EXPECT_TRUE(rig.analytics->events().empty());
}

// The generator names each test after its row instead of its index, so a failing operation can be
// seen from the test list. A row added to the table gets all three tests above without further
// changes.
INSTANTIATE_TEST_SUITE_P(Operations, SdkManagerAnalytics, testing::ValuesIn(analyticsRows),
                         [](const testing::TestParamInfo<AnalyticsRow>& info) { return std::string(info.param.name); });

// The whole Info list is compared, so the notice writes exactly one line, and the trailing space
// belongs to the expected text.
TEST(SdkManagerNotices, RewardEarnedWritesItsDebugLine) {
  AdsRig rig;
  rig.clearRecords();
  rig.manager->OnRewardAdRewarded("Reward_Revive", EAdsType::Rewards);
  EXPECT_EQ(rig.lines(engine::LogLevel::Info), (Lines{"SDK OnRewardAdRewarded "}));
}

// The host's notice marks the reward on the provider and, unlike OnRewardAdRewarded, sends no
// events. The text passed in plays no part in the result.
TEST(SdkManagerNotices, HostRewardNoticeSetsTheProviderFlag) {
  AdsRig rig;
  // Set to false first, so that a true afterwards can only come from the notice.
  rig.gdt().isRewarded = false;
  rig.manager->OnAdsRewarded("ignored");
  EXPECT_TRUE(rig.gdt().isRewarded);
  EXPECT_TRUE(rig.analytics->events().empty());
}

// The channel silences analytics but not the ads themselves: the provider is still asked, shown
// and reloaded while the event list stays empty.
TEST(SdkManagerNotices, ByteDanceRequestsStillShowAds) {
  AdsRig rig;
  rig.manager->curAdsChannel = EAdsChannel::ByteDance;
  // With a rewarded video ready, the Interstitial request at this position is served by
  // ShowRewardAd. That is why the close below reports the kind Rewards and why the reload is
  // LoadRewardAd.
  rig.gdt().rewardReady = true;
  rig.clearRecords();
  // The request carries no callback, so the close must also pass over an empty one; calling an
  // empty std::function would throw, and the reload would not be reached.
  rig.manager->ShowAds(EAdsType::Interstitial, EAdsPos::Interstitial_Shop, false, nullptr);
  rig.manager->OnAdsCloseCallBack(true, "Interstitial_Shop", EAdsType::Rewards);
  EXPECT_EQ(rig.gdt().calls(), (Lines{"IsRewardAdReady", "ShowRewardAd(Interstitial_Shop)",
                                      "ShowRewardAd(Interstitial_Shop, none)", "LoadRewardAd"}));
  EXPECT_TRUE(rig.analytics->events().empty());
}

}  // namespace
}  // namespace ads
