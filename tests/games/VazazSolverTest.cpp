// The Vazaz level solver: its answers on small fields, and its answers for every shipped
// level played as swipes in the game itself, which must win each level.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"
#include "games/vazaz/CharacterControl_Vazaz.h"
#include "games/vazaz/GameSettings_Vazaz.h"
#include "games/vazaz/LevelSolver.h"
#include "tests/games/VazazRig.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::Vector2;
using engine::Vector3;
using Verdict = LevelSolver::Verdict;

LevelSolver::Answer solveField(const VazazField& field, double timeLimit = 10) {
  VazazRig rig;
  rig.load(field);
  rig.run(2);
  return LevelSolver(rig.game()).solve(timeLimit);
}

struct FieldCase {
  const char* name;
  Vector2 scale;
  Vector3 start;
  Vector3 end;
  std::vector<Vector3> walls;
  Verdict verdict;
  const char* swipes;
};
// Tests are listed by this, not by the bytes of the case.
void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class VazazSolverField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(VazazSolverField, AnswersWithTheSwipesThatWin) {
  const FieldCase& c = GetParam();
  VazazField field;
  field.addLevel("Level 1", c.scale, c.start, c.end, c.walls);
  const LevelSolver::Answer answer = solveField(field);
  EXPECT_EQ(answer.verdict, c.verdict);
  EXPECT_EQ(answer.swipes, c.swipes);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, VazazSolverField,
    ::testing::Values(
        FieldCase{"OneRow", {4, 0}, {-2, 0, 0}, {2, 0, 0}, {}, Verdict::Solvable, "R"},
        // Up the left column, along the top, down the right one.
        FieldCase{"AroundAWall", {2, 2}, {-1, 0, -1}, {1, 0, -1}, {{0, 0, 0}, {0, 0, -1}}, Verdict::Solvable, "URD"},
        FieldCase{"TheEndInTheMiddleOfARow", {4, 0}, {-2, 0, 0}, {0, 0, 0}, {}, Verdict::Unsolvable, ""},
        // The corner next to the start can be entered but never left: a dead cell.
        FieldCase{"ADeadCorner", {2, 2}, {0, 0, -1}, {1, 0, 1}, {{-1, 0, 0}}, Verdict::Unsolvable, ""},
        FieldCase{"TheEndUnderAWall", {4, 0}, {-2, 0, 0}, {2, 0, 0}, {{2, 0, 0}}, Verdict::Unsolvable, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VazazSolver, AStopCellOnLayerTenEndsTheSlideAsInTheGame) {
  VazazField field;
  field.addLevel("Level 1", Vector2(6, 0), Vector3(-3, 0, 0), Vector3(3, 0, 0));
  field.extraObjects.push_back({{"name", "Sticky"}, {"layer", 10}, {"position", {0, 0, 0}},
                                {"components", {{{"type", "BoxCollider"}, {"center", {0, 0.3, 0}}, {"size", {1, 0.8, 1}}}}}});
  const LevelSolver::Answer answer = solveField(field);
  EXPECT_EQ(answer.verdict, Verdict::Solvable);
  EXPECT_EQ(answer.swipes, "RR");
}

// Sticky cells everywhere: each swipe moves one cell. No path through all 144 cells ends on
// a cell of the start's colour on a chessboard, but the search does not know that and would
// try them all.
TEST(VazazSolver, ASearchPastTheTimeLimitIsGivenUp) {
  VazazField field;
  field.addLevel("Level 1", Vector2(11, 11), Vector3(-5.5f, 0, -5.5f), Vector3(0.5f, 0, 0.5f));
  for (int x = 0; x < 12; ++x)
    for (int z = 0; z < 12; ++z)
      field.extraObjects.push_back(
          {{"name", "Sticky"}, {"layer", 10}, {"position", {x - 5.5, 0, z - 5.5}},
           {"components", {{{"type", "BoxCollider"}, {"center", {0, 0.3, 0}}, {"size", {1, 0.8, 1}}}}}});
  const LevelSolver::Answer answer = solveField(field, 0.05);
  EXPECT_EQ(answer.verdict, Verdict::GaveUp) << LevelSolver::describe(answer, 0.05);
  EXPECT_LT(answer.seconds, 1);
  EXPECT_EQ(LevelSolver::describe(answer, 0.05), "gave up after 0.05 s");
}

TEST(VazazSolver, DescribesEachVerdict) {
  LevelSolver::Answer answer;
  answer.verdict = Verdict::Solvable;
  answer.swipes = "RULD";
  EXPECT_EQ(LevelSolver::describe(answer, 10), "solvable in 4 swipes: R U L D");
  answer.verdict = Verdict::Unsolvable;
  EXPECT_EQ(LevelSolver::describe(answer, 10), "unsolvable");
  answer.verdict = Verdict::GaveUp;
  EXPECT_EQ(LevelSolver::describe(answer, 2.5), "gave up after 2.5 s");
}

TEST(VazazSolver, ALevelTheGameDidNotBuildIsRefused) {
  VazazField field;
  field.addLevel("Level 1", Vector2(4, 0), Vector3(-2, 0, 0), Vector3(2, 0, 0));
  VazazRig rig(R"({"CurrentLevel": 2})");  // past the last level
  rig.load(field);
  rig.run(2);
  EXPECT_THROW(LevelSolver{rig.game()}, std::runtime_error);
}

// The solver's answer for each shipped level, swiped by a player in the shipped scene, wins it.
TEST(VazazShippedLevels, TheSolversAnswerWinsEachOfThemInTheGame) {
  int levels = 0;
  for (int level = 1; levels == 0 || level <= levels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    VazazRig rig;
    const GameSettings_Vazaz& built = LevelSolver::buildLevel(rig.engine, VazazRig::kScene, level);
    levels = static_cast<int>(built.Levels.size());
    ASSERT_GE(levels, 12);
    const LevelSolver::Answer answer = LevelSolver(built).solve(10);
    ASSERT_EQ(answer.verdict, Verdict::Solvable);

    rig.find("Canvas/MenuUI/StartButton").getComponent<engine::Button>()->click();
    for (char swipe : answer.swipes) {
      ASSERT_TRUE(rig.cube().Enable) << "the game ended before the swipe " << swipe;
      rig.swipe(swipe);
    }
    EXPECT_FALSE(rig.cube().Enable);
    EXPECT_EQ(rig.game().BlockRemains, 0);
    EXPECT_TRUE(rig.find("Canvas/WinUI").activeSelf());
    EXPECT_EQ(rig.engine.settings().getInt("CurrentLevel"), level + 1);
    EXPECT_TRUE(rig.lines(engine::LogLevel::Warning).empty()) << rig.lines(engine::LogLevel::Warning).front();
    EXPECT_TRUE(rig.lines(engine::LogLevel::Error).empty()) << rig.lines(engine::LogLevel::Error).front();
  }
}

}  // namespace
}  // namespace Velk::ZURO_KIT
