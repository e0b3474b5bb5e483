// The scene menu: generated buttons with captions and build indices, or the buttons already
// in the menu bound in depth-first order; a click replaces the running scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "games/shell/MenuGenerator.h"
#include "tests/games/ShellRig.h"

namespace Velk::ZURO_KIT {
namespace {

using Strings = std::vector<std::string>;

const char* const kMenuButton = R"("templates": { "Menu Button": { "name": "Menu Button",
    "components": [ { "type": "Button" } ],
    "children": [ { "name": "Frame", "children": [ { "name": "Caption", "components": [ { "type": "Text" } ] } ] } ] },
                 "Caption Only": { "name": "Caption Only", "components": [ { "type": "Text" } ] } },)";

// Build indices 0 to 3 are the empty scenes "A" to "D"; the menu is loaded from text, apart.
class MenuGeneratorTest : public testing::Test {
 protected:
  MenuGeneratorTest() : rig(buildList()) {}

  static std::string buildList() {
    std::vector<std::string> scenes;
    for (const char* name : {"A", "B", "C", "D"}) scenes.push_back(writeSceneFile(name, R"("objects": [])"));
    return writeBuildList("menu", scenes);
  }
  // A menu object "Menu" with one child "Buttons" that receives the clones.
  MenuGenerator& generatingMenu(const std::string& entries, const std::string& prefab = "Menu Button") {
    loadMenu(R"({ "name": "Menu", "children": [ { "name": "Buttons" } ], "components": [ { "type": "MenuGenerator",
                  "SceneObjList": )" + entries + R"(, "menuParent": { "ref": "Menu/Buttons" },
                  "buttonPrefab": { "template": ")" + prefab + R"(" } } ] })");
    return *rig.find("Menu")->getComponent<MenuGenerator>();
  }
  void loadMenu(const std::string& objects) {
    rig.engine.loadSceneFileNow(writeSceneFile("Menu", std::string(kMenuButton) + R"( "objects": [ )" + objects + " ]"));
  }
  // Clicks the button at `path` and returns the scenes once the load is done.
  Strings click(const std::string& path) {
    engine::SceneObject* object = rig.find(path);
    EXPECT_NE(object, nullptr) << path;
    if (!object) return {};
    object->getComponent<engine::Button>()->click();
    rig.runTo(static_cast<int>(rig.engine.time().frameCount) + 1);
    return rig.scenes();
  }
  std::vector<std::string> childNames(const std::string& path) {
    Strings names;
    for (const auto& child : rig.find(path)->children()) names.push_back(child->name());
    return names;
  }

  ShellRig rig;
};

TEST_F(MenuGeneratorTest, GeneratesOneNamedAndCaptionedButtonPerEntry) {
  generatingMenu(R"(["A", "B", "A", "D"])");
  rig.runTo(1);
  EXPECT_EQ(childNames("Menu/Buttons"), (Strings{"A", "B", "A", "D"}));
  Strings captions;
  for (const auto& child : rig.find("Menu/Buttons")->children())
    captions.push_back(child->getComponentInChildren<engine::Text>()->text);
  EXPECT_EQ(captions, (Strings{"A", "B", "A", "D"}));
  EXPECT_TRUE(rig.lines(engine::LogLevel::Warning).empty());
}

// Button i opens build index i; an entry listed twice opens the index of its first occurrence.
TEST_F(MenuGeneratorTest, EachGeneratedButtonOpensItsBuildIndex) {
  const struct {
    int button;
    const char* opens;
  } rows[] = {{0, "A:0"}, {1, "B:1"}, {2, "A:0"}, {3, "D:3"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.button);
    generatingMenu(R"(["A", "B", "A", "D"])");
    rig.runTo(static_cast<int>(rig.engine.time().frameCount) + 1);
    EXPECT_EQ(click("Menu/Buttons/" + rig.find("Menu/Buttons")->children()[row.button]->name()), (Strings{row.opens}));
  }
}

