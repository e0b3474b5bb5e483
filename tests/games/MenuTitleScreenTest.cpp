// The menu's title screen over the shipped menu scene: the menu gets its list from the
// build list, button i still opens build index i, and each button is dressed as its entry
// asks (a game card with its rule and stored best, a demo entry, or hidden), laid out in two
// sections that shrink to fit the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/TextFile.h"
#include "engine/storage/Settings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "games/shell/MenuGenerator.h"
#include "games/shell/MenuTitleScreen.h"
#include "tests/games/ShellRig.h"

namespace Velk::ZURO_KIT {
namespace {

using Strings = std::vector<std::string>;

// The path hangs on the source directory given at build time, so these tests read the shipped
// scene itself and feel any change made to it.
constexpr const char* kMenuScene = ZURO_SOURCE_DIR "/content/scenes/Menu.json";

// A build list of empty stand-in scenes, each entry given as "Name" (a plain path) or
// "Name|<menu texts as JSON>".
std::string buildList(const std::string& name, const Strings& entries) {
  // The position of an entry in the list becomes its build index, so reordering entries changes
  // what the tests expect.
  std::string scenes;
  for (const std::string& entry : entries) {
    // Without a bar this is npos, and substr(0, npos) gives the whole entry, so "Sandbox" needs no
    // case of its own. "Fresh|{...}" has its bar at 5 and yields the name "Fresh" and the JSON
    // from position 6 on.
    const std::size_t bar = entry.find('|');
    const std::string path = writeSceneFile(entry.substr(0, bar), R"("objects": [])");
    // The separator goes in while `scenes` still tells whether this is the first entry; JSON
    // allows no comma before it or after the last.
    scenes += scenes.empty() ? "" : ", ";
    scenes += bar == std::string::npos ? "\"" + path + "\""
                                       : R"({ "file": ")" + path + R"(", "menu": )" + entry.substr(bar + 1) + " }";
  }
  return writeTestFile(name + ".build.json", R"({ "scenes": [ )" + scenes + " ] }");
}

// Build indices run from Start at 0 to Gadget at 7. Sandbox stands at 3, between two games, so
// that grouping by section differs from plain build order. Fresh has a section but no title, rule
// or record, which leaves the defaults to be seen.
const Strings kEntries = {
    R"(Start|{ "section": "hidden" })",
    R"(TheMenu|{ "section": "hidden" })",
    R"(Arena|{ "section": "games", "title": "Arena Game", "rule": "Stay alive" })",
    "Sandbox",
    R"(Timed|{ "section": "games", "title": "Timed", "record": "seconds" })",
    R"(Levels|{ "section": "games", "title": "Levels", "record": "level" })",
    R"(Fresh|{ "section": "games" })",
    R"(Gadget|{ "section": "demos", "title": "Gadget Demo" })",
};

class MenuTitleScreenTest : public testing::Test {
 protected:
  MenuTitleScreenTest() : rig(buildList("title", kEntries)) {}

