#pragma once
// Constants of the Tencent adapter. ActionSetId and SecretKey are build settings
// (ZURO_GDT_ACTION_SET_ID, ZURO_GDT_SECRET_KEY), for the network's user-action reporting;
// nothing reads them, and they are never logged, shown or reflected.
#include <string_view>

namespace ads {

struct GDTConstants {
  // The tag of the adapters' log lines.
  static constexpr std::string_view tagForLog = "ZUROENGINESDK";
  static const std::string_view ActionSetId;  // 12 decimal digits, or empty when not set for the build
  static const std::string_view SecretKey;    // 32 printable characters, or empty when not set for the build
};

// An info line under the adapters' tag: "ZUROENGINESDK: text".
void logTagged(std::string_view text);
// A short toast and the same text as a tagged line.
void toastAndLog(std::string_view text);

}  // namespace ads
