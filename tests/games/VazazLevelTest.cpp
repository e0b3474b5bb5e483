// The Vazaz levels: which level the stored "CurrentLevel" chooses, building the field by
// downward ray casts, and the level data the load refuses or the game reports.
#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"
#include "engine/base/LoadError.h"
#include "games/vazaz/CharacterControl_Vazaz.h"
#include "games/vazaz/GameSettings_Vazaz.h"
#include "games/vazaz/LevelSetting.h"
#include "tests/games/VazazRig.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::Vector2;
using engine::Vector3;

// The reference points into the Text component, so it must not be kept across a scene reload.
const std::string& textOf(const VazazRig& rig, const char* path) {
  return rig.find(path).getComponent<engine::Text>()->text;
}

// Three levels, each with its own start and end.
VazazField threeLevels() {
  // At a block scale of 1 the fields have 3 by 3, 5 by 3 and 5 by 5 cells. No two levels share a
  // start or an end, so a wrongly chosen level shows in the positions of the cube and of both end
  // pieces.
  VazazField field;
  field.addLevel("Level 1", Vector2(2, 2), Vector3(-1, 0, -1), Vector3(1, 0, 1));
  field.addLevel("Level 2", Vector2(4, 2), Vector3(-2, 0, 1), Vector3(2, 0, -1));
  field.addLevel("Level 3", Vector2(4, 4), Vector3(0, 0, 2), Vector3(0, 0, -2));
  return field;
}

// The warnings and errors are exact counts over the whole log, so an unexpected extra line fails
// the case too.
struct SelectionCase {
  const char* name;
  const char* stored;  // the settings file; empty for none
  int level;           // 0: the completed state
  int warnings;
  int errors;
};
// Tests are listed by this, not by the bytes of the case.
void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class VazazLevelSelection : public ::testing::TestWithParam<SelectionCase> {};

// A case with level 0 takes the first branch and returns there; the others go on to compare the
// built level, the labels and the positions with the level number.
TEST_P(VazazLevelSelection, TheStoredLevelChoosesTheLevelOrTheCompletedPanel) {
  const SelectionCase& c = GetParam();
  // The rig writes this text to the settings file before the scene loads, as the level is chosen
  // from what is stored at that time.
  VazazRig rig(c.stored);
  rig.load(threeLevels());
  rig.run(1);
  GameSettings_Vazaz& game = rig.game();
  EXPECT_EQ(rig.lines(engine::LogLevel::Warning).size(), static_cast<std::size_t>(c.warnings));
  EXPECT_EQ(rig.lines(engine::LogLevel::Error).size(), static_cast<std::size_t>(c.errors));
  if (c.level == 0) {
    EXPECT_TRUE(game.allLevelsCompleted());
    EXPECT_EQ(game.builtLevel(), nullptr);
    // Comparing the whole list shows that the message is logged once and that no other info line
    // comes with it.
    EXPECT_EQ(rig.lines(engine::LogLevel::Info), std::vector<std::string>{"All Levels Completed!"});
    EXPECT_TRUE(rig.find("Canvas/CompletedUI").activeSelf());
    EXPECT_FALSE(rig.find("Canvas/MenuUI").activeSelf());
    // The start call must have no effect here, since there is no level to play on.
    game.StartGame();
    EXPECT_FALSE(rig.cube().Enable) << "no level, no play";
    // The cube rests on the end block where the scene put both: no game ends, nothing advances.
    const int stored = rig.engine.settings().getInt("CurrentLevel");
    rig.run(120);
    EXPECT_FALSE(rig.find("Canvas/WinUI").activeSelf());
    EXPECT_FALSE(rig.find("Canvas/LoseUI").activeSelf());
    EXPECT_EQ(rig.engine.settings().getInt("CurrentLevel"), stored);
    return;
  }
  EXPECT_EQ(game._currentLevel, c.level);
  // Read back from the store: for a first start or a value below 1 this shows that the corrected
  // level 1 was also saved.
  EXPECT_EQ(rig.engine.settings().getInt("CurrentLevel"), c.level);
  ASSERT_NE(game.builtLevel(), nullptr);
  EXPECT_EQ(game.builtLevel()->name(), "Level " + std::to_string(c.level) + "(Clone)");
  // _level is the template and keeps its plain name, while builtLevel is the copy in the scene and
  // carries the "(Clone)" ending.
  EXPECT_EQ(game._level->name(), "Level " + std::to_string(c.level));
  EXPECT_EQ(textOf(rig, "Canvas/Level"), "Level " + std::to_string(c.level));
  EXPECT_EQ(textOf(rig, "Canvas/Current"), std::to_string(c.level));
  // The label is simply the level plus one, even on the last level: level 3 of three shows "4".
  EXPECT_EQ(textOf(rig, "Canvas/Next"), std::to_string(c.level + 1));
  EXPECT_FALSE(rig.find("Canvas/CompletedUI").activeSelf());
  const Vector3 start = game.builtLevel()->getComponent<LevelSetting>()->StartPos;
  const Vector3 end = game.builtLevel()->getComponent<LevelSetting>()->EndPos;
  EXPECT_EQ(rig.find("Character").transform().position(), start);
  EXPECT_EQ(rig.find("StartBlock").transform().position(), start);
  EXPECT_EQ(rig.find("EndBlock").transform().position(), end);
}

