// Hostile scene files: templates nested through instances, exponential and quadratic copies,
// and loads past the object limit are refused with the file, the JSON path and the limit,
// instead of exhausting the stack or the memory.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/JsonDocument.h"
#include "engine/base/LoadError.h"
#include "engine/scene/SceneReader.h"

using namespace engine;

namespace {

std::unique_ptr<Scene> fromText(const std::string& text) {
  return SceneReader::fromJson(parseJsonDocument(text, "hostile.json"), "hostile.json", -1);
}

// The message of the load's LoadError, or "" when it loads.
std::string loadFailure(const std::string& text) {
  try {
    fromText(text);
  } catch (const LoadError& e) {
    return e.what();
  }
  return "";
}

std::string key(int level) { return "\"T" + std::to_string(level) + "\""; }

// Templates T0 .. T(levels-1); each of the first `levels - 1` holds `copies` instances of the next,
// as children (or, with `asRoot`, is itself an instance of the next); the scene places one T0.
std::string nestedTemplates(int levels, int copies, bool asRoot = false) {
  std::string templates;
  for (int level = 0; level < levels; ++level) {
    if (level > 0) templates += ",\n";
    templates += key(level) + ": ";
    if (level == levels - 1) {
      templates += "{ \"name\": \"Leaf\" }";
    } else if (asRoot) {
      templates += "{ \"instance\": " + key(level + 1) + " }";
    } else {
      std::string children;
      for (int c = 0; c < copies; ++c) children += std::string(c ? ", " : "") + "{ \"instance\": " + key(level + 1) + " }";
      templates += "{ \"name\": \"N\", \"children\": [ " + children + " ] }";
    }
  }
  return "{ \"templates\": {\n" + templates + "\n}, \"objects\": [ { \"instance\": \"T0\" } ] }";
}

struct HostileCase {
  const char* name;
  int levels;
  int copies;
  bool asRoot;
  const char* limit;  // part of the message
};
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileScene : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileScene, IsRefusedWithTheFileTheJsonPathAndTheLimit) {
  const HostileCase& c = GetParam();
  const std::string message = loadFailure(nestedTemplates(c.levels, c.copies, c.asRoot));
  EXPECT_EQ(message.rfind("hostile.json: $.", 0), 0u) << message;
  EXPECT_NE(message.find(c.limit), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    SceneLimits, HostileScene,
    testing::Values(
        // 257 KB whose templates each hold one instance of the next: once a stack overflow.
        HostileCase{"ChainOfFiveThousandAsChildren", 5000, 1, false, "more than 32 levels deep (the limit)"},
        HostileCase{"ChainOfFiveThousandAsRoots", 5000, 1, true, "more than 32 levels deep (the limit)"},
        // Quadratic in the levels: 3 000 levels once took seconds.
        HostileCase{"ChainOfThreeThousand", 3000, 1, false, "more than 32 levels deep (the limit)"},
        HostileCase{"ChainOfThirtyThree", 33, 1, false, "more than 32 levels deep (the limit)"},
        // 1.6 KB, two instances of the next in each: 26 levels once aborted on memory.
        HostileCase{"TwoCopiesTwentySixLevels", 26, 2, false, "more than 100000 objects"},
        HostileCase{"TenCopiesSixLevels", 6, 10, false, "more than 100000 objects"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(SceneLimits, TheDepthLimitNamesTheInstanceThatGoesPastIt) {
  const std::string message = loadFailure(nestedTemplates(40, 1));
  EXPECT_EQ(message.rfind("hostile.json: $.templates.T31.children[0].instance: templates nested", 0), 0u) << message;
}

TEST(SceneLimits, ThirtyTwoLevelsOfTemplatesLoad) {
  std::unique_ptr<Scene> scene = fromText(nestedTemplates(32, 1));
  ASSERT_EQ(scene->roots().size(), 1u);
  EXPECT_EQ(scene->roots()[0]->treeSize(), 32u);
}

TEST(SceneLimits, AMemoisedDeepTemplateStillCountsItsDepthInsideAnother) {
  // Templates are built in key order: T0 .. T31 first (32 levels, allowed), then Z, which holds T0.
  std::string text = nestedTemplates(32, 1);
  text.insert(text.find("\n}, \"objects\""), ",\n\"Z\": { \"children\": [ { \"instance\": \"T0\" } ] }");
  const std::string message = loadFailure(text);
  EXPECT_EQ(message.rfind("hostile.json: $.templates.Z.children[0].instance: templates nested", 0), 0u) << message;
}

// A template of `width` objects (a root and its children), placed `copies` times, and `extra` plain objects.
std::string wideScene(int width, int copies, int extra) {
  std::string children;
  for (int i = 1; i < width; ++i) children += std::string(i > 1 ? ", " : "") + "{ \"name\": \"C\" }";
  std::string objects;
  for (int i = 0; i < copies; ++i) objects += std::string(i ? ", " : "") + "{ \"instance\": \"Row\" }";
  for (int i = 0; i < extra; ++i) objects += ", { \"name\": \"Extra\" }";
  return "{ \"templates\": { \"Row\": { \"name\": \"Row\", \"children\": [ " + children + " ] } }, \"objects\": [ " +
         objects + " ] }";
}

TEST(SceneLimits, TheObjectLimitCountsTemplatesAndTheirCopiesUpToTheLastObject) {
  // 1 000 template objects and 99 copies of them: exactly the limit.
  std::unique_ptr<Scene> scene = fromText(wideScene(1000, 99, 0));
  EXPECT_EQ(scene->roots().size(), 99u);
  const std::string message = loadFailure(wideScene(1000, 99, 1));
  EXPECT_EQ(message, "hostile.json: $.objects[99]: the scene holds more than 100000 objects with its templates and "
                     "their copies (the limit per load)");
  EXPECT_NE(loadFailure(wideScene(1000, 100, 0)).find("$.objects[99]: the scene holds more than 100000"),
            std::string::npos);
}

}  // namespace