  // Loads the real menu as index 1, the slot that the empty TheMenu holds in the list, and runs
  // one frame so that the buttons are made and dressed. Stored values a test wants on the cards
  // must be set before this call.
  void openMenu() {
    rig.engine.loadSceneFileNow(kMenuScene, 1);
    rig.runTo(1);
  }
  engine::SceneObject& button(const std::string& name) {
    engine::SceneObject* found = rig.find("Canvas/Menu/Buttons/" + name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  // A missing object is recorded as a failure and read as an empty text, so the remaining checks
  // still run. The failure stands even where an empty text is expected, as for the rule of Timed.
  std::string text(const std::string& path) {
    engine::SceneObject* found = rig.find("Canvas/Menu/Buttons/" + path);
    EXPECT_NE(found, nullptr) << path;
    return found ? found->getComponent<engine::Text>()->text : "";
  }
  // Larger values lie higher on the screen; the order checks rest on that.
  float y(const std::string& name) { return button(name).transform().position().y; }

  ShellRig rig;
};

TEST_F(MenuTitleScreenTest, ButtonIStillOpensBuildIndexIWhateverItsLook) {
  openMenu();
  Strings names;
  for (const auto& child : rig.find("Canvas/Menu/Buttons")->children()) names.push_back(child->name());
  // The hidden entries keep their places among the children. Were they left out, Gadget would be
  // child 5 instead of 7 and the position would no longer give the build index.
  EXPECT_EQ(names, (Strings{"Start", "TheMenu", "Arena", "Sandbox", "Timed", "Levels", "Fresh", "Gadget"}));
  EXPECT_FALSE(button("Start").activeSelf());
  EXPECT_FALSE(button("TheMenu").activeSelf());

  // Opening the menu has used frame 1, so the click is set for frame 2 and the run goes just that
  // far.
  rig.play("2 click Canvas/Menu/Buttons/Gadget\n");
  rig.runTo(2);
  EXPECT_EQ(rig.scenes(), (Strings{"Gadget:7"}));
  // The streamed message is evaluated only when the check fails, that is when there is a warning,
  // so front() is not reached on an empty list.
  EXPECT_TRUE(rig.lines(engine::LogLevel::Warning).empty()) << rig.lines(engine::LogLevel::Warning).front();
}

TEST_F(MenuTitleScreenTest, GameCardsShowTitleRuleAndTheBestStoredDemosTheirCaptionOnly) {
  engine::Settings& stored = rig.engine.settings();
  // Each card reads its best in its own way: Arena names no record and shows the plain number,
  // Timed shows 75 seconds as 01:15 (1 x 60 + 15), and Levels takes the shared CurrentLevel key.
  // Nothing is stored for Fresh.
  stored.setInt("Best.Arena", 12);
  stored.setInt("Best.Timed", 75);
  stored.setInt("CurrentLevel", 3);
  openMenu();

  struct Card {
    const char* name;
    const char* caption;
    const char* rule;
    const char* best;
  };
  // Fresh has no title in its entry, so its caption falls back to the scene name.
  for (const Card& c : {Card{"Arena", "Arena Game", "Stay alive", "BEST 12"}, Card{"Timed", "Timed", "", "BEST 01:15"},
                        Card{"Levels", "Levels", "", "LEVEL 3"}, Card{"Fresh", "Fresh", "", "NOT PLAYED"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(std::string(c.name) + "/Caption"), c.caption);
    EXPECT_EQ(text(std::string(c.name) + "/Rule"), c.rule);
    EXPECT_EQ(text(std::string(c.name) + "/Best"), c.best);
  }
  const MenuTitleScreen& screen = *rig.find("Canvas/Menu")->getComponent<MenuTitleScreen>();
  for (const char* demo : {"Sandbox", "Gadget"}) {
    SCOPED_TRACE(demo);
    // The two texts exist on a demo button as well, since the buttons share a template; they are
    // switched off, not absent.
    EXPECT_FALSE(rig.find("Canvas/Menu/Buttons/" + std::string(demo) + "/Rule")->activeSelf());
    EXPECT_FALSE(rig.find("Canvas/Menu/Buttons/" + std::string(demo) + "/Best")->activeSelf());
    // Compared with the component's own field and not with a number, so the size can be tuned in
    // the scene without touching the test.
    EXPECT_EQ(button(demo).getComponent<engine::RectTransform>()->size, screen.DemoSize);
  }
  EXPECT_EQ(text("Sandbox/Caption"), "Sandbox") << "a plain entry is a demo captioned by its scene name";
  EXPECT_EQ(text("Gadget/Caption"), "Gadget Demo");
}

TEST_F(MenuTitleScreenTest, GamesStackInBuildOrderAboveTheDemoGrid) {
  openMenu();
  // In build order these are indices 2, 4, 5 and 6; the demo at 3 is taken out from among them and
  // must leave the games' order as it was.
  EXPECT_GT(y("Arena"), y("Timed"));
  EXPECT_GT(y("Timed"), y("Levels"));
  EXPECT_GT(y("Levels"), y("Fresh"));
  const float demosHeader = rig.find("Canvas/Demos Header")->transform().position().y;
  EXPECT_LT(demosHeader, y("Fresh"));
  EXPECT_LT(y("Sandbox"), demosHeader);
  EXPECT_EQ(y("Sandbox"), y("Gadget")) << "one row of the grid";
  EXPECT_LT(button("Sandbox").transform().position().x, button("Gadget").transform().position().x);
  // Eight entries fit on the screen, so nothing may be shrunk; the next test covers the list that
  // does not fit.
  EXPECT_FLOAT_EQ(rig.find("Canvas/Menu/Buttons")->transform().lossyScale().x, 1);
}

// Two hidden entries, 12 games and 30 demos make 44 buttons, too many for full size. Demo29 comes
// last in the list and so stands in the lowest row of the grid.
TEST(MenuTitleScreen, ManyScenesShrinkTheMenuToFitAboveItsBottom) {
  Strings entries = {R"(Start|{ "section": "hidden" })", R"(TheMenu|{ "section": "hidden" })"};
  for (int i = 0; i < 12; ++i) entries.push_back("Game" + std::to_string(i) + R"(|{ "section": "games" })");
  for (int i = 0; i < 30; ++i) entries.push_back("Demo" + std::to_string(i));
  ShellRig rig(buildList("many", entries));
  rig.engine.loadSceneFileNow(kMenuScene, 1);
  rig.runTo(1);
  const MenuTitleScreen& screen = *rig.find("Canvas/Menu")->getComponent<MenuTitleScreen>();
  const float scale = rig.find("Canvas/Menu/Buttons")->transform().lossyScale().x;
  EXPECT_LT(scale, 1);
  const engine::SceneObject& last = *rig.find("Canvas/Menu/Buttons/Demo29");
  // The position is that of the button's middle in scaled space while DemoSize is unscaled, so
  // half the height must be multiplied by the scale: a height of 100 at scale 0.5 would reach 25
  // below the middle.
  const float bottom = last.transform().position().y - screen.DemoSize.y / 2 * scale;
  EXPECT_NEAR(bottom, screen.Bottom, 0.5f);
  // The header hangs under the canvas and not under Buttons, so it does not inherit the scale and
  // has to be given the same one.
  EXPECT_FLOAT_EQ(rig.find("Canvas/Demos Header")->transform().lossyScale().x, scale);
}

TEST(MenuTitleScreen, AnAuthoredListIsKeptAndAnUnknownSectionIsListedWithTheDemos) {
  // Start has build index 0 and Odd index 1, while the list written into the scene below names
  // them the other way round. That shows whether the name or the position decides how a button is
  // dressed.
  ShellRig rig(buildList("authored", {R"(Start|{ "section": "hidden" })", R"(Odd|{ "section": "extras" })"}));
  std::string menu = engine::readTextFile(kMenuScene);
  const std::string empty = R"("SceneObjList": [])";
  // The scene must hold this text character for character: if it is not found, find() gives npos
  // and replace() throws std::out_of_range.
  menu.replace(menu.find(empty), empty.size(), R"("SceneObjList": ["Odd", "Start"])");
  rig.engine.loadSceneFileNow(writeTestFile("AuthoredMenu.json", menu), 1);
  rig.runTo(1);
  EXPECT_EQ(rig.find("Canvas/Menu")->getComponent<MenuGenerator>()->SceneObjList, (Strings{"Odd", "Start"}));
  // The first button opens build index 0 (Start, hidden) whatever its caption; the second index 1.
  EXPECT_FALSE(rig.find("Canvas/Menu/Buttons/Odd")->activeSelf());
  EXPECT_TRUE(rig.find("Canvas/Menu/Buttons/Start")->activeSelf());
  // The entry at index 1 has no title, so the caption stays the name from the authored list,
  // although the look comes from the entry of Odd.
  EXPECT_EQ(rig.find("Canvas/Menu/Buttons/Start/Caption")->getComponent<engine::Text>()->text, "Start");
  const Strings warnings = rig.lines(engine::LogLevel::Warning);
  ASSERT_FALSE(warnings.empty());
  // The swapped names can draw warnings of their own from MenuGenerator, so the section warning is
  // looked for in the last line and not in the whole list. The assertion before it keeps back()
  // off an empty list.
  EXPECT_NE(warnings.back().find("build index 1 has the menu section \"extras\" (known: games, demos, hidden)"),
            std::string::npos)
      << warnings.back();
}

}  // namespace
}  // namespace Velk::ZURO_KIT