// Three levels are listed, so 1 to 3 are played as stored. Values below 1 become 1 with a warning,
// and values above 3 give the completed state without one. The case names become part of the test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Stored, VazazLevelSelection,
    ::testing::Values(SelectionCase{"FirstStart", "", 1, 0, 0},
                      SelectionCase{"Second", R"({"CurrentLevel": 2})", 2, 0, 0},
                      SelectionCase{"TheLastLevelIsPlayed", R"({"CurrentLevel": 3})", 3, 0, 0},
                      SelectionCase{"Zero", R"({"CurrentLevel": 0})", 1, 1, 0},
                      SelectionCase{"Negative", R"({"CurrentLevel": -5})", 1, 1, 0},
                      SelectionCase{"PastTheLast", R"({"CurrentLevel": 4})", 0, 0, 0},
                      SelectionCase{"FarPastTheLast", R"({"CurrentLevel": 99})", 0, 0, 0},
                      // The store reports the damaged file once and starts empty.
                      SelectionCase{"DamagedSettingsFile", "{ not json", 1, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VazazLevel, TheCompletedPanelsButtonStartsOverFromLevelOne) {
  VazazRig rig(R"({"CurrentLevel": 4})");
  rig.load(threeLevels());
  rig.run(1);
  ASSERT_TRUE(rig.game().allLevelsCompleted());
  rig.game().PlayFromFirstLevel();
  // The new level is looked for only after these ticks, as the scene has to be loaded again and
  // run before it.
  rig.run(2);
  EXPECT_EQ(rig.engine.settings().getInt("CurrentLevel"), 1);
  ASSERT_NE(rig.game().builtLevel(), nullptr);
  EXPECT_EQ(rig.game().builtLevel()->name(), "Level 1(Clone)");
}

// The blocks built, by their cells, as (x, z) pairs.
std::set<std::pair<float, float>> blockCells(const VazazRig& rig) {
  // Only direct children with the block's clone name count, so walls are left out. A set holds
  // equal cells once, so its size is the number of covered cells, not of objects; the tests that
  // compare BlockRemains as well would notice doubled blocks.
  std::set<std::pair<float, float>> cells;
  for (const auto& child : rig.game().builtLevel()->children())
    if (child->name() == "Block(Clone)") {
      const Vector3 at = child->transform().position();
      EXPECT_EQ(at.y, 0);
      cells.emplace(at.x, at.z);
    }
  return cells;
}

// A width of 16 at block scale 1 gives columns at -8 to 8, both edges included, which is 17. The
// start takes -8 and the end takes 8, so 15 blocks are left, at -7 to 7.
TEST(VazazLevel, AFieldSixteenWideHasSeventeenColumnsWithoutTheStartAndEndCells) {
  VazazField field;
  field.addLevel("Wide", Vector2(16, 0), Vector3(-8, 0, 0), Vector3(8, 0, 0));
  VazazRig rig;
  rig.load(field);
  rig.run(1);
  std::set<std::pair<float, float>> expected;
  for (int x = -7; x <= 7; ++x) expected.emplace(static_cast<float>(x), 0.0f);
  EXPECT_EQ(blockCells(rig), expected);
  EXPECT_EQ(rig.game().BlockRemains, 16) << "15 blocks and the end block";
  // The bar's full length, the ProgressParScale of 12 from the rig's scene, is shared among the 16
  // pieces: 0.75 for each.
  EXPECT_FLOAT_EQ(rig.game().ProgressBarSteps, 12.0f / 16);
  EXPECT_EQ(textOf(rig, "Canvas/Remains"), "16");
}

TEST(VazazLevel, WallCellsGetNoBlock) {
  VazazField field;
  field.addLevel("Walled", Vector2(4, 4), Vector3(-2, 0, -2), Vector3(2, 0, 2),
                 {Vector3(0, 0, 0), Vector3(1, 0, -2), Vector3(-2, 0, 1)});
  VazazRig rig;
  rig.load(field);
  rig.run(1);
  const auto cells = blockCells(rig);
  // Five by five cells, less three walls, less the start and end cells: 20 blocks. BlockRemains
  // below is 21 because it counts the end block as well.
  EXPECT_EQ(cells.size(), 25u - 3 - 2);
  for (const auto& wall : {std::pair{0.0f, 0.0f}, std::pair{1.0f, -2.0f}, std::pair{-2.0f, 1.0f},
                           std::pair{-2.0f, -2.0f}, std::pair{2.0f, 2.0f}})
    EXPECT_FALSE(cells.count(wall)) << wall.first << ", " << wall.second;
  EXPECT_EQ(rig.game().BlockRemains, 21);
}

// The columns and rows are the expected counts of cells along x and z.
struct ScaleCase {
  float blockScale;
  Vector2 levelScale;
  int columns;
  int rows;
};

TEST(VazazLevel, BothEdgesOfTheFieldGetCellsWhateverTheCellSize) {
  // The count is the number of whole steps that fit, plus one. A width of 2 at 0.5 gives 4 + 1 = 5
  // columns. Scales of 0.1 and 0.3 have no exact float value, so they check that rounding does not
  // drop the last column. A width of 5 at scale 2 fits two steps and gives 3 columns.
  for (const ScaleCase& c : {ScaleCase{0.5f, {2, 1}, 5, 3}, ScaleCase{0.1f, {1.2f, 0}, 13, 1},
                             ScaleCase{0.3f, {2.7f, 0.6f}, 10, 3}, ScaleCase{2, {5, 0}, 3, 1}}) {
    SCOPED_TRACE("BlockScale " + std::to_string(c.blockScale));
    VazazField field;
    // Start and end outside the field, so that every cell gets a block.
    field.addLevel("Scaled", c.levelScale, Vector3(-50, 0, -50), Vector3(50, 0, 50));
    field.game["BlockScale"] = c.blockScale;
    VazazRig rig;
    rig.load(field);
    rig.run(1);
    const auto cells = blockCells(rig);
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(c.columns * c.rows));
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& [x, z] : cells) {
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
    }
    EXPECT_NEAR(minX, -c.levelScale.x / 2, 1e-4f);
    // The last column is counted from the left edge and not taken as the right edge: for a width
    // of 5 at scale 2 it lies at -2.5 + 2 * 2 = 1.5.
    EXPECT_NEAR(maxX, -c.levelScale.x / 2 + static_cast<float>(c.columns - 1) * c.blockScale, 1e-4f);
  }
}

