// The manager's life: set up from a scene file, one instance kept across scene loads, and the
// opening of the ads that selects the network's child and loads its provider.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneReader.h"
#include "engine/base/JsonDocument.h"
#include "tests/support/LogCapture.h"

namespace ads {
namespace {

using Lines = std::vector<std::string>;

// The manager as a start-up scene sets it up: the analytics provider beside it, one child per
// ad network in EAdsChannel order, each with its provider.
std::string adsObject(const std::string& channel, bool rewardReady) {
  // Builds the children as a comma-separated JSON list; the separator is empty only for the first
  // child. Every provider gets the same rewardReady value.
  std::string children;
  // The order carries meaning: the opening uses the channel's value as a child index, so TopOn
  // must stay child 2 and HuaWei child 7. Moving a name here makes the manager select another
  // network's child.
  for (const char* network : {"GDT", "MetaApp", "TopOn", "Yomob", "ByteDance", "Vivo", "Oppo", "HuaWei", "XiaoMi"})
    children += std::string(children.empty() ? "" : ",") + R"({ "name": ")" + network +
                R"(", "components": [ { "type": "SimulatedAdsSDK", "rewardReady": )" +
                (rewardReady ? "true" : "false") + " } ] }";
  // The adsSdk reference names the GDT child whatever channel is passed, so a test can tell the
  // authored provider from the one chosen by the opening. The gameAnalytics reference points back
  // to the object that carries the manager.
  return R"({ "name": "Ads", "components": [
              { "type": "RecordingAnalytics" },
              { "type": "SdkManager", "curAdsChannel": ")" +
         channel + R"(", "isDebug": true,
                "adsSdk": { "ref": "Ads/GDT" }, "gameAnalytics": { "ref": "Ads" } } ],
            "children": [ )" +
         children + "] }";
}

// Loads in Single mode, so each call replaces the active scene while the kept scene stays. The
// name serves twice, as the scene's own name and, with .json added, as the document name given to
// the parser and the reader.
engine::Scene& loadScene(engine::Engine& engine, const std::string& name, const std::string& objects) {
  const std::string text = R"({ "name": ")" + name + R"(", "objects": [ )" + objects + "] }";
  return engine.addScene(engine::SceneReader::fromJson(engine::parseJsonDocument(text, name + ".json"), name + ".json", -1),
                         engine::LoadSceneMode::Single);
}

// Walks every component in the engine instead of asking Instance, because Instance shows one
// manager even when a duplicate is still alive. The cast result is added as 0 or 1.
std::size_t managerCount(engine::Engine& engine) {
  std::size_t count = 0;
  engine.forEachComponent([&](engine::Component& c) { count += dynamic_cast<SdkManager*>(&c) != nullptr; });
  return count;
}

class SdkManagerLifecycle : public testing::Test {
 protected:
  // Members are built in order and destroyed in reverse, so the capture is in place before the
  // engine starts and is still there while it shuts down.
  testing_support::LogCapture log;
  engine::Engine engine;
};

// Loading alone has to do the whole set-up, because no tick runs before the checks. TopOn is the
// channel, yet adsSdk is still the GDT provider: the channel takes effect only when the ads open.
TEST_F(SdkManagerLifecycle, ASceneFileSetsUpTheManagerAndItsNetworks) {
  loadScene(engine, "Startup", adsObject("TopOn", true));
  SdkManager* manager = SdkManager::Instance.get();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->curAdsChannel, EAdsChannel::TopOn);
  EXPECT_TRUE(manager->isDebug);
  ASSERT_NE(manager->adsSdk.get(), nullptr);
  EXPECT_EQ(manager->adsSdk->name(), "GDT");
  EXPECT_EQ(manager->gameAnalytics.get(), manager->sceneObject().getComponent<RecordingAnalytics>());
  // The manager's object has already left the scene it was authored in, which is what lets it
  // outlive the next Single load.
  EXPECT_EQ(manager->sceneObject().scene(), &engine.keptScene());
  EXPECT_TRUE(log.lines().empty());
}

