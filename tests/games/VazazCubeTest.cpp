// The Vazaz cube: swipe sectors and sensitivity, probing and sliding with the layer-10
// rule, counting while sliding, faces, and the cube staying put where a level is broken.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "games/vazaz/CharacterControl_Vazaz.h"
#include "games/vazaz/GameSettings_Vazaz.h"
#include "tests/games/VazazRig.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::Vector2;
using engine::Vector3;

void expectAt(const VazazRig& rig, Vector3 expected) {
  const Vector3 at = rig.find("Character").transform().position();
  EXPECT_NEAR(at.x, expected.x, 1e-4f);
  EXPECT_NEAR(at.y, expected.y, 1e-4f);
  EXPECT_NEAR(at.z, expected.z, 1e-4f);
}

// Dereferences the AudioSource unchecked: the sound must exist under Sounds and have one.
bool isPlaying(const VazazRig& rig, const char* sound) {
  return rig.find(std::string("Sounds/") + sound).getComponent<engine::AudioSource>()->isPlaying();
}

// A 5 x 5 field with the cube in its middle and the end block in a corner.
VazazField openField() {
  VazazField field;
  // The size is the distance between the outer cells, not their number: 4 gives the cells -2 to 2,
  // five a side. A free slide from the middle therefore ends at 2 or -2.
  field.addLevel("Open", Vector2(4, 4), Vector3(0, 0, 0), Vector3(2, 0, 2));
  return field;
}

// One row from x = -3 to 3: the cube at its left end, the end block at its right end.
VazazField row(std::vector<Vector3> walls = {}) {
  VazazField field;
  // A size of 6 by 0 gives seven cells in a single line, and each wall takes the place of the
  // block at its position.
  field.addLevel("Row", Vector2(6, 0), Vector3(-3, 0, 0), Vector3(3, 0, 0), walls);
  return field;
}

// Runs two frames before pressing start. Without StartGame the cube ignores swipes, so tests that
// expect movement go through here.
void startPlaying(VazazRig& rig, const VazazField& field) {
  rig.load(field);
  rig.run(2);
  rig.game().StartGame();
}

struct SwipeCase {
  const char* name;
  Vector2 drag;           // from the screen's middle, in pixels
  const char* direction;  // "" when the swipe is no swipe
  // Where the cube rests 60 frames after the drag; for a swipe that is none, this is its start at
  // the origin.
  Vector3 end;
};
// Tests are listed by this, not by the bytes of the case.
void PrintTo(const SwipeCase& c, std::ostream* out) { *out << c.name; }

class VazazSwipe : public ::testing::TestWithParam<SwipeCase> {};

// SwipeSinstivity 5: a swipe must be longer than 50 pixels along its axis.
TEST_P(VazazSwipe, TheSectorAndTheDistanceAlongItsAxisChooseTheSlide) {
  const SwipeCase& c = GetParam();
  VazazRig rig;
  startPlaying(rig, openField());
  rig.drag(Vector2(540, 960), Vector2(540, 960) + c.drag);
  // Read before any further frame, so the direction and the move flag must be set by the drag
  // itself.
  EXPECT_EQ(rig.cube()._direction, c.direction);
  EXPECT_EQ(rig.cube()._move, *c.direction != '\0');
  rig.run(60);
  expectAt(rig, c.end);
}

