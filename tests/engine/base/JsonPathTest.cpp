/*
 * Checks the text a JSON path is written as: the root alone, steps by key and by index, and the
 * choice between a bare key after a dot and a quoted key in brackets.
 */
#include <gtest/gtest.h>

#include "engine/base/JsonPath.h"

namespace engine {
namespace {

TEST(JsonPath, WritesMembersAndElements) {
  EXPECT_EQ(JsonPath::root().str(), "$");
  EXPECT_EQ(JsonPath().str(), "$");
  JsonPath component = JsonPath::root().key("objects").index(0).key("components").index(1);
  EXPECT_EQ(component.key("Speed").str(), "$.objects[0].components[1].Speed");
  // Extending a path leaves the original as it was.
  EXPECT_EQ(component.str(), "$.objects[0].components[1]");
}

// A digit inside a key still allows the dot form, but a leading digit, a space, a dot or an empty
// key calls for brackets, where quotes and backslashes are escaped.
TEST(JsonPath, QuotesKeysThatAreNotIdentifiers) {
  struct Case {
    const char* key;
    const char* path;
  } cases[] = {
      {"_speed2", "$._speed2"},
      {"Bull 1", R"($["Bull 1"])"},
      {"1st", R"($["1st"])"},
      {"", R"($[""])"},
      {"a.b", R"($["a.b"])"},
      {"say \"hi\"", R"($["say \"hi\""])"},
      {"back\\slash", R"($["back\\slash"])"},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonPath::root().key(c.key).str(), c.path) << c.key;
}

}  // namespace
}  // namespace engine
