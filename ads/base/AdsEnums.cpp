/*
 * Attaches text names to the ad enumerations and converts between values and names by searching
 * those tables. The plain lists follow the enumerator order of the header, so position decides
 * which value a name belongs to. EChannel has gaps in its numbering and therefore pairs each name
 * with its number.
 */
#include "ads/base/AdsEnums.h"

#include "engine/describe/Describe.h"

// A new enumerator needs its name at the same position here, or the names after it shift to wrong
// values.
ZURO_ENUM(::ads::EAdsType, "Splash", "Banner", "Interstitial", "FullScreen", "Rewards", "Native")
ZURO_ENUM(::ads::EAdsPos, "None", "Splash", "Banner", "Reward_Revive", "Reward_Revive_Level", "Reward_AddTime",
          "Reward_MultiGold", "Reward_TrySkin", "Reward_RewardGold", "Reward_RandomSkin", "Reward_UpLevel",
          "Reward_AddWeapon", "Reward_RandomWeapon", "Reward_RandomCore", "Reward_RandomGold100", "Reward_Add9Weapon",
          "Reward_SpeedUp1", "Reward_SpeedUp2", "Reward_SpeedUp3", "Reward_CountPlus", "FullScreen_GameOver",
          "FullScreen_Die", "FullScreen_Die_Level", "FullScreen_Pause2Home", "FullScreen_Global", "FullScreen_TrySkin",
          "FullScreen_RandomBgTexture", "FullScreen_RandomBgColor", "FullScreen_RandomGold20", "FullScreen_Add3Weapon",
          "Interstitial_Pause", "Interstitial_GameOver2Home", "Interstitial_Shop", "Interstitial_TrySkin",
          "Interstitial_RandomBgTexture", "Interstitial_RandomBgColor", "Interstitial_RandomGold20",
          "Interstitial_Add2Weapon", "Native", "Native_SelecteLevel", "Native_Setting", "Native_GameSetting",
          "Native_Die", "Native_GameOver", "Native_Reward", "Native_Strengthen", "Native_Pause")
ZURO_ENUM(::ads::EAdsChannel, "GDT", "MetaApp", "TopOn", "Yomob", "ByteDance", "Vivo", "Oppo", "HuaWei", "XiaoMi")
ZURO_ENUM_VALUES(::ads::EChannel, {"Test", 0}, {"Test233", 3}, {"MoMoYu", 10}, {"TapTap", 11}, {"HaoYou", 12},
                 {"DouYin", 13}, {"GuangHuan", 14}, {"YingYongBao", 15}, {"Oppo", 16}, {"Vivo", 17},
                 {"Leyuan233", 233}, {"q360", 360}, {"GooglePlay", 361})

namespace ads {

namespace {

// Linear search by number. For EAdsType, 3 gives "FullScreen", while 9 matches no entry and comes
// back as "9".
template <class E>
std::string nameOf(E value) {
  const auto number = static_cast<std::int32_t>(value);
  for (const engine::EnumEntry& e : engine::enumEntries<E>())
    if (e.value == number) return std::string(e.name);
  return std::to_string(number);
}

}  // namespace

std::string toString(EAdsType type) { return nameOf(type); }
std::string toString(EAdsPos pos) { return nameOf(pos); }
std::string toString(EAdsChannel channel) { return nameOf(channel); }

// Compares whole names only, so "Rewards" gives the kind with value 4 but "rewards" gives nothing.
// The decimal text that toString writes for an unknown value therefore does not parse back.
std::optional<EAdsType> parseAdsType(std::string_view name) {
  for (const engine::EnumEntry& e : engine::enumEntries<EAdsType>())
    if (e.name == name) return static_cast<EAdsType>(e.value);
  return std::nullopt;
}

}  // namespace ads
