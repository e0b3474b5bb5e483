// Close handling: the stored callback, the reload of the consumed kind and the close events, and
// the close notices by kind name that other threads hand to the main thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "AdsRig.h"
#include "engine/debug/ScriptCommands.h"
#include "engine/input/InputScript.h"
#include "engine/reflect/TypeInfo.h"

namespace ads {
namespace {

using Lines = std::vector<std::string>;

// For "Shop" and "Banner" the five lines name Ads_Shop_Close, Ads_all_Close, Ads_Shop_Close,
// Ads_Banner_Close and Ads_all_Close, the first two as values of the event Ads. With equal
// arguments the third and fourth lines are the same.
Lines closeEvents(const std::string& pos, const std::string& kind) {
  return {"Event(Ads, Ads_" + pos + "_Close)", "Event(Ads, Ads_all_Close)", "Event(Ads_" + pos + "_Close)",
          "Event(Ads_" + kind + "_Close)", "Event(Ads_all_Close)"};
}

// Each test starts with a rewarded request open at Reward_Revive, whose callback writes to heard.
class SdkManagerClose : public testing::Test {
 protected:
  void SetUp() override {
    rig.manager->ShowAds(EAdsType::Rewards, EAdsPos::Reward_Revive, false,
                         [this](bool finished) { heard.push_back(finished); });
    // Removes the request's own calls, events and lines, so that what a test finds comes from the
    // close.
    rig.clearRecords();
  }
  AdsRig rig;
  std::vector<bool> heard;
};

// The events are spelled out here rather than built with closeEvents, which gives that helper a
// fixed example to agree with. The first log line is the finished flag and the position joined
// without a space.
TEST_F(SdkManagerClose, RewardedVideoAtReviveReportsTheFiveCloseEvents) {
  rig.manager->OnAdsCloseCallBack(true, "Reward_Revive", EAdsType::Rewards);
  EXPECT_EQ(heard, (std::vector<bool>{true}));
  EXPECT_EQ(rig.gdt().calls(), (Lines{"LoadRewardAd"}));
  EXPECT_EQ(rig.analytics->events(),
            (Lines{"Event(Ads, Ads_Reward_Revive_Close)", "Event(Ads, Ads_all_Close)", "Event(Ads_Reward_Revive_Close)",
                   "Event(Ads_Rewards_Close)", "Event(Ads_all_Close)"}));
  EXPECT_EQ(rig.lines(engine::LogLevel::Info),
            (Lines{"TrueReward_Revive", "adsSdk GDT (SimulatedAdsSDK)", "SDK Load Rewards Ads "}));
  EXPECT_EQ(rig.manager->curAdsPos(), EAdsPos::None);
}

// What a close of this kind must cause: whether the stored callback runs, and which load call the
// provider gets, with an empty list for none.
struct CloseRow {
  EAdsType kind;
  bool callsBack;
  Lines reload;
};

// Banner and Native call back but reload nothing. Splash and the value 9 do neither, yet they
// still send the five events and clear the position.
TEST_F(SdkManagerClose, EachKindCallsBackReloadsAndReports) {
  const CloseRow rows[] = {
      {EAdsType::Banner, true, {}},
      {EAdsType::Native, true, {}},
      {EAdsType::Interstitial, true, {"LoadInterstitialAd"}},
      {EAdsType::FullScreen, true, {"LoadFullScreenAd"}},
      {EAdsType::Rewards, true, {"LoadRewardAd"}},
      {EAdsType::Splash, false, {}},
      {static_cast<EAdsType>(9), false, {}},
  };
  for (const CloseRow& row : rows) {
    const std::string kind = toString(row.kind);
    SCOPED_TRACE(kind);
    // A close resets the position to None, so each row makes a new request first; otherwise the
    // check for None below would hold even if the close did nothing.
    rig.manager->ShowAds(EAdsType::Banner, EAdsPos::Banner, false, [this](bool finished) { heard.push_back(finished); });
    rig.clearRecords();
    heard.clear();

    // The finished flag is false here, so the callback must pass the value on and not just report
    // true. "Shop" differs from the position requested, which shows that the events use the
    // close's own argument.
    rig.manager->OnAdsCloseCallBack(false, "Shop", row.kind);
    EXPECT_EQ(heard, row.callsBack ? std::vector<bool>{false} : std::vector<bool>{});
    EXPECT_EQ(rig.gdt().calls(), row.reload);
    EXPECT_EQ(rig.analytics->events(), closeEvents("Shop", kind));
    EXPECT_EQ(rig.manager->curAdsPos(), EAdsPos::None);
    if (!row.callsBack) {
      EXPECT_EQ(rig.lines(engine::LogLevel::Info), (Lines{"FalseShop", "error, Shop, " + kind}));
    }
  }
}

// Running the callback does not use it up. The Rewards close adds true, the Splash close adds
// nothing, and the Banner close adds false through the same callback, which gives {true, false}.
TEST_F(SdkManagerClose, TheStoredCallBackAnswersEveryCloseUntilANewRequestReplacesIt) {
  rig.manager->OnAdsCloseCallBack(true, "Reward_Revive", EAdsType::Rewards);
  rig.manager->OnAdsCloseCallBack(false, "Splash", EAdsType::Splash);
  rig.manager->OnAdsCloseCallBack(false, "Banner", EAdsType::Banner);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));

  std::vector<bool> newer;
  rig.manager->ShowAds(EAdsType::Interstitial, EAdsPos::Interstitial_Shop, false, [&](bool f) { newer.push_back(f); });
  rig.manager->OnAdsCloseCallBack(true, "Interstitial_Shop", EAdsType::Interstitial);
  // The size stays at 2 because the newer request took the callback's place; the old one is not
  // called as well.
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(newer, (std::vector<bool>{true}));
}

