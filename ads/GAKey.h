#pragma once
// Analytics event keys. Texts holding "{0}" (or "{0}_{1}") are templates whose placeholders the
// sender fills in: the ad manager puts a placement name, an ad kind name or "all" in "{0}". The
// texts are identities at the analytics service and are spelled exactly so ("Tiggle", "all",
// "ecm"); the keys beyond the ad ones are shared vocabulary for game screens.
#include <string_view>

namespace ads {

struct GAKey {
  static const std::string_view Button;
  static const std::string_view Button_StartGame;
  static const std::string_view Button_Setting;
  static const std::string_view Button_Course;
  static const std::string_view Button_Shop;
  static const std::string_view Button_Shop_ClickTiggle;
  static const std::string_view Button_Shop_ClickTiggle_Who;
  static const std::string_view Button_Shop_ClickItem;
  static const std::string_view Button_Shop_ClickItem_Who;
  static const std::string_view Button_Shop_Use;
  static const std::string_view Button_Shop_Use_Who;
  static const std::string_view Button_Shop_Buy;
  static const std::string_view Button_Shop_Buy_Who;
  static const std::string_view Button_Shop_TryAD;
  static const std::string_view Button_Shop_TryAD_Who;
  static const std::string_view Button_Pack;
  static const std::string_view Button_Pack_ClickTiggle;
  static const std::string_view Button_Pack_ClickTiggle_Who;
  static const std::string_view Button_Pack_ClickItem;
  static const std::string_view Button_Pack_ClickItem_Who;
  static const std::string_view Button_Pack_Use;
  static const std::string_view Button_Pack_Use_Who;
  static const std::string_view StartGame;
  static const std::string_view Progress;
  static const std::string_view Progress_Shop_Reward;
  static const std::string_view Progress_Shop_Reward_Who;
  static const std::string_view Progress_LaunchCount;
  static const std::string_view Progress_PlayCount;
  static const std::string_view Ads;
  static const std::string_view RewardAds;
  static const std::string_view InterstitialAds;
  static const std::string_view FullScreenAds;
  static const std::string_view BannerAds;
  static const std::string_view All;
  static const std::string_view Ads_Who_Shouldplay;
  static const std::string_view Ads_Who_play;
  static const std::string_view Ads_Who_playing;
  static const std::string_view Ads_Who_Rewarded;
  static const std::string_view Ads_Who_Click;
  static const std::string_view Ads_Who_ClickLoad;
  static const std::string_view Ads_Who_ClickLoading;
  static const std::string_view Ads_Who_Complete;
  static const std::string_view Ads_Who_Close;
  static const std::string_view Ads_Who_Error;
  static const std::string_view Ads_Who_NotReady;
  static const std::string_view Ads_Who_Ecm;
  static const std::string_view Ads_Who_Ecm_level;
  static const std::string_view Page_Course;
  static const std::string_view Page_Setting;
  static const std::string_view Page_SettingGame;
  static const std::string_view Page_Shop;
  static const std::string_view Page_Pack;
  static const std::string_view Page_LevelUp;
  static const std::string_view Page_Level;
};

}  // namespace ads