// The component decides whether the value goes into the game settings or into the cube's control;
// the field is the key it replaces there.
struct RefusalCase {
  const char* name;
  const char* component;
  const char* field;
  double value;
};
// Tests are listed by this, not by the bytes of the case.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class VazazRefusedValue : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(VazazRefusedValue, TheLoadFailsNamingFilePathAndValue) {
  const RefusalCase& c = GetParam();
  VazazField field = threeLevels();
  (std::string(c.component) == "GameSettings_Vazaz" ? field.game : field.cube)[c.field] = c.value;
  VazazRig rig;
  try {
    // The value is refused during the load itself, before any frame runs. If the load returns, the
    // next line fails the test.
    rig.load(field);
    FAIL() << "the load was not refused";
  } catch (const engine::LoadError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("VazazField.json"), std::string::npos) << message;
    // The dot ties the field name to the end of a path in the message, so the bare word elsewhere
    // would not do.
    EXPECT_NE(message.find(std::string(".") + c.field), std::string::npos) << message;
    // The value is a double, and the JSON library writes a whole double with a decimal: 0 is
    // expected as "0.0" and -1 as "-1.0".
    EXPECT_NE(message.find("expected a number above zero, found " + nlohmann::json(c.value).dump()), std::string::npos)
        << message;
  }
}

