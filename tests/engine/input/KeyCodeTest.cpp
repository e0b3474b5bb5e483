/*
 * Checks that key names and key numbers map to each other and that the numbers stay fixed, because
 * stored files hold them. Names go through keyCodeFromName() and back through keyCodeName(), which
 * gives an empty text for a number without a key.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/input/KeyCode.h"

namespace engine {
namespace {

TEST(KeyCode, NamesReadBackAsTheirKeys) {
  std::set<std::string_view> names;
  // Walks past the gaps between keys. The number written as text is read too, so "97" gives the
  // same key as "A".
  for (int32_t number = 0; number < 1000; ++number) {
    auto key = static_cast<KeyCode>(number);
    std::string_view name = keyCodeName(key);
    if (name.empty()) continue;
    EXPECT_TRUE(names.insert(name).second) << "two keys named " << name;
    EXPECT_EQ(keyCodeFromName(name), key) << name;
    EXPECT_EQ(keyCodeFromName(std::to_string(number)), key) << number;
  }
}

TEST(KeyCode, NumbersStayAsStoredFilesGiveThem) {
  struct Case {
    const char* name;
    int32_t number;
  } cases[] = {
      {"None", 0},         {"Backspace", 8},   {"Return", 13},    {"Escape", 27},  {"Space", 32},
      {"Alpha0", 48},      {"Alpha9", 57},     {"A", 97},         {"Z", 122},      {"Delete", 127},
      {"UpArrow", 273},    {"LeftArrow", 276}, {"PageDown", 281}, {"F1", 282},     {"F12", 293},
      {"RightShift", 303}, {"LeftShift", 304}, {"LeftAlt", 308},  {"Mouse0", 323}, {"Mouse2", 325},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyCodeFromName(c.name), static_cast<KeyCode>(c.number)) << c.name;
  }
}

TEST(KeyCode, RefusesUnknownNamesAndNumbers) {
  // Case, spaces and trailing characters all matter, and a number is taken only if a key has it:
  // "97" is read, "97x" and "400" aren't.
  for (const char* name : {"", "a", "space", "Foo", " A", "A ", "400", "-1", "97x", "0x61", "99999999999"}) {
    EXPECT_EQ(keyCodeFromName(name), std::nullopt) << "'" << name << "'";
  }
  EXPECT_EQ(keyCodeName(static_cast<KeyCode>(400)), "");
}

}  // namespace
}  // namespace engine
