// The Tencent provider over the simulated network: SetId and its debug lines, loading, the show
// table's toasts and log lines, notices handed to the main thread, closes reported once, the
// splash shown on load and taken off the screen when it closes.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "GdtRig.h"
#include "ads/gdt/GDTConstants.h"
#include "platform/adnetwork/Host.h"

namespace ads {
namespace {

using Lines = std::vector<std::string>;
using adnetwork::AdNetwork;
using adnetwork::Host;

// Gives the form in which the adapter's own log lines appear, so that tests can count them
// exactly.
std::string tagged(const std::string& text) { return std::string(GDTConstants::tagForLog) + ": " + text; }

TEST(GdtSetId, WithoutAnApplicationIdNothingHappens) {
  GdtRig rig({}, true);
  ADdata data = GdtRig::config("S1", "R1", "F1");
  // The other ids stay filled in, so the missing application id alone has to stop everything.
  // Debug is on, which means the empty log also shows that SetId left before its first debug line.
  data.appID.clear();
  rig.sdk->SetId(data);
  EXPECT_FALSE(AdNetwork::shared().initialised());
  EXPECT_EQ(AdNetwork::shared().loadsStarted(), 0);
  EXPECT_TRUE(rig.lines(engine::LogLevel::Info).empty());
}

TEST(GdtSetId, SplashAndFullScreenLoadTheRewardIdStaysAndTheDebugLinesSaySo) {
  GdtRig rig({}, true);
  // Set beforehand to show that the empty reward id in the configuration does not overwrite it.
  rig.sdk->RewardVideoID = "old";
  rig.sdk->SetId(GdtRig::config("S1", "", "F1"));
  EXPECT_TRUE(AdNetwork::shared().initialised());
  // One load for the splash and one for the full-screen ad. The empty reward id starts none,
  // though its debug line is still written with nothing after the equals sign.
  EXPECT_EQ(AdNetwork::shared().loadsStarted(), 2);
  EXPECT_EQ(rig.sdk->RewardVideoID, "old");
  EXPECT_EQ(rig.sdk->SplashVideoPosID, "S1");
  EXPECT_EQ(rig.sdk->FullScreenVideoPosID, "F1");
  EXPECT_EQ(rig.lines(engine::LogLevel::Info),
            (Lines{"SDK 加载广告S1", "SDK adData.splashVideoPosId = S1", "SDK adData.rewardVideoPosId[0] = ",
                   "SDK 加载广告", "SDK adData.FullScreenVideoPosId[0] = F1"}));
  // A later configuration without a full-screen id keeps the old one.
  rig.sdk->SetId(GdtRig::config("", "R2", ""));
  // Each id is handled separately: the empty full-screen id leaves F1 alone, while R2 replaces
  // "old" in the same call. The network is initialised again on each SetId, which makes the count
  // 2.
  EXPECT_EQ(rig.sdk->FullScreenVideoPosID, "F1");
  EXPECT_EQ(rig.sdk->RewardVideoID, "R2");
  EXPECT_EQ(AdNetwork::shared().initialiseCount(), 2);
}

TEST(GdtShow, NotLoadedGivesTheTableToastsAndLines) {
  // The show function is a member pointer, so one loop can drive three different calls. No row
  // calls SetId, so nothing is loaded in any of them.
  struct Row {
    const char* what;
    bool debug;
    void (GDTSDK::*show)(const std::string&);
    Lines toasts;
  };
  const Row rows[] = {
      {"rewarded, debug off", false, &GDTSDK::ShowRewardAd, {"等待广告加载完成"}},
      {"interstitial, debug off", false, &GDTSDK::ShowInterstitialAd, {"等待广告加载完成"}},
      {"full-screen, debug off", false, &GDTSDK::ShowFullScreenAd, {}},
      {"full-screen, debug on", true, &GDTSDK::ShowFullScreenAd, {"广告未加载"}},
  };
  for (const Row& row : rows) {
    GdtRig rig({}, row.debug);
    (rig.sdk->*row.show)("Reward_Revive");
    EXPECT_EQ(Host::shared().toasts(), row.toasts) << row.what;
    // Every toast must also appear exactly once in the log. The row with no toasts skips this
    // loop.
    for (const std::string& toast : row.toasts) EXPECT_EQ(rig.count(tagged(toast)), 1) << row.what;
    // A show that fails does not try to load an ad for the next time.
    EXPECT_EQ(AdNetwork::shared().loadsStarted(), 0) << row.what << ": no load starts";
    EXPECT_TRUE(AdNetwork::shared().shown().empty()) << row.what;
  }
}

TEST(GdtNotices, ReachTheAdaptersOnlyThroughTheMainThreadDispatcher) {
  GdtRig rig;
  rig.sdk->SetId(GdtRig::config("", "R1", ""));
  // The network answers in the update of the tick at 0.75 s; the flag changes at the next tick.
  rig.runUntil(0.75);
  EXPECT_FALSE(rig.sdk->IsRewardAdReady());
  // The notice has arrived but still waits in the queue, which is why the flag above is false. The
  // next tick delivers it.
  EXPECT_EQ(rig.engine->dispatcher().pendingCount(), 1u);
  rig.tick();
  EXPECT_TRUE(rig.sdk->IsRewardAdReady());
}

TEST(GdtRewarded, ACompleteShowFinishesOnceAndTheNextVideoLoads) {
  GdtRig rig;
  rig.sdk->SetId(GdtRig::config("", "R1", ""));
  rig.runUntil(1);
  ASSERT_TRUE(rig.sdk->IsRewardAdReady());
  // The placement name is kept in a static member of the adapter, so it can be read without an
  // instance.
  rig.request(EAdsType::Rewards, EAdsPos::Reward_Revive);
  EXPECT_EQ(GDTRewardVideo::pos, "Reward_Revive");
  EXPECT_EQ(AdNetwork::shared().shown().size(), 1u);
  // Long enough for the five-second video, its close and the answer to the load that follows.
  rig.runUntil(7);
  EXPECT_EQ(rig.heard, (std::vector<bool>{true}));
  // The first load came from SetId and the second from the close.
  EXPECT_EQ(AdNetwork::shared().loadsStarted(), 2) << "the close reloads the rewarded video";
  EXPECT_TRUE(rig.sdk->IsRewardAdReady()) << "and the reload has answered";
}

TEST(GdtRewarded, AfterTheCloseItIsNotReadyUntilTheReloadAnswers) {
  GdtRig rig;
  rig.sdk->SetId(GdtRig::config("", "R1", ""));
  rig.runUntil(1);
  rig.request(EAdsType::Rewards, EAdsPos::Reward_Revive);
  rig.runUntil(6.5);  // closed at 6.25 (5 s video from 1.0, handed over a tick later)
  ASSERT_EQ(rig.heard.size(), 1u);
  // The close has been reported, but the new video has not answered yet. Readiness must drop in
  // between, or a request made now would try to show an ad that was already used.
  EXPECT_FALSE(rig.sdk->IsRewardAdReady());
  rig.runUntil(7.25);
  EXPECT_TRUE(rig.sdk->IsRewardAdReady());
}

TEST(GdtRewarded, ClosedEarlyIsUnfinishedEvenAfterAnEarlierFinishedShow) {
  GdtRig rig;
  rig.sdk->SetId(GdtRig::config("", "R1", ""));
  rig.runUntil(1);
  rig.request(EAdsType::Rewards, EAdsPos::Reward_Revive);
  // By now the first show has finished and its replacement has loaded, so the second request can
  // show.
  rig.runUntil(8);
  rig.request(EAdsType::Rewards, EAdsPos::Reward_AddTime);
  rig.runUntil(9);
  // Closes the second video one second into its five. If the finished state of the first show were
  // carried over, the second result would be true as well.
  ASSERT_TRUE(AdNetwork::shared().closeShown());
  rig.runUntil(10);
  EXPECT_EQ(rig.heard, (std::vector<bool>{true, false}));
}

TEST(GdtRewarded, RepeatedNoticesGrantOneRewardPerShow) {
  adnetwork::NetworkSettings settings;
  // Every notice of the network arrives twice, the reward and the close among them.
  settings.faults.noticesTwice = true;
  GdtRig rig(settings);
  rig.sdk->SetId(GdtRig::config("", "R1", ""));
  rig.runUntil(1);
  rig.request(EAdsType::Rewards, EAdsPos::Reward_Revive);
  rig.runUntil(10);
  // A single true means that the second copies were ignored. Granting on each notice would reward
  // the player twice for one video.
  EXPECT_EQ(rig.heard, (std::vector<bool>{true}));
  EXPECT_EQ(rig.analytics->events().size(), 5u) << "one set of close events";
}

TEST(GdtRewarded, ALateLoadedNoticeOfAReplacedAdObjectDoesNotMakeTheNewOneReady) {
  adnetwork::NetworkSettings settings;
  settings.loadLatency = 2;
  GdtRig rig(settings);
  // Initialising and loading directly, without SetId, keeps the test to exactly the two loads that
  // matter.
  AdNetwork::shared().initialise("app");
  rig.sdk->RewardVideoID = "R1";
  rig.sdk->LoadRewardAd();  // answered at 2.25
  // The load that replaces it never answers.
  settings.faults.loadsNeverAnswer = true;
  // The new settings are for the second load. The first is already on its way and still answers.
  AdNetwork::shared().setSettings(settings);
  rig.sdk->LoadRewardAd();
  // Past 2.25, so the notice of the first ad object has been delivered. The adapter must see that
  // it belongs to an object it no longer holds, because the current one has never loaded.
  rig.runUntil(3);
  EXPECT_FALSE(rig.sdk->IsRewardAdReady());
}

TEST(GdtFullScreen, StaysReadyAfterItClosesSinceNothingReloadsIt) {
  GdtRig rig;
  rig.sdk->SetId(GdtRig::config("", "", "F1"));
  rig.runUntil(1);
  ASSERT_TRUE(rig.sdk->IsFullScreenAdReady());
  rig.request(EAdsType::FullScreen, EAdsPos::FullScreen_Global, true);
  EXPECT_EQ(GDTFullScreen::pos, "FullScreen_Global");
  rig.runUntil(8);
  EXPECT_TRUE(AdNetwork::shared().shown().empty());
  // Unlike the rewarded video, whose close starts a load and clears the flag, the full-screen
  // close leaves the flag as it was.
  EXPECT_TRUE(rig.sdk->IsFullScreenAdReady());
  EXPECT_TRUE(GDTFullScreen::isComplate);
  EXPECT_TRUE(rig.heard.empty()) << "the adapter reports no close to the manager";
}

TEST(GdtSplash, ShowsWhenLoadedAndItsViewGoesWhenItCloses) {
  GdtRig rig({}, true);
  // Only SetId is called. The test never asks for a show, so the splash on screen one second later
  // was started by its own loaded notice.
  rig.sdk->SetId(GdtRig::config("S1", "", ""));
  rig.runUntil(1);
  ASSERT_EQ(AdNetwork::shared().shown().size(), 1u);
  EXPECT_EQ(AdNetwork::shared().shown()[0].kind, adnetwork::AdKind::Splash);
  // The splash needs a view of its own in the host. It has to be removed again with the ad, and
  // the container pointer cleared, or an empty view would stay over the game.
  EXPECT_EQ(Host::shared().contentViewCount(), 1u);
  EXPECT_EQ(rig.count("SDK ShowAds Splash,Splash"), 1);
  EXPECT_EQ(rig.count(tagged("ecpm=")), 1);
  EXPECT_EQ(rig.count(tagged("ecpm level=")), 1);
  rig.runUntil(5);
  EXPECT_TRUE(AdNetwork::shared().shown().empty());
  EXPECT_EQ(Host::shared().contentViewCount(), 0u);
  EXPECT_EQ(GDTSplash::container, nullptr);
}

TEST(GdtInterstitial, SetIdLoadsNoneAndALoadedOneShowsWithItsEcpmLines) {
  GdtRig rig({}, true);
  rig.sdk->SetId(GdtRig::config("", "", ""));
  EXPECT_EQ(AdNetwork::shared().loadsStarted(), 0);
  // SetId skips a load when an id is empty, but this direct call goes ahead with the empty id and
  // the load is answered.
  rig.sdk->LoadInterstitialAd();  // with the empty id, as configured
  rig.runUntil(1);
  ASSERT_TRUE(rig.sdk->IsInterstitialAdReady());
  rig.sdk->ShowInterstitialAd("Interstitial_Pause");
  EXPECT_EQ(GDTIntersititial::pos, "Interstitial_Pause");
  EXPECT_EQ(AdNetwork::shared().shown().size(), 1u);
  EXPECT_EQ(rig.count(tagged("ecpm=")), 1);
}

TEST(GdtErrors, ALoadErrorLeavesItNotReadyAndKeepsTheReason) {
  adnetwork::NetworkSettings settings;
  // A fill rate of zero makes every load fail with the no-fill error.
  settings.fillRate = 0;
  GdtRig rig(settings);
  rig.sdk->SetId(GdtRig::config("", "R1", ""));
  rig.runUntil(2);
  EXPECT_FALSE(rig.sdk->IsRewardAdReady());
  // The text is kept after the failure because the manager's reason for showing no ad is built
  // from it, as the load failed row of the next test shows.
  EXPECT_EQ(GDTRewardVideo::lastError, "no fill (5004)");
}

}  // namespace
}  // namespace ads

