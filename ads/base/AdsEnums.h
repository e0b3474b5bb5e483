#pragma once
// The vocabulary of the ad layer: ad kinds, placements, ad networks and distribution channels.
// Names are identities outside the program (provider calls, analytics event names), so they
// are spelled letter for letter, and values are fixed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ads {

enum class EAdsType : std::int32_t { Splash, Banner, Interstitial, FullScreen, Rewards, Native };

// The game moment an ad is requested for; numbered 0 to 46 in this order.
enum class EAdsPos : std::int32_t {
  None,
  Splash,
  Banner,
  Reward_Revive,
  Reward_Revive_Level,
  Reward_AddTime,
  Reward_MultiGold,
  Reward_TrySkin,
  Reward_RewardGold,
  Reward_RandomSkin,
  Reward_UpLevel,
  Reward_AddWeapon,
  Reward_RandomWeapon,
  Reward_RandomCore,
  Reward_RandomGold100,
  Reward_Add9Weapon,
  Reward_SpeedUp1,
  Reward_SpeedUp2,
  Reward_SpeedUp3,
  Reward_CountPlus,
  FullScreen_GameOver,
  FullScreen_Die,
  FullScreen_Die_Level,
  FullScreen_Pause2Home,
  FullScreen_Global,
  FullScreen_TrySkin,
  FullScreen_RandomBgTexture,
  FullScreen_RandomBgColor,
  FullScreen_RandomGold20,
  FullScreen_Add3Weapon,
  Interstitial_Pause,
  Interstitial_GameOver2Home,
  Interstitial_Shop,
  Interstitial_TrySkin,
  Interstitial_RandomBgTexture,
  Interstitial_RandomBgColor,
  Interstitial_RandomGold20,
  Interstitial_Add2Weapon,
  Native,
  Native_SelecteLevel,
  Native_Setting,
  Native_GameSetting,
  Native_Die,
  Native_GameOver,
  Native_Reward,
  Native_Strengthen,
  Native_Pause,
};

// The ad network of a build; also the index of the manager's child that carries its provider.
enum class EAdsChannel : std::int32_t { GDT, MetaApp, TopOn, Yomob, ByteDance, Vivo, Oppo, HuaWei, XiaoMi };

// The distribution channel of a build.
enum class EChannel : std::int32_t {
  Test = 0,
  Test233 = 3,
  MoMoYu = 10,
  TapTap = 11,
  HaoYou = 12,
  DouYin = 13,
  GuangHuan = 14,
  YingYongBao = 15,
  Oppo = 16,
  Vivo = 17,
  Leyuan233 = 233,
  q360 = 360,
  GooglePlay = 361,
};

// A value's name; a value outside the enumeration is named by its decimal number.
std::string toString(EAdsType type);
std::string toString(EAdsPos pos);
std::string toString(EAdsChannel channel);
// The kind with exactly this name (letter case counts); nothing for any other text, numbers included.
std::optional<EAdsType> parseAdsType(std::string_view name);

}  // namespace ads
