/*
 * Turns the JSON answer of the ad configuration service into AdData, strictly: a listed value of
 * the wrong type ends the parse, while an absent or null one keeps its default. parseAdData walks
 * the document from the top down through small readers, which throw Refused with the path of the
 * offending field. It converts that exception, or the LoadError of the JSON parser, into an error
 * text and an empty optional.
 */
#include "ads/AdData.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/base/JsonDocument.h"
#include "engine/base/LoadError.h"

namespace ads {

namespace {

using nlohmann::json;

struct Refused {
  std::string reason;
};

// Folds an explicit null into absent. The returned pointer looks into `object`, so it is valid
// only while the document lives.
const json* member(const json& object, const char* name) {
  const auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

void readInt(const json& object, const char* name, const std::string& at, std::int32_t& out) {
  const json* value = member(object, name);
  if (!value) return;
  if (!value->is_number_integer()) throw Refused{at + name + " is not an integer"};
  // The parser keeps non-negative integers as unsigned and negative ones as signed, so each is
  // compared in its own type before narrowing: 2147483647 and -2147483648 pass, 2147483648 is
  // refused.
  const bool fits = value->is_number_unsigned()
                        ? value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                        : value->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                              value->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (!fits) throw Refused{at + name + " does not fit 32 bits"};
  out = value->get<std::int32_t>();
}

void readText(const json& object, const char* name, const std::string& at, std::string& out) {
  const json* value = member(object, name);
  if (!value) return;
  if (!value->is_string()) throw Refused{at + name + " is not a text"};
  out = value->get<std::string>();
}

const json* readObject(const json& object, const char* name, const std::string& at) {
  const json* value = member(object, name);
  if (value && !value->is_object()) throw Refused{at + name + " is not an object"};
  return value;
}

}  // namespace

std::optional<AdData> parseAdData(std::string_view body, std::string& error) {
  try {
    const json document = engine::parseJsonDocument(body, "answer");
    if (!document.is_object()) throw Refused{"the answer is not a JSON object"};
    AdData result;
    // Checked apart because readInt leaves an absent field alone, and the default 0 would then
    // read as success.
    if (!member(document, "code")) throw Refused{"code is missing"};
    readInt(document, "code", "", result.code);
    if (const json* data = readObject(document, "data", "")) {
      AdDataInner& inner = result.data;
      readInt(*data, "ID", "data.", inner.ID);
      readText(*data, "Media", "data.", inner.Media);
      readText(*data, "Name", "data.", inner.Name);
      readText(*data, "Package", "data.", inner.Package);
      readText(*data, "Description", "data.", inner.Description);
      if (const json* ads = member(*data, "Ads")) {
        if (!ads->is_array()) throw Refused{"data.Ads is not an array"};
        for (std::size_t i = 0; i < ads->size(); ++i) {
          // Gives errors an exact place, such as "data.Ads[2].MediaID is not an integer".
          const std::string at = "data.Ads[" + std::to_string(i) + "].";
          const json& entry = (*ads)[i];
          if (!entry.is_object()) throw Refused{"data.Ads[" + std::to_string(i) + "] is not an object"};
          Ad ad;
          readInt(entry, "ID", at, ad.ID);
          readText(entry, "AdValue", at, ad.AdValue);
          readText(entry, "Description", at, ad.Description);
          readText(entry, "Type", at, ad.Type);
          readInt(entry, "MediaID", at, ad.MediaID);
          inner.Ads.push_back(std::move(ad));
        }
      }
    }
    return result;
  } catch (const Refused& refused) {
    error = refused.reason;
  } catch (const engine::LoadError& e) {
    error = e.what();
  }
  return std::nullopt;
}

}  // namespace ads
