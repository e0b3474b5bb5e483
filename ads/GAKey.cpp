/*
 * Defines the texts used as analytics event ids and values. Plain texts go out as they are, while
 * templates have to be filled first. The views point at string literals and are
 * constant-initialised, so other static objects can read them during their own construction.
 */
#include "ads/GAKey.h"

namespace ads {

const std::string_view GAKey::Button = "Button";
const std::string_view GAKey::Button_StartGame = "StartGame";
const std::string_view GAKey::Button_Setting = "Setting";
const std::string_view GAKey::Button_Course = "Course";
const std::string_view GAKey::Button_Shop = "Shop";
const std::string_view GAKey::Button_Shop_ClickTiggle = "Shop_ClickTiggle";
// Filling "{0}" with "3" gives "Shop_ClickTiggle_3".
const std::string_view GAKey::Button_Shop_ClickTiggle_Who = "Shop_ClickTiggle_{0}";
const std::string_view GAKey::Button_Shop_ClickItem = "Shop_ClickItem";
// Has a second slot: the fill in SdkManager.cpp replaces "{0}" alone and would leave
// "Shop_ClickItem_5_{1}" for the value "5", so a sender has to replace "{1}" as well.
const std::string_view GAKey::Button_Shop_ClickItem_Who = "Shop_ClickItem_{0}_{1}";
const std::string_view GAKey::Button_Shop_Use = "Shop_Use";
const std::string_view GAKey::Button_Shop_Use_Who = "Shop_Use_{0}_{1}";
const std::string_view GAKey::Button_Shop_Buy = "Shop_Buy";
const std::string_view GAKey::Button_Shop_Buy_Who = "Shop_Buy_{0}_{1}";
const std::string_view GAKey::Button_Shop_TryAD = "Shop_TryAD";
const std::string_view GAKey::Button_Shop_TryAD_Who = "Shop_TryAD_{0}_{1}";
const std::string_view GAKey::Button_Pack = "Pack";
const std::string_view GAKey::Button_Pack_ClickTiggle = "Pack_ClickTiggle";
const std::string_view GAKey::Button_Pack_ClickTiggle_Who = "Pack_ClickTiggle_{0}";
const std::string_view GAKey::Button_Pack_ClickItem = "Pack_ClickItem";
const std::string_view GAKey::Button_Pack_ClickItem_Who = "Pack_ClickItem_{0}_{1}";
const std::string_view GAKey::Button_Pack_Use = "Pack_Use";
const std::string_view GAKey::Button_Pack_Use_Who = "Pack_Use_{0}_{1}";
// The same text as Button_StartGame, so the two cannot be told apart by text alone.
const std::string_view GAKey::StartGame = "StartGame";
const std::string_view GAKey::Progress = "Progress";
const std::string_view GAKey::Progress_Shop_Reward = "Progress_Shop_Reward";
const std::string_view GAKey::Progress_Shop_Reward_Who = "Progress_Shop_Reward_{0}_{1}";
// Like the next key, a template without _Who in its name: "{0}" has to be filled before sending.
const std::string_view GAKey::Progress_LaunchCount = "Progress_LaunchCount_{0}";
const std::string_view GAKey::Progress_PlayCount = "Progress_PlayCount_{0}";
// The common event id for ad reports, sent with a filled template such as "Ads_all_play" as its
// value.
const std::string_view GAKey::Ads = "Ads";
const std::string_view GAKey::RewardAds = "Ads_Reward";
const std::string_view GAKey::InterstitialAds = "Ads_Interstitial";
const std::string_view GAKey::FullScreenAds = "Ads_FullScreen";
const std::string_view GAKey::BannerAds = "Ads_Banner";
// Goes into "{0}" to form the entry for all placements together, as in "Ads_all_Close".
const std::string_view GAKey::All = "all";
const std::string_view GAKey::Ads_Who_Shouldplay = "Ads_{0}_Shouldplay";
const std::string_view GAKey::Ads_Who_play = "Ads_{0}_play";
const std::string_view GAKey::Ads_Who_playing = "Ads_{0}_playing";
const std::string_view GAKey::Ads_Who_Rewarded = "Ads_{0}_Rewarded";
const std::string_view GAKey::Ads_Who_Click = "Ads_{0}_Click";
const std::string_view GAKey::Ads_Who_ClickLoad = "Ads_{0}_ClickLoad";
const std::string_view GAKey::Ads_Who_ClickLoading = "Ads_{0}_ClickLoading";
const std::string_view GAKey::Ads_Who_Complete = "Ads_{0}_Complete";
const std::string_view GAKey::Ads_Who_Close = "Ads_{0}_Close";
const std::string_view GAKey::Ads_Who_Error = "Ads_{0}_Error";
const std::string_view GAKey::Ads_Who_NotReady = "Ads_{0}_NotReady";
const std::string_view GAKey::Ads_Who_Ecm = "Ads_{0}_ecm";
// Sent with a level text as its value, where the key above goes with a number.
const std::string_view GAKey::Ads_Who_Ecm_level = "Ads_{0}_ecm_level";
const std::string_view GAKey::Page_Course = "Page_Course";
const std::string_view GAKey::Page_Setting = "Page_Setting";
const std::string_view GAKey::Page_SettingGame = "Page_SettingGame";
const std::string_view GAKey::Page_Shop = "Page_Shop";
const std::string_view GAKey::Page_Pack = "Page_Pack";
const std::string_view GAKey::Page_LevelUp = "Page_LevelUp";
const std::string_view GAKey::Page_Level = "Page_Level";

}  // namespace ads