TEST_F(MenuGeneratorTest, AnEntryThatIsNotTheSceneOfItsIndexIsReported) {
  generatingMenu(R"(["A", "Dodge", "C", "D", "Extra"])");
  rig.runTo(1);
  EXPECT_EQ(rig.lines(engine::LogLevel::Warning),
            (Strings{"MenuGenerator on \"Menu\": the button \"Dodge\" opens build index 1, which is the scene \"B\"",
                     "MenuGenerator on \"Menu\": the button \"Extra\" opens build index 4, which the build list does not have"}));
}

TEST_F(MenuGeneratorTest, AButtonlessTemplateGivesPlainCaptions) {
  generatingMenu(R"(["A", "B"])", "Caption Only");
  rig.runTo(1);
  EXPECT_EQ(childNames("Menu/Buttons"), (Strings{"A", "B"}));
  EXPECT_EQ(rig.find("Menu/Buttons/B")->getComponent<engine::Text>()->text, "B");
  EXPECT_TRUE(rig.lines(engine::LogLevel::Warning).empty()) << "captions open nothing, so nothing is checked";
}

TEST_F(MenuGeneratorTest, WithoutATemplateNothingIsMadeAndTheFaultIsNamed) {
  loadMenu(R"({ "name": "Menu", "components": [ { "type": "MenuGenerator", "SceneObjList": ["A"] } ] })");
  rig.runTo(1);
  EXPECT_TRUE(rig.find("Menu")->children().empty());
  EXPECT_EQ(rig.lines(engine::LogLevel::Error), (Strings{"MenuGenerator on \"Menu\": no buttonPrefab, no menu buttons made"}));
}

// Two or more children (here exactly two): the active buttons already there are bound in
// depth-first order, the menu object's own first; nothing is generated.
TEST_F(MenuGeneratorTest, ExistingButtonsAreBoundDepthFirst) {
  const struct {
    const char* button;
    const char* opens;
  } rows[] = {{"Menu", "A:0"}, {"Menu/First", "B:1"}, {"Menu/Group/Nested", "C:2"}, {"Menu/Group/Last", "D:3"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.button);
    loadMenu(R"({ "name": "Menu", "components": [ { "type": "Button" },
                   { "type": "MenuGenerator", "SceneObjList": ["A", "B"], "buttonPrefab": { "template": "Menu Button" } } ],
                 "children": [
                   { "name": "First", "components": [ { "type": "Button" } ] },
                   { "name": "Group", "children": [
                       { "name": "Nested", "components": [ { "type": "Button" } ] },
                       { "name": "Hidden", "active": false, "components": [ { "type": "Button" } ] },
                       { "name": "Last", "components": [ { "type": "Button" } ] } ] } ] })");
    rig.runTo(static_cast<int>(rig.engine.time().frameCount) + 1);
    EXPECT_EQ(childNames("Menu"), (Strings{"First", "Group"}));
    EXPECT_EQ(rig.find("Menu/Group/Hidden")->getComponent<engine::Button>()->onClick.listenerCount(), 0u);
    EXPECT_EQ(click(row.button), (Strings{row.opens}));
  }
}

// A menu whose button template is its own template: each button is a menu that makes buttons
// (once 3.5 GB by frame 20). The engine's clone limits stop it; the game goes on.
TEST_F(MenuGeneratorTest, AMenuThatIsItsOwnButtonTemplateIsStoppedByTheCloneLimits) {
  rig.engine.loadSceneFileNow(writeSceneFile("SelfMenu", R"("templates": { "Menu": { "name": "Menu", "components": [
      { "type": "Button" },
      { "type": "MenuGenerator", "SceneObjList": ["A", "B", "C", "D"], "menuParent": { "ref": "Menu" },
        "buttonPrefab": { "template": "Menu" } } ] } },
    "objects": [ { "instance": "Menu" } ])"));
  rig.runTo(20);
  EXPECT_EQ(rig.engine.time().frameCount, 20u);
  EXPECT_LE(rig.engine.liveObjectCount(), engine::Engine::kMaxLiveObjects);
  const Strings errors = rig.lines(engine::LogLevel::Error);
  ASSERT_FALSE(errors.empty());
  EXPECT_LE(errors.size(), 20u);
  for (const std::string& line : errors) EXPECT_EQ(line.rfind("clone of \"", 0), 0u) << line;
}

}  // namespace
}  // namespace Velk::ZURO_KIT