// The second scene brings its own manager with another channel, MetaApp. The first must keep both
// its place and its GDT setting, so nothing from the duplicate may be copied over.
TEST_F(SdkManagerLifecycle, TheFirstManagerIsKeptAndLaterOnesDestroyThemselves) {
  loadScene(engine, "Startup", adsObject("GDT", false));
  SdkManager* first = SdkManager::Instance.get();
  loadScene(engine, "Menu", R"({ "name": "Menu" }, )" + adsObject("MetaApp", true));
  // The duplicate's removal gets one frame to take effect before managers and roots are counted.
  engine.tick(1.0f / 60);
  EXPECT_EQ(SdkManager::Instance.get(), first);
  EXPECT_EQ(managerCount(engine), 1u);
  EXPECT_EQ(first->curAdsChannel, EAdsChannel::GDT);
  ASSERT_EQ(engine.activeScene().roots().size(), 1u) << "the duplicate took its object and children with it";
  EXPECT_EQ(engine.activeScene().roots()[0]->name(), "Menu");

  // A scene without any manager is the other half of the rule: the kept one must survive when
  // nothing in the new scene stands in for it.
  loadScene(engine, "Dodge", R"({ "name": "Arena" })");
  engine.tick(1.0f / 60);
  EXPECT_EQ(SdkManager::Instance.get(), first);
  EXPECT_EQ(engine.keptScene().roots().size(), 1u);
}

// After the destruction Instance tests false instead of still pointing at the old object, so
// callers can check it before use.
TEST_F(SdkManagerLifecycle, InstanceReadsAbsentOnceTheManagerIsDestroyed) {
  loadScene(engine, "Startup", adsObject("GDT", false));
  engine.destroy(SdkManager::Instance->sceneObject());
  engine.tick(1.0f / 60);
  EXPECT_FALSE(SdkManager::Instance);
}

// One opening to try. The loads are compared whole and in order, so an additional, missing or
// swapped call fails the row.
struct OpeningRow {
  const char* name;
  EAdsChannel channel;
  bool isShowBanner;
  Lines loads;
};

// Failure messages name the row.
void PrintTo(const OpeningRow& row, std::ostream* out) { *out << row.name; }

class SdkManagerOpening : public testing::TestWithParam<OpeningRow> {
 protected:
  AdsRig rig;
};

// The ads count as open at once, but the provider is loaded only later. The check at 0.5 sees no
// calls and the one at 1 sees them all, which pins the delay from both sides.
TEST_P(SdkManagerOpening, LoadsTheSelectedNetworksProviderOneSecondLater) {
  const OpeningRow& row = GetParam();
  // The enumeration value doubles as the index of the child: XiaoMi gives 8, the last of the nine
  // providers.
  const auto selected = static_cast<std::size_t>(row.channel);
  rig.manager->curAdsChannel = row.channel;
  rig.manager->isShowBanner = row.isShowBanner;
  rig.manager->InitGA();
  EXPECT_TRUE(rig.manager->isAdsOpen());

  rig.runUntil(0.5);
  for (SimulatedAdsSDK* provider : rig.providers) EXPECT_TRUE(provider->calls().empty());

  rig.runUntil(1);
  EXPECT_EQ(rig.manager->adsSdk.get(), rig.providers[selected]);
  EXPECT_EQ(rig.providers[selected]->calls(), row.loads);
  // Exactly one child may stay active, and the others must not have been asked for anything, not
  // even Init.
  for (std::size_t i = 0; i < rig.providers.size(); ++i) {
    EXPECT_EQ(rig.providers[i]->sceneObject().activeSelf(), i == selected) << "child " << i;
    if (i != selected) {
      EXPECT_TRUE(rig.providers[i]->calls().empty()) << "child " << i;
    }
  }
  EXPECT_EQ(rig.lines(engine::LogLevel::Info)[0], "SDK LoadSdk ");
}

