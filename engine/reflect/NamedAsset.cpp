/*
 * Supplies the text handling that namedAssetDesc() shares across asset classes: checking that a
 * value is a name, and wording the errors.
 */
#include "engine/reflect/NamedAsset.h"

#include "engine/reflect/LoadContext.h"

namespace engine::detail {

namespace {
// Only a vowel in first place counts: "audio clip" gets "an", while "sprite" has its first vowel
// at index 3 and gets "a".
std::string withArticle(const char* kind) {
  const std::string k(kind);
  return (k.find_first_of("aeiou") == 0 ? "an " : "a ") + k;
}

// "sprites", "meshes".
std::string plural(const char* kind) {
  const std::string k(kind);
  const bool hissing = k.ends_with("s") || k.ends_with("x") || k.ends_with("sh") || k.ends_with("ch");
  return k + (hissing ? "es" : "s");
}
}  // namespace

std::string readAssetName(const nlohmann::json& j, LoadContext& c, const JsonPath& p, const char* kind) {
  if (!j.is_string()) c.fail(p, "expected " + withArticle(kind) + " name or null, found " + j.dump());
  return j.get<std::string>();
}

// Lists the registered names, or "none" when there are none.
void failUnknownAsset(const nlohmann::json& j, LoadContext& c, const JsonPath& p, const char* kind,
                      const std::vector<std::string>& known) {
  std::string list;
  for (const std::string& n : known) list += (list.empty() ? "" : ", ") + n;
  c.fail(p, "unknown " + std::string(kind) + " " + j.dump() + " (known " + plural(kind) + ": " +
                (list.empty() ? "none" : list) + ")");
}

}  // namespace engine::detail