// The angles in the names fit atan2(x, y), measured from up: {300, 120} gives about 68 degrees,
// between 45 and 135, and so is right. {40, 10} gives about 76 degrees, also right, but its 40
// pixels along that axis do not pass 50. The last argument names each case; gtest needs these
// names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sectors, VazazSwipe,
    ::testing::Values(SwipeCase{"Right", {300, 0}, "right", {2, 0, 0}}, SwipeCase{"Left", {-300, 0}, "left", {-2, 0, 0}},
                      SwipeCase{"Up", {0, 300}, "up", {0, 0, 2}}, SwipeCase{"Down", {0, -300}, "down", {0, 0, -2}},
                      SwipeCase{"MostlyRight", {300, 120}, "right", {2, 0, 0}},
                      SwipeCase{"MostlyUp", {120, 300}, "up", {0, 0, 2}},
                      SwipeCase{"MostlyLeft", {-300, -120}, "left", {-2, 0, 0}},
                      SwipeCase{"MostlyDown", {120, -300}, "down", {0, 0, -2}},
                      // Exactly on a sector bound: no sector holds it.
                      SwipeCase{"Diagonal45", {200, 200}, "", {0, 0, 0}},
                      SwipeCase{"Diagonal135", {200, -200}, "", {0, 0, 0}},
                      SwipeCase{"DiagonalMinus135", {-200, -200}, "", {0, 0, 0}},
                      SwipeCase{"DiagonalMinus45", {-200, 200}, "", {0, 0, 0}},
                      SwipeCase{"AtTheSensitivity", {50, 0}, "", {0, 0, 0}},
                      SwipeCase{"JustPastTheSensitivity", {51, 0}, "right", {2, 0, 0}},
                      SwipeCase{"DownAtTheSensitivity", {0, -50}, "", {0, 0, 0}},
                      SwipeCase{"DownJustPast", {0, -51}, "down", {0, 0, -2}},
                      SwipeCase{"LongAcrossShortAlong", {40, 10}, "", {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VazazCube, ATapMovesNothingEvenAfterASwipeWithAVerticalDistance) {
  VazazRig rig;
  startPlaying(rig, openField());
  // Right, with 200 pixels up as well: a tap judged with these distances would go up.
  rig.drag(Vector2(540, 960), Vector2(840, 1160));
  rig.run(60);
  expectAt(rig, Vector3(2, 0, 0));
  // At (2, 0, 0) the cells at z = 1 and 2 are still free, so a tap wrongly taken for an upward
  // swipe would show in the position.
  rig.tap(Vector2(540, 960));
  rig.run(60);
  expectAt(rig, Vector3(2, 0, 0));
  EXPECT_FALSE(rig.cube()._move);
  EXPECT_EQ(rig.cube()._swipeDistanceX, 0);
  EXPECT_EQ(rig.cube()._swipeDistanceY, 0);
}

TEST(VazazCube, TouchesDuringASlideAreIgnored) {
  VazazRig rig;
  startPlaying(rig, openField());
  rig.drag(Vector2(540, 960), Vector2(840, 960));
  // Without a slide under way the second drag would be an ordinary swipe, and the test would prove
  // nothing.
  ASSERT_TRUE(rig.cube()._move);
  rig.drag(Vector2(540, 960), Vector2(540, 1260));  // up, while sliding right
  rig.run(60);
  expectAt(rig, Vector3(2, 0, 0));
  // The ignored drag must leave the direction alone too, not just the path.
  EXPECT_EQ(rig.cube()._direction, "right");
}

TEST(VazazCube, NothingHappensBeforeTheStartButton) {
  VazazRig rig;
  rig.load(openField());
  rig.run(2);
  // The same drag slides the cube in the other tests, so only the missing StartGame can hold it
  // back.
  rig.drag(Vector2(540, 960), Vector2(840, 960));
  rig.run(60);
  expectAt(rig, Vector3(0, 0, 0));
  EXPECT_FALSE(rig.cube().Enable);
}

TEST(VazazCube, ASlideCountsEveryBlockItEntersAndStopsBeforeAWallWithTheIdleFaceAndItsSound) {
  VazazRig rig;
  startPlaying(rig, row({Vector3(1, 0, 0)}));
  GameSettings_Vazaz& game = rig.game();
  // Of the seven cells, the start at -3 counts as visited from the beginning and the wall takes 1,
  // which leaves five.
  ASSERT_EQ(game.BlockRemains, 5) << "blocks at -2, -1, 0, 2 and the end block";
  // Taken at the start, when 5 blocks remain: 12 / 5 = 2.4 per block.
  const float step = game.ProgressBarSteps;
  EXPECT_FLOAT_EQ(step, 12.0f / 5);

  rig.drag(Vector2(540, 960), Vector2(840, 960));
  EXPECT_EQ(rig.shownFace(), 1) << "moving right";
  // The target is known as soon as the swipe ends: the last cell before the wall at 1.
  EXPECT_FLOAT_EQ(rig.cube()._nextPosition.x, 0);
  // Stops at the frame in which the slide ends, since the sounds checked below last only a short
  // time.
  rig.runUntil([&] { return !rig.cube()._move; }, 120);
  expectAt(rig, Vector3(0, 0, 0));
  EXPECT_EQ(rig.shownFace(), 0);
  EXPECT_TRUE(isPlaying(rig, "Stopped"));
  EXPECT_TRUE(isPlaying(rig, "Pop"));
  // The slide entered -2, -1 and 0, so 5 - 3 = 2 remain, both beyond the wall.
  EXPECT_EQ(game.BlockRemains, 2);
  EXPECT_EQ(rig.find("Canvas/Remains").getComponent<engine::Text>()->text, "2");
  // Three blocks entered move the marker three steps, 3 * 2.4 = 7.2.
  EXPECT_FLOAT_EQ(rig.find("Canvas/Marker").transform().localPosition().x, 3 * step);
}

TEST(VazazCube, ASwipeTowardAWallOrAVisitedBlockChangesNeitherFaceNorSound) {
  VazazRig rig;
  startPlaying(rig, row({Vector3(1, 0, 0)}));
  rig.swipe('R');
  rig.run(60);  // the stop sound has ended
  // The stop sound of the first slide must be over, or the checks in the loop could not tell it
  // from a new one.
  ASSERT_FALSE(isPlaying(rig, "Stopped"));
  for (const char* swipe : {"toward the wall", "back over visited blocks"}) {
    SCOPED_TRACE(swipe);
    // The first letter picks the drag: 't' goes right to the wall at 1, the other goes left to the
    // visited block at -1.
    rig.drag(Vector2(540, 960), Vector2(*swipe == 't' ? 840 : 240, 960));
    EXPECT_FALSE(rig.cube()._move);
    rig.run(30);
    expectAt(rig, Vector3(0, 0, 0));
    EXPECT_EQ(rig.shownFace(), 0);
    EXPECT_FALSE(isPlaying(rig, "Stopped"));
  }
  EXPECT_EQ(rig.game().BlockRemains, 2);
}

TEST(VazazCube, ACellOnLayerTenIsEnteredEndsTheSlideAndLosesItsCollider) {
  VazazField field = row();
  field.extraObjects.push_back({{"name", "Sticky"}, {"layer", 10}, {"position", {0, 0, 0}},
                                {"components", {{{"type", "BoxCollider"}, {"center", {0, 0.3, 0}}, {"size", {1, 0.8, 1}}}}}});
  VazazRig rig;
  startPlaying(rig, field);
  rig.swipe('R');
  // It rests on the cell of the object itself; a wall there would have stopped it at -1.
  expectAt(rig, Vector3(0, 0, 0));
  EXPECT_FALSE(rig.find("Sticky").getComponent<engine::Collider>()->enabled());
  // The block under it was entered and counted; the next swipe slides on to the end.
  EXPECT_EQ(rig.game().BlockRemains, 3);
  rig.swipe('R');
  // The row has no wall, so six blocks remain at the start. The first slide takes -2, -1 and 0,
  // and this one takes 1, 2 and 3, which brings the win panel.
  EXPECT_EQ(rig.game().BlockRemains, 0);
  EXPECT_TRUE(rig.find("Canvas/WinUI").activeSelf());
}

TEST(VazazCube, AScoreObjectWithoutBlockControlIsAWallWithAWarning) {
  VazazField field = row();
  // Like the sticky object, it fills the cell at 0, but it has the tag instead of the layer and no
  // BlockControl.
  field.extraObjects.push_back({{"name", "Loose Tile"}, {"tag", "Score Object"}, {"position", {0, 0, 0}},
                                {"components", {{{"type", "BoxCollider"}, {"center", {0, 0.3, 0}}, {"size", {1, 0.8, 1}}}}}});
  VazazRig rig;
  startPlaying(rig, field);
  rig.swipe('R');
  expectAt(rig, Vector3(-1, 0, 0));
  EXPECT_TRUE(rig.log.contains(engine::LogLevel::Warning,
                               "\"Loose Tile\" is tagged \"Score Object\" but has no BlockControl"));
  EXPECT_FALSE(rig.log.contains(engine::LogLevel::Error, ""));
}

TEST(VazazCube, AProbeThatMeetsNothingStopsTheCubeWithAWarning) {
  VazazField field = row();
  field.ground = false;
  VazazRig rig;
  startPlaying(rig, field);
  // The cube starts at the left end, so the very first probe falls on x = -4, where without the
  // ground there is nothing to hit.
  rig.drag(Vector2(540, 960), Vector2(240, 960));  // left, off the field
  rig.run(30);
  expectAt(rig, Vector3(-3, 0, 0));
  EXPECT_TRUE(rig.log.contains(engine::LogLevel::Warning,
                               "CharacterControl_Vazaz on \"Character\": the probe at (-4, 0, 0) meets nothing"));
}

struct FaceCase {
  const char* state;
  const char* direction;
  int face;
};

TEST(VazazCube, ChangeEmojiShowsExactlyOneFace) {
  VazazRig rig;
  rig.load(openField());
  rig.run(1);
  CharacterControl_Vazaz& cube = rig.cube();
  // The direction matters only while moving, and an empty one gives face 4 just as down does. An
  // unknown state such as "Sleepy" falls back to the idle face 0.
  for (const FaceCase& c : {FaceCase{"Moving", "right", 1}, FaceCase{"Moving", "left", 2}, FaceCase{"Moving", "up", 3},
                            FaceCase{"Moving", "down", 4}, FaceCase{"Moving", "", 4}, FaceCase{"Win", "up", 5},
                            FaceCase{"Lost", "up", 6}, FaceCase{"Idle", "up", 0}, FaceCase{"Sleepy", "up", 0}}) {
    // Set before the call, because ChangeEmoji takes the direction from this field and not from an
    // argument.
    cube._direction = c.direction;
    cube.ChangeEmoji(c.state);
    EXPECT_EQ(rig.shownFace(), c.face) << c.state << " " << c.direction;
  }
}

TEST(VazazCube, WithFewerThanSevenFacesTheCubeSaysSoAndStays) {
  VazazField field = openField();
  // Three faces give the indexes 0 to 2, while the states need 0 to 6.
  field.faces = 3;
  VazazRig rig;
  startPlaying(rig, field);
  rig.drag(Vector2(540, 960), Vector2(840, 960));
  rig.run(30);
  expectAt(rig, Vector3(0, 0, 0));
  EXPECT_TRUE(rig.log.contains(
      engine::LogLevel::Error, "CharacterControl_Vazaz on \"Character\": EmojiList holds 3 faces where 7 are needed"));
  // Faces past the list are skipped, never indexed.
  rig.cube().ChangeEmoji("Lost");
  // "Lost" asks for face 6, which this list does not have; the others are hidden all the same, so
  // none is shown and the result is -1.
  EXPECT_EQ(rig.shownFace(), -1);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