// The rows take the first, a middle and the last child, so an index that is off by one shows up.
// The banner flag adds LoadBannerAd at the end and changes nothing else.
const OpeningRow openingRows[] = {
    {"GDT", EAdsChannel::GDT, false,
     {"Init", "LoadRewardAd", "LoadFullScreenAd", "LoadInterstitialAd", "LoadNativeAd"}},
    {"TopOnWithBanner", EAdsChannel::TopOn, true,
     {"Init", "LoadRewardAd", "LoadFullScreenAd", "LoadInterstitialAd", "LoadNativeAd", "LoadBannerAd"}},
    {"XiaoMi", EAdsChannel::XiaoMi, false,
     {"Init", "LoadRewardAd", "LoadFullScreenAd", "LoadInterstitialAd", "LoadNativeAd"}},
};

// The row name becomes the end of the test name, as in
// Networks/SdkManagerOpening.LoadsTheSelectedNetworksProviderOneSecondLater/XiaoMi. It must
// therefore be unique in the table and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Networks, SdkManagerOpening, testing::ValuesIn(openingRows),
                         [](const testing::TestParamInfo<OpeningRow>& info) { return std::string(info.param.name); });

class SdkManagerOpeningFaults : public testing::Test {
 protected:
  AdsRig rig;
};

// Waits well beyond the one second of a normal opening, so a merely delayed load would be caught
// too.
TEST_F(SdkManagerOpeningFaults, SkippingAdsKeepsThemClosed) {
  rig.manager->isSkipAd = true;
  rig.manager->InitGA();
  rig.runUntil(5);
  EXPECT_FALSE(rig.manager->isAdsOpen());
  EXPECT_TRUE(rig.gdt().calls().empty());
  // Two children still active means the selection never ran, since it leaves just one active.
  EXPECT_TRUE(rig.gdt().sceneObject().activeSelf() && rig.providers[1]->sceneObject().activeSelf());
}

// Children 3 to 8 are destroyed, so index 7 for HuaWei lies outside the three that remain. The
// manager then keeps the adsSdk from its set-up and loads that one, and no child is switched off.
TEST_F(SdkManagerOpeningFaults, TooFewChildrenIsAnErrorAndTheAuthoredProviderStays) {
  for (std::size_t i = 3; i < rig.providers.size(); ++i) {
    engine::Engine::current().destroy(rig.providers[i]->sceneObject());
    rig.providers[i] = nullptr;
  }
  // The destroyed children must be gone before the opening counts them, or the index would still
  // be valid.
  rig.tick();
  rig.manager->curAdsChannel = EAdsChannel::HuaWei;
  rig.manager->OpenAD();
  rig.runUntil(2);
  EXPECT_TRUE(rig.log.contains(engine::LogLevel::Error,
                               "no child for the ad network HuaWei (child 7), the object has 3 children"));
  EXPECT_EQ(rig.manager->adsSdk.get(), &rig.gdt());
  EXPECT_EQ(rig.gdt().calls(), (Lines{"Init", "LoadRewardAd", "LoadFullScreenAd", "LoadInterstitialAd", "LoadNativeAd"}));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(rig.providers[i]->sceneObject().activeSelf()) << "child " << i;
}

// Only the component is destroyed, so child 2 exists and the index is valid. Unlike the case of a
// missing child, adsSdk ends up empty and does not fall back to GDT, and the message is a warning,
// not an error.
TEST_F(SdkManagerOpeningFaults, AChildWithoutProviderLeavesNoneSelected) {
  engine::Engine::current().destroy(*rig.providers[2]);
  rig.providers[2] = nullptr;
  rig.tick();
  rig.manager->curAdsChannel = EAdsChannel::TopOn;
  rig.manager->OpenAD();
  rig.runUntil(2);
  EXPECT_FALSE(rig.manager->adsSdk);
  EXPECT_TRUE(rig.log.contains(engine::LogLevel::Warning, "\"TopOn\" of the ad network TopOn carries no ad provider"));
  for (SimulatedAdsSDK* provider : rig.providers) {
    // The entry of the destroyed provider was set to null above and has to be passed over.
    if (provider) {
      EXPECT_TRUE(provider->calls().empty());
    }
  }
}

}  // namespace
}  // namespace ads
