// The simulated ad network: answers come later on its worker thread, at host times that a seed
// fixes; fill rate, errors, shows that cover the game and close, and the faults it can make.
#include "platform/adnetwork/AdNetwork.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace adnetwork {
namespace {

// Writes every notice as text with the host time it arrived at and the thread it came on.
class Recorder : public RewardVideoListener {
 public:
  explicit Recorder(AdNetwork& network) : network_(network) {}
  void onLoaded() override { note("loaded"); }
  void onShown() override { note("shown"); }
  void onReward(const std::map<std::string, std::string>&) override { note("reward"); }
  void onVideoCompleted() override { note("completed"); }
  void onClosed() override { note("closed"); }
  void onError(const AdError& error) override { note("error " + error.describe()); }

  std::vector<std::string> notices() {
    std::lock_guard lock(mutex_);
    return notices_;
  }
  // Fails when nothing was recorded, so the check cannot pass merely because no notice came.
  bool allOffTheHostThread(std::thread::id host) {
    std::lock_guard lock(mutex_);
    for (std::thread::id id : threads_)
      if (id == host) return false;
    return !threads_.empty();
  }

 private:
  // Runs on the thread that delivers the notice while the test reads from its own, hence the lock.
  // The time is cut to four characters: 0.500000 becomes 0.50, but 17.000000 becomes 17.0.
  void note(const std::string& what) {
    std::lock_guard lock(mutex_);
    notices_.push_back(what + " @" + std::to_string(network_.now()).substr(0, 4));
    threads_.push_back(std::this_thread::get_id());
  }
  AdNetwork& network_;
  std::mutex mutex_;
  std::vector<std::string> notices_;
  std::vector<std::thread::id> threads_;
};

using Lines = std::vector<std::string>;

struct Rig {
  // The order matters: a restart leaves the network uninitialised, as the last test checks, so
  // initialise() comes after it.
  explicit Rig(NetworkSettings settings = {}) {
    network.restart(settings, 0);
    network.initialise("app");
  }
  std::shared_ptr<RewardVideoAd> rewarded(const std::string& posId = "R1") {
    auto ad = network.createRewardVideoAd(posId);
    ad->setListener(listener);
    return ad;
  }
  // Host frames of 0.25 s up to `seconds`.
  void runUntil(double seconds) {
    // Begins by advancing to the present time again, so a show() called just before is handled at
    // that time. The small tolerance keeps the last frame in despite rounding.
    for (double t = network.now(); t <= seconds + 1e-9; t += 0.25) network.advanceTo(t);
  }
  // Declared before the listener, whose Recorder is built with a reference to it.
  AdNetwork network;
  std::shared_ptr<Recorder> listener = std::make_shared<Recorder>(network);
};

TEST(AdNetwork, ALoadAnswersAfterItsLatencyOnTheWorkerThread) {
  Rig rig;
  auto ad = rig.rewarded();
  ad->load();
  rig.network.advanceTo(0.25);
  EXPECT_TRUE(rig.listener->notices().empty()) << "no answer before the latency has passed";
  EXPECT_FALSE(ad->isLoaded());
  // The notices are read as soon as this returns, so the test also relies on advanceTo having
  // waited for the worker's answer.
  rig.network.advanceTo(0.5);
  EXPECT_EQ(rig.listener->notices(), (Lines{"loaded @0.50"}));
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_GE(ad->ecpm(), 50);
  EXPECT_FALSE(ad->ecpmLevel().empty());
  EXPECT_TRUE(rig.listener->allOffTheHostThread(std::this_thread::get_id()));
}

TEST(AdNetwork, TheSameSeedGivesTheSameAnswersAndAnotherSeedOthers) {
  // Each call builds a fresh rig, so only the seed can make two runs differ. Half the loads should
  // fill and the latency varies, which lets both the kind and the time of an answer reveal a
  // change.
  auto answers = [](std::uint64_t seed) {
    NetworkSettings settings;
    settings.seed = seed;
    settings.fillRate = 0.5;
    settings.latencyJitter = 2;
    Rig rig(settings);
    std::vector<std::shared_ptr<RewardVideoAd>> ads;
    for (int i = 0; i < 12; ++i) ads.push_back(rig.rewarded("R" + std::to_string(i))), ads.back()->load();
    rig.runUntil(3);
    return rig.listener->notices();
  };
  const Lines first = answers(7);
  // One answer for each of the twelve loads, all within the 3 seconds run.
  EXPECT_EQ(first.size(), 12u);
  EXPECT_EQ(answers(7), first);
  EXPECT_NE(answers(8), first);
  int fills = 0;
  for (const std::string& line : first) fills += line.starts_with("loaded");
  // Requires a mix of fills and failures; otherwise the seed would not be shown to affect the fill
  // rate.
  EXPECT_GT(fills, 0);
  EXPECT_LT(fills, 12);
}

TEST(AdNetwork, ErrorsNameTheirKind) {
  struct Row {
    const char* what;
    NetworkSettings settings;
    bool initialise;
    std::string notice;
  };
  NetworkSettings noFill;
  noFill.fillRate = 0;
  NetworkSettings failing;
  failing.networkFailureRate = 1;
  const Row rows[] = {
      {"no fill", noFill, true, "error no fill (5004) @0.50"},
      {"network failure", failing, true, "error network failure (3001) @0.50"},
      {"not initialised", {}, false, "error not initialised (2001) @0.00"},
  };
  for (const Row& row : rows) {
    AdNetwork network;
    // Builds the network by hand because Rig initialises it in every case, and one row needs it
    // uninitialised.
    network.restart(row.settings, 0);
    if (row.initialise) network.initialise("app");
    auto listener = std::make_shared<Recorder>(network);
    auto ad = network.createRewardVideoAd("R1");
    ad->setListener(listener);
    ad->load();
    // Starts at 0, where the uninitialised error is due, and runs past 0.50 to catch the other two
    // and any extra notice.
    for (double t = 0; t <= 1; t += 0.25) network.advanceTo(t);
    EXPECT_EQ(listener->notices(), (Lines{row.notice})) << row.what;
    EXPECT_FALSE(ad->isLoaded()) << row.what;
  }
}

TEST(AdNetwork, ARewardedVideoCoversTheGameThenRewardsCompletesAndCloses) {
  Rig rig;
  auto ad = rig.rewarded();
  ad->load();
  rig.runUntil(1);
  ad->show();
  // The clock already stands at 1; advancing to the same time lets the show take effect without
  // playing any of the video.
  rig.network.advanceTo(1);
  ASSERT_EQ(rig.network.shown().size(), 1u);
  EXPECT_EQ(rig.network.shown()[0].kind, AdKind::RewardVideo);
  // The video started at 1.00 and lasts 5 seconds, so the last frame before its end is 5.75.
  rig.runUntil(5.75);
  EXPECT_EQ(rig.network.shown().size(), 1u) << "still playing";
  rig.runUntil(6);
  EXPECT_TRUE(rig.network.shown().empty());
  EXPECT_EQ(rig.listener->notices(),
            (Lines{"loaded @0.50", "shown @1.00", "reward @6.00", "completed @6.00", "closed @6.00"}));
  EXPECT_TRUE(ad->isLoaded()) << "showing does not clear loaded";
}

TEST(AdNetwork, ClosedByThePlayerBeforeItsEndThereIsNoReward) {
  Rig rig;
  auto ad = rig.rewarded();
  ad->load();
  rig.runUntil(1);
  ad->show();
  rig.runUntil(2);
  EXPECT_TRUE(rig.network.closeShown());
  EXPECT_FALSE(rig.network.closeShown()) << "nothing is left to close";
  // Runs past 6.00, when the full video would have given its reward, to prove that closing
  // cancelled it.
  rig.runUntil(8);
  EXPECT_EQ(rig.listener->notices(), (Lines{"loaded @0.50", "shown @1.00", "closed @2.00"}));
}

TEST(AdNetwork, ShowingWithoutALoadedAdIsAnErrorAndCoversNothing) {
  Rig rig;
  auto ad = rig.rewarded();
  ad->show();
  // Advancing by no time at all is enough, as this error has no latency.
  rig.network.advanceTo(0);
  EXPECT_TRUE(rig.network.shown().empty());
  EXPECT_EQ(rig.listener->notices(), (Lines{"error not loaded (4014) @0.00"}));
}

TEST(AdNetwork, FaultsDelayDoubleOrSwallowNotices) {
  struct Row {
    const char* what;
    Faults faults;
    Lines notices;
  };
  Faults late;
  // Each notice comes one second after its event: the load at 0.50 + 1 = 1.50, the show at 2 + 1 =
  // 3.00, and the end at 2 + 5 + 1 = 8.00.
  late.lateNotices = 1;
  Faults twice;
  // Each notice is repeated at once, before the next one, rather than the whole sequence running
  // twice.
  twice.noticesTwice = true;
  Faults lateClose;
  // Holds back the reward and the completion as well as the close: 2 + 5 + 10 = 17.
  lateClose.lateClose = 10;
  Faults silent;
  silent.loadsNeverAnswer = true;
  const Row rows[] = {
      {"late", late, {"loaded @1.50", "shown @3.00", "reward @8.00", "completed @8.00", "closed @8.00"}},
      {"twice", twice, {"loaded @0.50", "loaded @0.50", "shown @2.00", "shown @2.00", "reward @7.00", "reward @7.00",
                        "completed @7.00", "completed @7.00", "closed @7.00", "closed @7.00"}},
      {"late close", lateClose, {"loaded @0.50", "shown @2.00", "reward @17.0", "completed @17.0", "closed @17.0"}},
      // The show then finds no loaded ad.
      {"never answers", silent, {"error not loaded (4014) @2.00"}},
  };
  for (const Row& row : rows) {
    NetworkSettings settings;
    settings.faults = row.faults;
    Rig rig(settings);
    auto ad = rig.rewarded();
    ad->load();
    // The same script serves every row: load at 0, show at 2, then run long enough for the latest
    // notice at 17.
    rig.runUntil(2);
    ad->show();
    rig.runUntil(20);
    EXPECT_EQ(rig.listener->notices(), row.notices) << row.what;
  }
}

TEST(AdNetwork, ADroppedAdObjectStillGetsItsAnswer) {
  // As with a real network: replacing an ad object does not cancel the old one's load.
  Rig rig;
  auto first = rig.rewarded("old");
  first->load();
  // Gives up the test's only handle while the load is still pending; the listener lives on in the
  // rig.
  first.reset();
  // A single jump past the latency, so the notice carries the time jumped to, 1.00, and not 0.50.
  rig.network.advanceTo(1);
  EXPECT_EQ(rig.listener->notices(), (Lines{"loaded @1.00"}));
}

TEST(AdNetwork, ARenderFailureIsAnErrorNotice) {
  NetworkSettings settings;
  // The load still succeeds; the failure appears only at the show, and the game is never covered.
  settings.renderFailureRate = 1;
  Rig rig(settings);
  auto ad = rig.rewarded();
  ad->load();
  rig.runUntil(1);
  ad->show();
  rig.network.advanceTo(1);
  EXPECT_TRUE(rig.network.shown().empty());
  EXPECT_EQ(rig.listener->notices(), (Lines{"loaded @0.50", "error render failure (5002) @1.00"}));
}

TEST(AdNetwork, ASplashTicksEverySecondAndIsDismissed) {
  struct SplashRecorder : SplashListener {
    std::vector<int> ticks;
    int dismissed = 0;
    void onTick(int left) override { ticks.push_back(left); }
    void onDismissed() override { ++dismissed; }
  };
  Rig rig;
  auto listener = std::make_shared<SplashRecorder>();
  auto splash = rig.network.createSplashAd("S1");
  splash->setListener(listener);
  splash->setFetchDelay(3000);
  EXPECT_EQ(splash->fetchDelay(), 3000);
  splash->loadAsFullScreen();
  rig.runUntil(1);
  splash->showFullScreenIn(nullptr);
  rig.runUntil(5);
  // Ticks give the milliseconds left, beginning with the full 3000. There is no tick for 0, as the
  // end is reported by onDismissed.
  EXPECT_EQ(listener->ticks, (std::vector<int>{3000, 2000, 1000}));
  EXPECT_EQ(listener->dismissed, 1);
}

TEST(AdNetwork, ARestartDropsWhatWasPending) {
  Rig rig;
  auto ad = rig.rewarded();
  ad->load();
  // Restarts before the clock has moved, so the load is still waiting; advancing to 5 goes well
  // past the 0.50 at which it would have answered.
  rig.network.restart({}, 0);
  rig.network.advanceTo(5);
  EXPECT_TRUE(rig.listener->notices().empty());
  EXPECT_FALSE(rig.network.initialised());
}

}  // namespace
}  // namespace adnetwork
