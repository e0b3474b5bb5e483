/*
 * Checks that JSON text and files are read with comments allowed, and that bad input gives a
 * LoadError which says where the trouble is. Most cases go through loadErrorOf(), which turns the
 * outcome of a parse into a string, so that whole messages can be compared. The rest cover the
 * limit on nesting, just at and just past it, and files that are broken, missing or not files at
 * all.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/JsonDocument.h"
#include "engine/base/LoadError.h"

namespace engine {
namespace {

// Text that parses gives a fixed string, so a missing error shows up as a failed comparison.
// Exceptions of other types are not caught here and fail the test.
std::string loadErrorOf(std::string_view text) {
  try {
    parseJsonDocument(text, "doc.json");
  } catch (const LoadError& error) {
    return error.what();
  }
  return "(no error)";
}

// A depth of 2 gives "[[]]".
std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonDocument, AcceptsComments) {
  nlohmann::json document = parseJsonDocument(R"({
    // the player
    "name": "Player", /* inline */ "layer": 3,
    "position": [0, /* y */ 1, 0] // trailing
  })",
                                              "doc.json");
  EXPECT_EQ(document["name"], "Player");
  EXPECT_EQ(document["layer"], 3);
  EXPECT_EQ(document["position"], nlohmann::json::parse("[0, 1, 0]"));
}

struct SyntaxErrorCase {
  const char* text;
  const char* position;  // what the message starts with
  const char* problem;   // a part of what follows
};
// Tests are listed by this, not by the bytes of the case.
void PrintTo(const SyntaxErrorCase& c, std::ostream* out) { *out << c.position; }

class JsonDocumentSyntaxError : public testing::TestWithParam<SyntaxErrorCase> {};

TEST_P(JsonDocumentSyntaxError, NamesLineAndColumn) {
  const SyntaxErrorCase& c = GetParam();
  std::string message = loadErrorOf(c.text);
  EXPECT_TRUE(message.starts_with(std::string(c.position) + ": ")) << message;
  EXPECT_NE(message.find(c.problem), std::string::npos) << message;
  // The JSON library starts its own messages with this marker, which must not reach the user.
  EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonDocumentSyntaxError,
                         testing::Values(SyntaxErrorCase{"", "doc.json:1:1", "unexpected end of input"},
                                         SyntaxErrorCase{"[1,]", "doc.json:1:4", "unexpected ']'"},
                                         SyntaxErrorCase{"{\n  \"a\" 1\n}", "doc.json:2:7", "expected ':'"},
                                         SyntaxErrorCase{"{\n  \"a\": 1,\n  \"b\": ?\n}", "doc.json:3:8",
                                                         "invalid literal"},
                                         SyntaxErrorCase{"{\r\n  \"a\": tru\r\n}", "doc.json:2:11", "invalid literal"},
                                         SyntaxErrorCase{"[1]\n// fine\n2", "doc.json:3:1", "expected end of input"},
                                         SyntaxErrorCase{"[\"abc\ndef\"]", "doc.json:1:6", "must be escaped"},
                                         SyntaxErrorCase{"[1] /* open", "doc.json:1:12", "missing closing '*/'"},
                                         SyntaxErrorCase{"{\"a\": 1 \"b\": 2}", "doc.json:1:11", "expected '}'"}));

TEST(JsonDocument, NumberTooLargeNamesSourceAndNumber) {
  // The text is valid JSON, but 1e500 is beyond the largest double, about 1.8e308. This message
  // names the number and gives no line or column.
  EXPECT_EQ(loadErrorOf("{\"speed\": 1e500}"), "doc.json: number overflow parsing '1e500'");
}

TEST(JsonDocument, AcceptsDepthOfSixtyFour) {
  EXPECT_NO_THROW(parseJsonDocument(nestedArrays(kMaxJsonDepth), "doc.json"));
  std::string objects;
  for (int i = 0; i < kMaxJsonDepth; ++i) objects += "{\"a\":";
  // The innermost value is a plain number and adds no level, so the objects are nested exactly to
  // the limit.
  objects += "1" + std::string(kMaxJsonDepth, '}');
  EXPECT_NO_THROW(parseJsonDocument(objects, "doc.json"));
}

TEST(JsonDocument, RefusesDepthOfSixtyFiveAtTheBracket) {
  EXPECT_EQ(loadErrorOf(nestedArrays(kMaxJsonDepth + 1)),
            "doc.json:1:65: arrays and objects nested deeper than 64 levels");

  // Brackets inside strings and comments do not count towards the depth.
  std::string text = "// [[[[\n/* {{{{ */ ";
  // Each round adds the text ["]{\"[", and a space: one real bracket, then a string that holds
  // brackets and an escaped quote. 64 rounds reach the limit without passing it, provided that the
  // string's contents are skipped.
  for (int i = 0; i < kMaxJsonDepth; ++i) text += "[\"]{\\\"[\", ";
  // The column of the next character to be added: the distance from the last newline to the end of
  // the text. Here the newline is at index 7 and the size is 8 + 11 + 640 = 659, which gives 652.
  std::size_t column = text.size() - text.rfind('\n');
  text += "[1]";
  EXPECT_EQ(loadErrorOf(text),
            "doc.json:2:" + std::to_string(column) + ": arrays and objects nested deeper than 64 levels");
}

TEST(JsonDocument, RefusesTenMillionOpenBracketsWithoutBuildingThem) {
  // Same message as for 65 brackets: the depth is reported at the 65th, not the missing ends.
  EXPECT_EQ(loadErrorOf(std::string(10'000'000, '[')),
            "doc.json:1:65: arrays and objects nested deeper than 64 levels");
}

TEST(JsonDocument, ReadsFileAndNamesItInErrors) {
  std::string path = std::string(ZURO_BINARY_DIR) + "/JsonDocumentTest.json";
  std::ofstream(path) << "{\n  \"name\": \"Dodge\",\n  \"objects\": [}\n";
  try {
    readJsonFile(path);
    FAIL() << "expected a LoadError";
  } catch (const LoadError& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with(path + ":3:15: ")) << error.what();
  }
  // Opening the stream again empties the file first, so nothing of the broken text remains.
  std::ofstream(path) << "{ \"name\": \"Dodge\" } // done\n";
  EXPECT_EQ(readJsonFile(path)["name"], "Dodge");
  std::remove(path.c_str());
}

TEST(JsonDocument, MissingFileIsLoadError) {
  try {
    readJsonFile("/nonexistent/scene.json");
    FAIL() << "expected a LoadError";
  } catch (const LoadError& error) {
    EXPECT_STREQ(error.what(), "/nonexistent/scene.json: cannot read file: No such file or directory");
  }
}

TEST(JsonDocument, DirectoryIsLoadError) {
  try {
    // On POSIX systems a directory can be opened for reading, so it takes a check of its own and
    // has its own message.
    readJsonFile(ZURO_SOURCE_DIR);
    FAIL() << "expected a LoadError";
  } catch (const LoadError& error) {
    EXPECT_EQ(std::string(error.what()), std::string(ZURO_SOURCE_DIR) + ": cannot read file: not a regular file");
  }
}

}  // namespace
}  // namespace engine