// The callback replaces the stored callback while it is itself running. The manager must keep the
// running one alive until it returns, and must not overwrite the new one afterwards, or the second
// close would leave replaced at 0.
TEST_F(SdkManagerClose, ACallBackMayMakeTheNextRequest) {
  int replaced = 0;
  rig.manager->ShowAds(EAdsType::Rewards, EAdsPos::Reward_Revive, false, [&](bool) {
    rig.manager->ShowAds(EAdsType::Banner, EAdsPos::Banner, false, [&](bool) { ++replaced; });
  });
  rig.manager->OnAdsCloseCallBack(true, "Reward_Revive", EAdsType::Rewards);
  rig.manager->OnAdsCloseCallBack(true, "Banner", EAdsType::Banner);
  EXPECT_EQ(replaced, 1);
}

// The notice only logs and queues on the calling thread. Callback, reload and events wait for the
// tick, so game code is not run from a host thread.
TEST_F(SdkManagerClose, ANoticeFromAnotherThreadIsHandledAtTheNextFrameTick) {
  std::thread host([&] { rig.manager->OnAdsClose("Rewards"); });
  host.join();
  EXPECT_EQ(rig.lines(engine::LogLevel::Info), (Lines{"OnAdsCloseCallBack Rewards"}));
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(rig.analytics->events().empty());

  rig.tick();
  EXPECT_EQ(heard, (std::vector<bool>{true}));
  EXPECT_EQ(rig.gdt().calls(), (Lines{"LoadRewardAd"}));
  // The notice carries only a kind name, which serves as the position too, so Ads_Rewards_Close
  // appears twice as an event name.
  EXPECT_EQ(rig.analytics->events(), closeEvents("Rewards", "Rewards"));
  EXPECT_EQ(rig.manager->curAdsPos(), EAdsPos::None);
}

// The flag is cleared after the notice was queued but before the tick, so the false heard shows
// that it is read when the notice runs and not when it arrives.
TEST_F(SdkManagerClose, ARewardedNoticeReadsTheProviderFlagWhenItRuns) {
  std::thread host([&] { rig.manager->OnRewardedAdsClose("Rewards"); });
  host.join();
  rig.gdt().isRewarded = false;
  rig.tick();
  EXPECT_EQ(heard, (std::vector<bool>{false}));

  rig.gdt().Rewarded();
  rig.manager->OnRewardedAdsClose("Interstitial");
  rig.tick();
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  // The "Rewarded" entry is the test's own call to the provider, recorded between the two reloads.
  EXPECT_EQ(rig.gdt().calls(), (Lines{"LoadRewardAd", "Rewarded", "LoadInterstitialAd"}));
}

// 4 threads with 50 notices each make 200 callbacks, and at five events per close 1000 events. A
// notice lost to a race or left for a later tick would show in either number.
TEST_F(SdkManagerClose, NoticesFromManyThreadsAreAllHandledInOneTick) {
  constexpr int threads = 4;
  constexpr int noticesEach = 50;
  std::vector<std::thread> hosts;
  for (int t = 0; t < threads; ++t)
    hosts.emplace_back([&] {
      for (int i = 0; i < noticesEach; ++i) rig.manager->OnAdsClose("Banner");
    });
  for (std::thread& host : hosts) host.join();
  rig.tick();
  EXPECT_EQ(heard.size(), static_cast<std::size_t>(threads * noticesEach));
  EXPECT_EQ(rig.analytics->events().size(), static_cast<std::size_t>(threads * noticesEach * 5));
}

// Each thread is joined before the next one starts, so the order of arrival is fixed and can be
// compared.
TEST_F(SdkManagerClose, NoticesRunInTheOrderReceived) {
  std::thread([&] { rig.manager->OnAdsClose("Banner"); }).join();
  std::thread([&] { rig.manager->OnAdsClose("FullScreen"); }).join();
  rig.tick();
  Lines expected = closeEvents("Banner", "Banner");
  for (const std::string& e : closeEvents("FullScreen", "FullScreen")) expected.push_back(e);
  EXPECT_EQ(rig.analytics->events(), expected);
}

// Kind names are case-sensitive: "rewards" does not match "Rewards". The request stays open, with
// its position unchanged and its callback not run.
TEST_F(SdkManagerClose, ANoticeNamingNoKindIsAnErrorAndChangesNothing) {
  rig.manager->OnAdsClose("rewards");
  rig.tick();
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(rig.gdt().calls().empty());
  EXPECT_TRUE(rig.analytics->events().empty());
  EXPECT_EQ(rig.manager->curAdsPos(), EAdsPos::Reward_Revive);
  EXPECT_TRUE(rig.log.contains(engine::LogLevel::Error, "\"rewards\" names no ad kind"));
}

// Reaches the notices through object paths and method names in script text, so renaming either
// would break it. The commands only queue the notices, as a host thread does, and the tick then
// handles them in script order.
TEST_F(SdkManagerClose, ScriptsAndTheSimulatedHostReachTheNoticesByName) {
  const engine::InputScript script = engine::InputScript::parse(
      "1 call Ads SdkManager.OnAdsClose Interstitial\n"
      "1 call Ads/GDT SimulatedAdsSDK.SimulateRewardedAdsClose Rewards\n",
      "close.input");
  engine::runScriptCommands(*rig.engine, script, 1);
  EXPECT_TRUE(rig.lines(engine::LogLevel::Error).empty());
  EXPECT_TRUE(heard.empty());

  rig.tick();
  EXPECT_EQ(heard, (std::vector<bool>{true, true}));
  EXPECT_EQ(rig.gdt().calls(), (Lines{"LoadInterstitialAd", "LoadRewardAd"}));
}

}  // namespace
}  // namespace ads