// Zero and a negative number for each field: the lower bound itself is refused, not just the
// values under it.
INSTANTIATE_TEST_SUITE_P(Values, VazazRefusedValue,
                         ::testing::Values(RefusalCase{"ZeroBlockScale", "GameSettings_Vazaz", "BlockScale", 0},
                                           RefusalCase{"NegativeBlockScale", "GameSettings_Vazaz", "BlockScale", -1},
                                           RefusalCase{"ZeroSpeed", "CharacterControl_Vazaz", "Speed", 0},
                                           RefusalCase{"NegativeSpeed", "CharacterControl_Vazaz", "Speed", -2.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored text leads the game to the broken entry, and the error is the complete line expected
// in the log.
struct BrokenLevelCase {
  const char* name;
  const char* stored;
  const char* error;
};

// A level that cannot be built: one error line naming what is missing, and the cube stays.
TEST(VazazLevel, ABrokenLevelIsReportedAndTheCubeDoesNotMove) {
  for (const BrokenLevelCase& c :
       {BrokenLevelCase{"AHoleInTheList", R"({"CurrentLevel": 2})",
                        "GameSettings_Vazaz on \"Game\": Levels has no template at entry 1 (level 2); nothing is built"},
        BrokenLevelCase{"NoLevelSetting", R"({"CurrentLevel": 3})",
                        "GameSettings_Vazaz on \"Game\": the level template \"Bare\" has no LevelSetting; nothing is built"},
        BrokenLevelCase{"NoCustomLevel", "",
                        "GameSettings_Vazaz on \"Game\": LoadCustomLevel is set but CustomLevel is empty; nothing is built"}}) {
    SCOPED_TRACE(c.name);
    VazazField field = threeLevels();
    field.extraTemplates["Bare"] = {{"name", "Bare"}};
    // Replaces the whole list of levels. Level n is entry n - 1, so stored level 2 meets the null
    // entry and level 3 the template that has only a name.
    field.game["Levels"] = {{{"template", "Level 1"}}, nullptr, {{"template", "Bare"}}};
    // Nothing is stored in this case, so level 1 would be playable; the error shows that the game
    // does not fall back on it.
    if (std::string(c.name) == "NoCustomLevel") field.game["LoadCustomLevel"] = true;
    VazazRig rig(c.stored);
    rig.load(field);
    rig.run(2);
    EXPECT_EQ(rig.lines(engine::LogLevel::Error), std::vector<std::string>{c.error});
    EXPECT_EQ(rig.game().builtLevel(), nullptr);
    rig.game().StartGame();
    // StartGame and a real drag together would set the cube sliding on a good level. Here it must
    // stay at the origin, where the scene put it.
    rig.drag(Vector2(540, 960), Vector2(840, 960));
    rig.run(30);
    EXPECT_EQ(rig.find("Character").transform().position(), Vector3(0, 0, 0));
  }
}

TEST(VazazLevel, TheCustomLevelIsPlayedInsteadOfTheListedOne) {
  VazazField field = threeLevels();
  field.addLevel("Custom", Vector2(2, 0), Vector3(-1, 0, 0), Vector3(1, 0, 0));
  // A template of the scene, not listed in Levels.
  field.extraTemplates[field.levels.back().first] = field.levels.back().second;
  // Removed only after the copy above, which reads the last entry. Left in place, the level would
  // also be listed in Levels as number 4.
  field.levels.pop_back();
  field.game["CustomLevel"] = {{"template", "Custom"}};
  field.game["LoadCustomLevel"] = true;
  VazazRig rig(R"({"CurrentLevel": 2})");
  rig.load(field);
  rig.run(1);
  ASSERT_NE(rig.game().builtLevel(), nullptr);
  EXPECT_EQ(rig.game().builtLevel()->name(), "Custom(Clone)");
  // The label still follows the stored number, although the level that was built is the custom
  // one.
  EXPECT_EQ(textOf(rig, "Canvas/Level"), "Level 2");
  // A width of 2 has cells at -1, 0 and 1: one block between the start and the end, plus the end
  // block.
  EXPECT_EQ(rig.game().BlockRemains, 2);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
