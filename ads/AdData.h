#pragma once
// The ad configuration document that the ad configuration service answers with. Field names
// are matched exactly; fields not listed are ignored; a listed field that is absent (or null)
// counts as empty, except `code`, which must be there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ads {

struct Ad {
  std::int32_t ID = 0;
  std::string AdValue;  // the placement id at the ad network
  std::string Description;
  std::string Type;  // "openscene", "interrupt", "stream", "stimulate"; others are skipped
  std::int32_t MediaID = 0;
};

struct AdDataInner {
  std::int32_t ID = 0;
  std::string Media;  // the ad network application id
  std::string Name;
  std::string Package;
  std::string Description;
  std::vector<Ad> Ads;
};

struct AdData {
  std::int32_t code = 0;  // 0 for success
  AdDataInner data;
};

// Reads a document. Refused, with the reason in `error`: text that is not JSON, nesting past 64
// levels, a top level that is not an object, a listed field of the wrong type (numbers must be
// integers that fit 32 bits), and a missing `code`.
std::optional<AdData> parseAdData(std::string_view body, std::string& error);

}  // namespace ads