namespace ads {
namespace {

TEST(WhyNoAd, EachRequestThatShowsNothingRecordsItsReason) {
  struct Row {
    const char* what;
    adnetwork::NetworkSettings settings;
    bool configure;
    std::string reason;
  };
  adnetwork::NetworkSettings noFill;
  noFill.fillRate = 0;
  adnetwork::NetworkSettings silent;
  silent.faults.loadsNeverAnswer = true;
  // The rows cover three states that all look the same from outside, as "not ready": never
  // configured, load answered with an error, and load not answered at all.
  const Row rows[] = {
      {"no configuration", {}, false, "not ready: no configuration"},
      {"load failed", noFill, true, "not ready: load failed: no fill (5004)"},
      {"still loading", silent, true, "not ready: not loaded yet"},
  };
  for (const Row& row : rows) {
    GdtRig rig(row.settings, true);
    if (row.configure) rig.sdk->SetId(GdtRig::config("", "R1", ""));
    // Gives the failing load time to report back. Asked earlier, it would still count as not
    // loaded yet.
    rig.runUntil(2);
    // Drops the lines written by SetId and the loads, so the count below sees only what the
    // request wrote.
    engine::Log::clearCapture();
    rig.request(EAdsType::Rewards, EAdsPos::Reward_Revive);
    EXPECT_EQ(rig.manager->whyNoAd(EAdsType::Rewards), row.reason) << row.what;
    EXPECT_EQ(rig.count("SDK no ad Rewards at Reward_Revive: " + row.reason), 1) << row.what;
  }
}

TEST(WhyNoAd, IsClearedWhenAnAdOfTheKindIsShownAndWithoutDebugWritesNothing) {
  GdtRig rig;
  rig.request(EAdsType::Rewards, EAdsPos::Reward_Revive);
  // The reason is kept even with debug off; only the log line depends on the debug flag.
  EXPECT_EQ(rig.manager->whyNoAd(EAdsType::Rewards), "not ready: no configuration");
  EXPECT_EQ(rig.count("SDK no ad"), 0);
  rig.sdk->SetId(GdtRig::config("", "R1", ""));
  rig.runUntil(2);
  rig.request(EAdsType::Rewards, EAdsPos::Reward_Revive);
  // A successful show empties the reason, so an old failure cannot be taken for the current state.
  EXPECT_EQ(rig.manager->whyNoAd(EAdsType::Rewards), "");
  rig.manager->ShowGlobalFullscreenVideo();
  // Reasons are held per kind. This one comes from the manager's pacing and not from the provider,
  // and it does not touch the entry for Rewards.
  EXPECT_EQ(rig.manager->whyNoAd(EAdsType::FullScreen), "paced: within its interval");
}

TEST(StaleCallBack, AScenesCallbackIsNotCalledOnceTheGameHasMovedOn) {
  GdtRig rig;
  rig.sdk->SetId(GdtRig::config("", "R1", ""));
  rig.runUntil(1);
  // Created before the request, so that it is part of the scene that asks for the ad.
  engine::SceneObject& game = engine::SceneObject::create("Game");
  rig.request(EAdsType::Rewards, EAdsPos::Reward_Revive);
  ASSERT_EQ(AdNetwork::shared().shown().size(), 1u);
  rig.engine->destroy(game);  // the scene that asked is unloaded while the video plays
  // The video would end at about 6.25, so by 8 the close has been handled. Only the callback into
  // the unloaded scene is left out, while the analytics events and the reload happen as usual.
  rig.runUntil(8);
  EXPECT_TRUE(rig.heard.empty());
  EXPECT_EQ(rig.analytics->events().size(), 5u) << "the close is still reported";
  EXPECT_TRUE(rig.sdk->IsRewardAdReady()) << "and the next video loaded";
}

TEST(StaleCallBack, InTheSameSceneTheCallbackIsCalled) {
  GdtRig rig;
  rig.sdk->SetId(GdtRig::config("", "R1", ""));
  rig.runUntil(1);
  // The same steps as the test before, without the destroy. This shows that the silence there
  // comes from unloading the scene and not from the extra object.
  engine::SceneObject::create("Game");
  rig.request(EAdsType::Rewards, EAdsPos::Reward_Revive);
  rig.runUntil(8);
  EXPECT_EQ(rig.heard, (std::vector<bool>{true}));
}

}  // namespace
}  // namespace ads
