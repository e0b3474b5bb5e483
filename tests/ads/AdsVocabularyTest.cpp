// The shared ad vocabulary: enumeration values and names, the analytics key texts, the provider
// configuration record and the base behaviour of the provider interfaces.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/base/ADdata.h"
#include "ads/base/AdsEnums.h"
#include "ads/base/AdsSDKBase.h"
#include "ads/base/GameAnalyticsBase.h"
#include "ads/base/GameRecorderBase.h"
#include "ads/GAKey.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "tests/support/LogCapture.h"

namespace ads {
namespace {

// Providers that override nothing: what the bases do on their own.
class BareProvider : public AdsSDKBase {
  ZURO_COMPONENT(BareProvider)
};
// The description names only the base type, so all the fields and behaviour seen in the tests
// below come from AdsSDKBase itself.
ZURO_DEFINE_COMPONENT(BareProvider)
void BareProvider::describe(engine::TypeBuilder<BareProvider>& t) { t.base<AdsSDKBase>(); }

// The analytics counterpart of BareProvider: anything it logs is logged by the base.
class BareAnalytics : public GameAnalyticsBase {
  ZURO_COMPONENT(BareAnalytics)
};
ZURO_DEFINE_COMPONENT(BareAnalytics)
void BareAnalytics::describe(engine::TypeBuilder<BareAnalytics>& t) { t.base<GameAnalyticsBase>(); }

TEST(AdsVocabulary, PlacementsAreNumberedInOrderWithTheirExactNames) {
  // The position in the list is the expected numeric value, so "None" is 0, "FullScreen_GameOver"
  // is 20 and "Native_Pause" is 46. A name inserted in the middle would move every later placement
  // to another number.
  const std::vector<std::string> names = {
      "None", "Splash", "Banner", "Reward_Revive", "Reward_Revive_Level", "Reward_AddTime", "Reward_MultiGold",
      "Reward_TrySkin", "Reward_RewardGold", "Reward_RandomSkin", "Reward_UpLevel", "Reward_AddWeapon",
      "Reward_RandomWeapon", "Reward_RandomCore", "Reward_RandomGold100", "Reward_Add9Weapon", "Reward_SpeedUp1",
      "Reward_SpeedUp2", "Reward_SpeedUp3", "Reward_CountPlus", "FullScreen_GameOver", "FullScreen_Die",
      "FullScreen_Die_Level", "FullScreen_Pause2Home", "FullScreen_Global", "FullScreen_TrySkin",
      "FullScreen_RandomBgTexture", "FullScreen_RandomBgColor", "FullScreen_RandomGold20", "FullScreen_Add3Weapon",
      "Interstitial_Pause", "Interstitial_GameOver2Home", "Interstitial_Shop", "Interstitial_TrySkin",
      "Interstitial_RandomBgTexture", "Interstitial_RandomBgColor", "Interstitial_RandomGold20",
      "Interstitial_Add2Weapon", "Native", "Native_SelecteLevel", "Native_Setting", "Native_GameSetting",
      "Native_Die", "Native_GameOver", "Native_Reward", "Native_Strengthen", "Native_Pause"};
  // Values 0 to 46 make 47 names. A name lost from the list stops the test here instead of showing
  // up as a long run of mismatches.
  ASSERT_EQ(names.size(), 47u);
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(toString(static_cast<EAdsPos>(i)), names[i]) << "placement " << i;
  // The loop goes from number to text and never uses an enumerator by name. These lines check the
  // enumerators themselves, at one place in each of the full-screen, interstitial and native
  // ranges.
  EXPECT_EQ(static_cast<int>(EAdsPos::FullScreen_Global), 24);
  EXPECT_EQ(static_cast<int>(EAdsPos::Interstitial_Pause), 30);
  EXPECT_EQ(static_cast<int>(EAdsPos::Native_Pause), 46);
  // 47 is the first value past the end and -3 lies before the start. Both must come back as
  // decimal text, so an unknown placement can still be logged and no name is looked up outside the
  // range.
  EXPECT_EQ(toString(static_cast<EAdsPos>(47)), "47");
  EXPECT_EQ(toString(static_cast<EAdsPos>(-3)), "-3");
}

TEST(AdsVocabulary, KindsAndNetworksHaveTheirValues) {
  // Kinds run from 0 to 5 in this order, which makes "Rewards" 4. The value 9 below has no name
  // and falls back to its digits, as placements do.
  const std::vector<std::string> kinds = {"Splash", "Banner", "Interstitial", "FullScreen", "Rewards", "Native"};
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(toString(static_cast<EAdsType>(i)), kinds[i]);
  EXPECT_EQ(toString(static_cast<EAdsType>(9)), "9");

  // The same names in the same order as the children that AdsRig creates, which is what lets its
  // provider list be indexed by channel.
  const std::vector<std::string> networks = {"GDT", "MetaApp", "TopOn", "Yomob", "ByteDance",
                                             "Vivo", "Oppo", "HuaWei", "XiaoMi"};
  for (std::size_t i = 0; i < networks.size(); ++i) EXPECT_EQ(toString(static_cast<EAdsChannel>(i)), networks[i]);
}

TEST(AdsVocabulary, DistributionChannelsKeepTheirSparseValues) {
  // The values have gaps, such as 3 to 10 and 17 to 233, so the position in a list cannot stand
  // for the value. Each row therefore states the number and the name separately.
  const struct {
    EChannel channel;
    int value;
    const char* name;
  } rows[] = {{EChannel::Test, 0, "Test"},          {EChannel::Test233, 3, "Test233"},
              {EChannel::MoMoYu, 10, "MoMoYu"},     {EChannel::TapTap, 11, "TapTap"},
              {EChannel::HaoYou, 12, "HaoYou"},     {EChannel::DouYin, 13, "DouYin"},
              {EChannel::GuangHuan, 14, "GuangHuan"}, {EChannel::YingYongBao, 15, "YingYongBao"},
              {EChannel::Oppo, 16, "Oppo"},         {EChannel::Vivo, 17, "Vivo"},
              {EChannel::Leyuan233, 233, "Leyuan233"}, {EChannel::q360, 360, "q360"},
              {EChannel::GooglePlay, 361, "GooglePlay"}};
  for (const auto& row : rows) {
    // The name in the failure text tells which row broke, since all rows share this one line.
    EXPECT_EQ(static_cast<int>(row.channel), row.value) << row.name;
    // Scene files name the channel; the stored value must come back as that name.
    const std::int32_t stored = row.value;
    // The descriptor reads the value through a pointer to its storage, and here a plain 32-bit
    // integer takes the place of the enumeration. The stored number 233, for example, must be
    // written as the JSON string "Leyuan233" and not as a number.
    EXPECT_EQ(engine::typeDesc<EChannel>().write(&stored), nlohmann::json(row.name));
  }
}

TEST(AdsVocabulary, KindNamesParseOnlyLetterForLetter) {
  EXPECT_EQ(parseAdsType("Rewards"), EAdsType::Rewards);
  EXPECT_EQ(parseAdsType("FullScreen"), EAdsType::FullScreen);
  // Every text here is close to a valid name: other letter case, a missing last letter, the number
  // that Rewards has, nothing at all, and a leading space. Each must give an empty result, not a
  // nearest match or a default kind.
  for (const char* text : {"rewards", "REWARDS", "Reward", "4", "", " Rewards"})
    EXPECT_FALSE(parseAdsType(text).has_value()) << '"' << text << '"';
}

TEST(GAKeyTexts, AreSpelledExactly) {
  // Analytics events are told apart by their text, so a changed letter would start a new event.
  // The marks {0} and {1} are places to be filled in: "Ads_{0}_Close" with the text "all" becomes
  // "Ads_all_Close". Different keys may share a text, as Button_StartGame and StartGame do, and
  // "ecm" stays in lower case although its key is written Ecm.
  const struct {
    std::string_view key;
    const char* text;
  } rows[] = {{GAKey::Button, "Button"},
              {GAKey::Button_StartGame, "StartGame"},
              {GAKey::Button_Setting, "Setting"},
              {GAKey::Button_Course, "Course"},
              {GAKey::Button_Shop, "Shop"},
              {GAKey::Button_Shop_ClickTiggle, "Shop_ClickTiggle"},
              {GAKey::Button_Shop_ClickTiggle_Who, "Shop_ClickTiggle_{0}"},
              {GAKey::Button_Shop_ClickItem, "Shop_ClickItem"},
              {GAKey::Button_Shop_ClickItem_Who, "Shop_ClickItem_{0}_{1}"},
              {GAKey::Button_Shop_Use, "Shop_Use"},
              {GAKey::Button_Shop_Use_Who, "Shop_Use_{0}_{1}"},
              {GAKey::Button_Shop_Buy, "Shop_Buy"},
              {GAKey::Button_Shop_Buy_Who, "Shop_Buy_{0}_{1}"},
              {GAKey::Button_Shop_TryAD, "Shop_TryAD"},
              {GAKey::Button_Shop_TryAD_Who, "Shop_TryAD_{0}_{1}"},
              {GAKey::Button_Pack, "Pack"},
              {GAKey::Button_Pack_ClickTiggle, "Pack_ClickTiggle"},
              {GAKey::Button_Pack_ClickTiggle_Who, "Pack_ClickTiggle_{0}"},
              {GAKey::Button_Pack_ClickItem, "Pack_ClickItem"},
              {GAKey::Button_Pack_ClickItem_Who, "Pack_ClickItem_{0}_{1}"},
              {GAKey::Button_Pack_Use, "Pack_Use"},
              {GAKey::Button_Pack_Use_Who, "Pack_Use_{0}_{1}"},
              {GAKey::StartGame, "StartGame"},
              {GAKey::Progress, "Progress"},
              {GAKey::Progress_Shop_Reward, "Progress_Shop_Reward"},
              {GAKey::Progress_Shop_Reward_Who, "Progress_Shop_Reward_{0}_{1}"},
              {GAKey::Progress_LaunchCount, "Progress_LaunchCount_{0}"},
              {GAKey::Progress_PlayCount, "Progress_PlayCount_{0}"},
              {GAKey::Ads, "Ads"},
              {GAKey::RewardAds, "Ads_Reward"},
              {GAKey::InterstitialAds, "Ads_Interstitial"},
              {GAKey::FullScreenAds, "Ads_FullScreen"},
              {GAKey::BannerAds, "Ads_Banner"},
              {GAKey::All, "all"},
              {GAKey::Ads_Who_Shouldplay, "Ads_{0}_Shouldplay"},
              {GAKey::Ads_Who_play, "Ads_{0}_play"},
              {GAKey::Ads_Who_playing, "Ads_{0}_playing"},
              {GAKey::Ads_Who_Rewarded, "Ads_{0}_Rewarded"},
              {GAKey::Ads_Who_Click, "Ads_{0}_Click"},
              {GAKey::Ads_Who_ClickLoad, "Ads_{0}_ClickLoad"},
              {GAKey::Ads_Who_ClickLoading, "Ads_{0}_ClickLoading"},
              {GAKey::Ads_Who_Complete, "Ads_{0}_Complete"},
              {GAKey::Ads_Who_Close, "Ads_{0}_Close"},
              {GAKey::Ads_Who_Error, "Ads_{0}_Error"},
              {GAKey::Ads_Who_NotReady, "Ads_{0}_NotReady"},
              {GAKey::Ads_Who_Ecm, "Ads_{0}_ecm"},
              {GAKey::Ads_Who_Ecm_level, "Ads_{0}_ecm_level"},
              {GAKey::Page_Course, "Page_Course"},
              {GAKey::Page_Setting, "Page_Setting"},
              {GAKey::Page_SettingGame, "Page_SettingGame"},
              {GAKey::Page_Shop, "Page_Shop"},
              {GAKey::Page_Pack, "Page_Pack"},
              {GAKey::Page_LevelUp, "Page_LevelUp"},
              {GAKey::Page_Level, "Page_Level"}};
  // Counts the rows of this table only. It catches a row that was dropped here, while a new key
  // needs both a row and a higher number.
  EXPECT_EQ(std::size(rows), 54u);
  // The key is a string view, so the comparison is by content and length and not by address.
  for (const auto& row : rows) EXPECT_EQ(row.key, row.text);
}

TEST(ProviderConfiguration, ReadsAndWritesItsFieldsByTheirExactNames) {
  // An inner list of plain strings becomes a JSON array, even with a single element as in {"I1"}.
  // The keys must match the field names letter for letter, including the spelling of
  // intersititialVideoPosId.
  const nlohmann::json written = {{"appID", "1200"},
                                  {"splashVideoPosId", "S1"},
                                  {"intersititialVideoPosId", {"I1"}},
                                  {"FullScreenVideoPosId", {"F1", "F2"}},
                                  {"rewardVideoPosId", {"R1"}}};
  // The values are given by position, and the last three fields are lists of the same type.
  // Swapping two of them in the struct would still compile, so each list has its own contents to
  // make the swap visible here.
  const ADdata data{"1200", "S1", {"I1"}, {"F1", "F2"}, {"R1"}};
  EXPECT_EQ(engine::typeDesc<ADdata>().write(&data), written);
}

// Every test in the group gets a new capture and a new engine. The capture is declared first, so
// it is in place before the engine starts and is removed only after the engine has gone.
class ProviderBases : public testing::Test {
 protected:
  testing_support::LogCapture log;
  engine::Engine engine;
};

TEST_F(ProviderBases, AreAbstractComponents) {
  // The types are looked up by their registered text names, without creating any of them.
  for (const char* name : {"AdsSDKBase", "GameAnalyticsBase", "GameRecorderBase"}) {
    const engine::TypeInfo* type = engine::TypeRegistry::find(name);
    // Stops the test on a missing type, because the next line reads through the pointer.
    ASSERT_NE(type, nullptr) << name;
    // A registered type without a create function can be found and inherited from, but no instance
    // can be made from it.
    EXPECT_EQ(type->create, nullptr) << name << " must not be placed on its own";
  }
  const engine::TypeInfo* provider = engine::TypeRegistry::find("AdsSDKBase");
  // The two flags are part of the description of the base, so they can be reached by name without
  // knowing the concrete provider.
  EXPECT_NE(provider->findField("isDebug"), nullptr);
  EXPECT_NE(provider->findField("isRewarded"), nullptr);
}

TEST_F(ProviderBases, AnAdProviderOverridingNothingIsNeverReady) {
  // No configuration and no load takes place, so these are the values right after creation. The
  // reward flag starts as true, while every readiness question is answered with no.
  auto& provider = engine::SceneObject::create("GDT").addComponent<BareProvider>();
  EXPECT_FALSE(provider.isDebug);
  EXPECT_TRUE(provider.isRewarded);
  EXPECT_FALSE(provider.IsRewardAdReady());
  EXPECT_FALSE(provider.IsRewardAdLoading());
  EXPECT_FALSE(provider.IsFullScreenAdReady());
  EXPECT_FALSE(provider.IsInterstitialAdReady());
  EXPECT_FALSE(provider.IsBannerAdReady());
  EXPECT_FALSE(provider.IsSplashAdReady());
  EXPECT_FALSE(provider.IsNativeAdReady());

  // The flag starts out true, so it has to be cleared first. Otherwise the check after Rewarded()
  // would pass even if the call did nothing.
  provider.isRewarded = false;
  provider.Rewarded();
  EXPECT_TRUE(provider.isRewarded);
}

TEST_F(ProviderBases, AnalyticsBaseLogsOnlyTheStartCall) {
  auto& analytics = engine::SceneObject::create("Analytics").addComponent<BareAnalytics>();
  // Only this call writes anything: its two arguments joined by a comma and a space.
  analytics.StartWithAppKeyAndChannelId("K", "C");
  analytics.SetLogEnabled(true);
  analytics.Event("Ads", "Ads_all_Close");
  // The overload with attributes and a number is called as well as the plain one above, since each
  // could log on its own.
  analytics.Event("Ads", Attributes{{"a", "b"}}, 3);
  analytics.PageBegin("Page_Shop");
  // The complete capture is compared, so a line from any other call, at any level, would fail the
  // test.
  EXPECT_EQ(log.lines(), (std::vector<engine::LogLine>{{engine::LogLevel::Info, "K, C"}}));
}

}  // namespace
}  // namespace ads
