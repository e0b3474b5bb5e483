// Pacing of the forced ads: the three gates with their intervals, the switches that close them,
// and the global full-screen ad, alone and on the repeating call of the MetaApp network.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "engine/runtime/Time.h"

namespace ads {
namespace {

using Lines = std::vector<std::string>;
using Gate = bool (SdkManager::*)();

// A gate is held as a pointer to a member function, so the same two tests can run on all three.
struct GateRow {
  const char* name;
  Gate gate;
  std::vector<double> opensAt;  // game times at which querying every 0.5 s answers true, up to 1100 s
  // True where SetAdSettingValue(0) closes the gate as well; the plain full-screen gate ignores
  // that setting.
  bool closedByGlobalSwitch;
};

// Failure messages name the row.
void PrintTo(const GateRow& row, std::ostream* out) { *out << row.name; }

// The times follow from a strict comparison against the last opening. With a gap of 360 s and
// queries every 0.5 s, 360 is not enough and 360.5 opens; the next opening needs more than 720.5,
// so it comes at 721. With 480 s the openings are 480.5 and 961, and a third at 1441.5 would lie
// past the end of the run.
const GateRow gateRows[] = {
    {"Fullscreen", &SdkManager::IsFullscreenTime, {360.5, 721, 1081.5}, false},
    {"Interstitial", &SdkManager::IsInterstitialTime, {360.5, 721, 1081.5}, true},
    {"GlobalFullscreen", &SdkManager::IsGlobalFullscreenTime, {480.5, 961}, true},
};

class SdkManagerPacing : public testing::TestWithParam<GateRow> {
 protected:
  AdsRig rig;
  // Asking is not a plain read: a true answer uses up the opening and starts the next gap. Tests
  // must call this exactly as often as they mean to.
  bool ask() { return (rig.manager->*GetParam().gate)(); }
};

TEST_P(SdkManagerPacing, OpensOnceWhenMoreThanItsGapHasPassed) {
  std::vector<double> opened;
  while (engine::Time::timeAsDouble() < 1100) {
    rig.tick(1, 0.5f);
    if (ask()) opened.push_back(engine::Time::timeAsDouble());
  }
  EXPECT_EQ(opened, GetParam().opensAt);
}

TEST_P(SdkManagerPacing, SwitchesCloseTheGateWithoutConsumingIt) {
  // By now every gate has been due for a long time, so a false answer can only come from a switch.
  rig.runUntil(1000);
  rig.manager->isCloseAllForceAd = true;
  EXPECT_FALSE(ask());
  rig.manager->isCloseAllForceAd = false;

  rig.manager->SetAdSettingValue(0);
  EXPECT_EQ(rig.manager->GetAdSettingValue(), 0);
  // This query also prepares the last one. The full-screen gate ignores the setting, answers true
  // and is used up; the two others answer false and keep their opening.
  EXPECT_EQ(ask(), !GetParam().closedByGlobalSwitch);
  rig.manager->SetAdSettingValue(1);
  EXPECT_EQ(rig.manager->GetAdSettingValue(), 1);
  // The expected values are now the other way round: the two gates that were closed open at once,
  // while the full-screen gate has just begun a new gap.
  EXPECT_EQ(ask(), GetParam().closedByGlobalSwitch) << "a closed gate keeps its opening";
}

INSTANTIATE_TEST_SUITE_P(Gates, SdkManagerPacing, testing::ValuesIn(gateRows),
                         [](const testing::TestParamInfo<GateRow>& info) { return std::string(info.param.name); });

class SdkManagerGlobalAd : public testing::Test {
 protected:
  AdsRig rig;
};

// At exactly 480 s the gate is still shut. The call must end there, before any readiness query,
// log line or event.
TEST_F(SdkManagerGlobalAd, DoesNothingUntilItsGateOpens) {
  rig.runUntil(480);
  rig.clearRecords();
  rig.manager->ShowGlobalFullscreenVideo();
  EXPECT_TRUE(rig.gdt().calls().empty());
  EXPECT_TRUE(rig.log.lines().empty());
  EXPECT_TRUE(rig.analytics->events().empty());
}

// Only the full-screen ad is ready, so the first request shows it directly and the second, for an
// interstitial, falls back to it. The two requests follow each other without waiting for a close.
TEST_F(SdkManagerGlobalAd, AsksForAForcedFullScreenAdThenAForcedInterstitial) {
  rig.runUntil(480.5);
  rig.gdt().fullScreenReady = true;
  rig.clearRecords();
  rig.manager->ShowGlobalFullscreenVideo();
  EXPECT_EQ(rig.gdt().calls(),
            (Lines{"IsFullScreenAdReady", "ShowFullScreenAd(FullScreen_Global)", "ShowFullScreenAd(FullScreen_Global, none)",
                   "IsInterstitialAdReady", "IsFullScreenAdReady", "ShowFullScreenAd(Interstitial_Pause)",
                   "ShowFullScreenAd(Interstitial_Pause, none)"}));
  // The second request overwrites the placement of the first.
  EXPECT_EQ(rig.manager->curAdsPos(), EAdsPos::Interstitial_Pause);

  rig.gdt().clearCalls();
  rig.manager->ShowGlobalFullscreenVideo();
  EXPECT_TRUE(rig.gdt().calls().empty()) << "the gate was consumed";
}

// Opening the ads on this network closes the interstitial and the global gate for good, however
// much time passes. The plain full-screen gate still opens.
TEST_F(SdkManagerGlobalAd, IsClosedOnNetworksOtherThanMetaAppOnceTheAdsOpen) {
  rig.manager->OpenAD();
  EXPECT_TRUE(rig.manager->isCloseGlobalForceAd());
  rig.runUntil(1000);
  rig.clearRecords();
  rig.manager->ShowGlobalFullscreenVideo();
  EXPECT_FALSE(rig.manager->IsInterstitialTime());
  EXPECT_FALSE(rig.manager->IsGlobalFullscreenTime());
  EXPECT_TRUE(rig.manager->IsFullscreenTime());
  EXPECT_TRUE(rig.gdt().calls().empty());
}

// Game times of the ticks in which the global ad asked the MetaApp provider for a full-screen ad.
std::vector<double> passesUntil(AdsRig& rig, double seconds) {
  std::vector<double> passes;
  // Looks at the MetaApp child itself, which is the provider in use once the ads have opened on
  // that channel.
  SimulatedAdsSDK& metaApp = *rig.providers[static_cast<int>(EAdsChannel::MetaApp)];
  while (engine::Time::timeAsDouble() < seconds) {
    // Cleared before each tick, so a match below belongs to that tick alone.
    metaApp.clearCalls();
    rig.tick(1, 0.5f);
    const auto& calls = metaApp.calls();
    // The global ad starts with a forced full-screen request, whose first step is this readiness
    // query. It is recorded whether or not an ad is ready, so it marks a pass through the gate.
    if (std::find(calls.begin(), calls.end(), "IsFullScreenAdReady") != calls.end())
      passes.push_back(engine::Time::timeAsDouble());
  }
  return passes;
}

// The calls at 310 and 460 come too early, so 610 is the first to pass. After that 1060 is only
// 450 s later and fails, and 1210 passes. A gap of 480 s met by calls every 150 s thus gives one
// ad every 600 s.
TEST_F(SdkManagerGlobalAd, MetaAppRepeatsItEveryHundredFiftySecondsThroughTheGate) {
  rig.manager->curAdsChannel = EAdsChannel::MetaApp;
  // Set beforehand to prove that the opening resets it.
  rig.manager->isCloseAllForceAd = true;
  rig.manager->OpenAD();
  EXPECT_FALSE(rig.manager->isCloseAllForceAd) << "MetaApp switches the forced ads on";
  EXPECT_FALSE(rig.manager->isCloseGlobalForceAd());
  EXPECT_TRUE(rig.manager->isAdsOpen());
  // Calls at 10, 160, 310, ... s; the gate wants more than 480 s since its last opening.
  EXPECT_EQ(passesUntil(rig, 1900), (std::vector<double>{610, 1210, 1810}));
}

// The first pass at 610 shows that the repeating call was running. Without the close, the window
// from 700 to 1900 would hold the passes at 1210 and 1810, so an empty result means that it
// stopped.
TEST_F(SdkManagerGlobalAd, ClosingTheAdsStopsTheRepeatingCall) {
  rig.manager->curAdsChannel = EAdsChannel::MetaApp;
  rig.manager->OpenAD();
  EXPECT_EQ(passesUntil(rig, 700), (std::vector<double>{610}));
  rig.manager->CloseAD();
  EXPECT_FALSE(rig.manager->isAdsOpen());
  EXPECT_FALSE(rig.manager->isInvoking("ShowGlobalFullscreenVideo"));
  EXPECT_TRUE(passesUntil(rig, 1900).empty());
}

}  // namespace
}  // namespace ads
