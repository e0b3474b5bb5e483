// The crowd runner: formation, gates, obstacles and splats, fights, jump pads, the end-line tower and the win.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RunnerRig.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Time.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"
#include "games/runner/CharChildControl.h"
#include "games/runner/CharacterControl_Count.h"
#include "games/runner/EnemySpotControl.h"
#include "games/runner/GameSettings_Runner.h"
#include "kit/gates/Zuro_Gate.h"
#include "kit/gates/Zuro_Repeat.h"
#include "kit/movement/Zuro_RoadMovement.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

// A crowd of 7 on a road from x -3 to 3, figures easing in 0.2 s; enemy groups of 5 (or 1), obstacles,
// steps, gate pairs and a jump pad as templates that the tests place; no gravity, and figures that
// touch things as triggers, so that they do not push each other out of the formation.
constexpr const char* kCrowdScene = R"({
  "name": "CrowdTest",
  "templates": {
    "Figure": { "name": "Figure",
      "components": [
        { "type": "CharChildControl", "ToPositionDelta": 0.2, "JumpForce": 5,
          "AnimationController": { "ref": "Figure/Model", "component": "Animator" },
          "SplatList": [ { "template": "Splat" } ], "EnemySplatList": [ { "template": "Enemy Splat" } ] },
        { "type": "RigidBody", "useGravity": false, "freezeRotation": true },
        { "type": "SphereCollider", "isTrigger": true, "center": [0, 0.3, 0], "radius": 0.15 } ],
      "children": [ { "name": "Model", "components": [ { "type": "Animator" } ] } ] },
    "Splat": { "name": "Splat" },
    "Enemy Splat": { "name": "Enemy Splat" },
    "Enemy": { "name": "Enemy", "tag": "Enemy", "layer": 8,
      "components": [ { "type": "SphereCollider", "isTrigger": true, "center": [0, 0.3, 0], "radius": 0.15 } ],
      "children": [ { "name": "Model", "components": [ { "type": "Animator" } ] } ] },
    "Enemy Group": { "name": "Enemy Group",
      "children": [
        { "name": "Group", "tag": "Enemy", "layer": 7,
          "components": [
            { "type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [4, 1, 2.5] },
            { "type": "EnemySpotControl", "NumberOfChilds": 5, "EnemyPref": { "template": "Enemy" },
              "CurrentChildCount": { "ref": "Enemy Group/Label", "component": "TextMesh" },
              "CircleRange": { "ref": "Enemy Group/Ring" }, "CircleScaleFactor": 0.5,
              "DistanceFactor": 0.3, "Radius": 2.4 } ] },
        { "name": "Ring" },
        { "name": "Label", "components": [ { "type": "TextMesh" } ] } ] },
    "Obstacle": { "name": "Obstacle", "tag": "Enemy", "layer": 9,
      "components": [ { "type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [6, 1, 0.3] } ] },
    "Jump Pad": { "name": "Jump Pad", "layer": 11,
      "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [6, 0.2, 0.3] } ] },
    "Step": { "name": "Step", "tag": "Score Object",
      "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [4, 0.2, 1] },
                      { "type": "AudioSource", "clip": "Coin", "playOnAwake": false } ],
      "children": [ { "name": "Body", "components": [ { "type": "MeshRenderer" } ] } ] }
  },
  "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [0, 8, -10], "components": [ { "type": "Camera" } ] },
    { "name": "MainMenu" },
    { "name": "InGameMenu", "active": false },
    { "name": "EndGameMenu", "active": false },
    { "name": "WinUI", "active": false },
    { "name": "LoseUI", "active": false },
    { "name": "Continue", "active": false },
    { "name": "Score", "components": [ { "type": "Text" } ] },
    { "name": "Main Control",
      "components": [
        { "type": "GameSettings_Runner", "MainMenu": { "ref": "MainMenu" }, "InGameMenu": { "ref": "InGameMenu" },
          "EndGameMenu": { "ref": "EndGameMenu" }, "WinUI": { "ref": "WinUI" }, "LoseUI": { "ref": "LoseUI" },
          "WinContinueButton": { "ref": "Continue" }, "ScoreText": { "ref": "Score", "component": "Text" } },
        { "type": "Zuro_Repeat", "MultiplayerPrefab": { "template": "Step" }, "Amount": 3,
          "ScoreMultiplayerJump": 0.2, "Offset": [0, 0.5, 1.2], "StartWorldPosition": [0, 0, 200],
          "TargetColorChangeName": "Body", "CollectColor": [1, 0.8, 0, 1] } ] },
    { "name": "Leader",
      "components": [
        { "type": "RigidBody", "isKinematic": true, "useGravity": false },
        { "type": "SphereCollider", "isTrigger": true, "center": [0, 0.5, 0] },
        { "type": "Zuro_RoadMovement", "ForwardSpeed": 6, "RoadConsetrains": [-3, 3] },
        { "type": "CharacterControl_Count", "MainControl": { "ref": "Main Control" },
          "ChildPrefab": { "template": "Figure" }, "ChildHolder": { "ref": "Leader/Holder" }, "StartAmount": 7,
          "DistanceFactor": 0.3, "Radius": 2.4, "CurrentChildCount": { "ref": "Leader/Label/Count", "component": "TextMesh" },
          "MoveSpeedAtEnd": 4, "CameraOffset": [0, 3, -3], "CameraRotation": [35, 0, 0], "CameraOffsetSpeed": 2,
          "MaxChildsAtEndGame": 40, "MaxChildsOnLevel": 3, "RepeatNumTimes": 1,
          "TowerChildOffsetX": 0.4, "TowerChildOffsetY": 0.5,
          "TowerBuildSFX": { "ref": "Leader/Tower Sound", "component": "AudioSource" } } ],
      "children": [
        { "name": "Holder", "components": [ { "type": "AudioSource", "clip": "Hit", "playOnAwake": false } ] },
        { "name": "Label", "children": [ { "name": "Count", "components": [ { "type": "TextMesh" } ] } ] },
        { "name": "Tower Sound", "components": [ { "type": "AudioSource", "clip": "Coin", "playOnAwake": false } ] } ] }
  ]
})";

// Loads the scene above afresh for each test and keeps raw pointers into it. They stay good as
// long as the scene is loaded and the leader and holder are not destroyed.
class Crowd : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60;

  Crowd() {
    // Defined before the scene is loaded, because its audio sources name these clips.
    for (const char* sound : {"Coin", "Hit"}) engine::AudioClip::define(sound, 0.5f);
    scene = &engine.loadSceneFileNow(writeTestScene("CrowdTest", kCrowdScene));
    leader = &find("Leader");
    crowd = leader->getComponent<CharacterControl_Count>();
    road = leader->getComponent<Zuro_RoadMovement>();
    holder = &find("Leader/Holder");
    // The first frame lets the leader create its 7 figures, so tests begin with the crowd already
    // there and easing into place.
    run(1);
  }

  // Dereferences the result unchecked, so the path must exist in the scene.
  SceneObject& find(const std::string& path) const { return *scene->findByPath(path); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(kStep);
  }
  void runSeconds(double seconds) {
    // The tiny allowance keeps rounding in the summed steps from costing an extra frame: 0.5 s
    // should end after 30 steps even if their sum falls just short.
    const double until = engine::Time::timeAsDouble() + seconds - 1e-9;
    while (engine::Time::timeAsDouble() < until) engine.tick(kStep);
  }
  SceneObject& place(const std::string& templateName, Vector3 at) {
    // The copy has not started yet when this returns. Tests use that to change its fields, such as
    // the size of an enemy group, before the next frame.
    SceneObject& o = *engine.instantiate(*scene->findTemplate(templateName), at, engine::Quaternion::identity());
    return o;
  }
  // A gate pair at `at` whose gate A has `text`.
  SceneObject& gateA(const std::string& text) {
    SceneObject& pair = SceneObject::create("Gate Pair");
    auto& gate = pair.addComponent<Zuro_Gate>();
    gate.GateAText = text;
    gate.PositiveModel = &SceneObject::create("Positive", &pair.transform());
    gate.NegativeModel = &SceneObject::create("Negative", &pair.transform());
    gate.CustomModel = &SceneObject::create("Custom", &pair.transform());
    SceneObject& a = SceneObject::create("GateA", &pair.transform());
    a.setTag("Gate");
    a.addComponent<engine::BoxCollider>().setIsTrigger(true);
    gate.GateA = &a;
    // The gate needs a frame to start with the fields set above before anything touches it.
    run(1);
    return a;
  }
  // Hands the collider straight to the leader's handler, so the effect does not wait for physics.
  void touchLeader(SceneObject& o) { crowd->onTriggerEnter(*o.getComponent<engine::Collider>()); }
  // A copy of the list, because figures leave the holder as they die or are parked, which would
  // upset a loop over the holder's own children.
  std::vector<SceneObject*> figures() const {
    std::vector<SceneObject*> all;
    for (const auto& child : holder->children()) all.push_back(child.get());
    return all;
  }
  // The index is the present place in the holder, so once a figure has left, those after it move
  // down by one.
  CharChildControl& figure(std::size_t i) const {
    return *holder->children()[i]->getComponent<CharChildControl>();
  }
  // Looks at root objects only, which is where splats are expected: one placed under a figure
  // would vanish with it.
  int count(const std::string& rootName) const {
    int n = 0;
    for (const auto& root : scene->roots())
      if (root->name() == rootName) ++n;
    return n;
  }
  bool storedLoseShown() const { return find("LoseUI").activeSelf(); }

  testing_support::LogCapture log;  // before the engine, which logs to its end
  engine::Engine engine;
  // Built from the engine, so it has to be declared after it.
  TestSettingsFile settings{engine, {}};
  engine::Scene* scene = nullptr;
  SceneObject* leader = nullptr;
  CharacterControl_Count* crowd = nullptr;
  Zuro_RoadMovement* road = nullptr;
  SceneObject* holder = nullptr;
};

// Figure i stands at a distance of 0.3 * sqrt(i), turned by 2.4 radians from the one before. The
// square root makes the area grow evenly with the number of figures: the distance is 0.3 for i = 1
// and about 1.9 for i = 40. The first one stands in the centre, and the height is 0.1 throughout.
TEST(CrowdFormation, IsASpiralThatFillsADisc) {
  EXPECT_EQ(CharacterControl_Count::formationPlace(0, 0.3f, 2.4f), Vector3(0, 0.1f, 0));
  for (int i : {1, 2, 5, 40}) {
    const Vector3 p = CharacterControl_Count::formationPlace(i, 0.3f, 2.4f);
    EXPECT_NEAR(p.x, 0.3f * std::sqrt(float(i)) * std::cos(2.4f * i), 1e-5f) << i;
    EXPECT_NEAR(p.z, 0.3f * std::sqrt(float(i)) * std::sin(2.4f * i), 1e-5f) << i;
    EXPECT_FLOAT_EQ(p.y, 0.1f);
  }
}

TEST_F(Crowd, FormsItsStartAmountEasingIntoPlace) {
  ASSERT_EQ(figures().size(), 7u);
  EXPECT_EQ(crowd->numberOfChilds(), 7);
  EXPECT_EQ(find("Leader/Label/Count").getComponent<engine::TextMesh>()->text, "7");
  // Half-way through the ease the cubic ease-out has covered 7/8 of the way.
  run(6);
  const Vector3 place3 = CharacterControl_Count::formationPlace(3, 0.3f, 2.4f);
  EXPECT_NEAR(figure(3).transform().localPosition().x, place3.x * 0.875f, 1e-4f);
  // Together with the 0.1 s above this passes the 0.2 s of the ease, so the figures now stand
  // exactly in place.
  runSeconds(0.15);
  // Both can start from 0 because the first figure stands at x 0.
  float lowest = 0, highest = 0;
  for (std::size_t i = 0; i < 7; ++i) {
    const Vector3 place = CharacterControl_Count::formationPlace(static_cast<int>(i), 0.3f, 2.4f);
    const Vector3 at = figure(i).transform().localPosition();
    EXPECT_NEAR(at.x, place.x, 1e-5f) << i;
    EXPECT_NEAR(at.z, place.z, 1e-5f) << i;
    EXPECT_EQ(figure(i).IdleTargetPos, place);
    lowest = std::min(lowest, place.x);
    highest = std::max(highest, place.x);
  }
  // The leader's road narrows by the reach of the crowd on each side, so that the outermost
  // figures stay on it. For 7 figures x runs from about -0.59 to 0.57, which leaves the leader
  // about -2.41 to 2.43.
  EXPECT_FLOAT_EQ(road->RoadConsetrains.x, -3 - lowest);
  EXPECT_FLOAT_EQ(road->RoadConsetrains.y, 3 - highest);
  const auto& sphere = *leader->getComponent<engine::SphereCollider>();
  // The leader's trigger sphere spans the crowd's width: radius about 0.58, with its centre
  // shifted to the middle of the crowd. Its height stays as the scene sets it.
  EXPECT_FLOAT_EQ(sphere.radius(), (highest - lowest) / 2);
  EXPECT_FLOAT_EQ(sphere.center().x, (highest + lowest) / 2);
  EXPECT_FLOAT_EQ(sphere.center().y, 0.5f);
}

TEST_F(Crowd, StartsRunningOnStartMoveAndNewFiguresRunAtOnce) {
  EXPECT_FALSE(figure(2).AnimationController->getBool("Run"));
  crowd->StartMove();
  EXPECT_TRUE(road->Enable);
  EXPECT_TRUE(figure(2).AnimationController->getBool("Run"));
  crowd->InstantAddStickMan(1);
  // The new figure comes last, at index 7, and must run although StartMove was called before it
  // existed.
  EXPECT_TRUE(figure(7).AnimationController->getBool("Run"));
  // The speed is drawn for each figure, so only its range can be checked.
  const float speed = figure(7).AnimationController->getFloat("RandomSpeed");
  EXPECT_GE(speed, 0.8f);
  EXPECT_LE(speed, 1.2f);
}

TEST_F(Crowd, AGateGrowsTheCrowdByItsArithmeticAndNeverShrinksIt) {
  // Results below 7 leave the crowd as it is, and so do a division by zero, a capital X and a
  // number too large for a float. Fractions are cut off: 7 * 1.5 = 10.5 gives 10.
  const std::pair<const char*, std::size_t> cases[] = {
      {"x2", 14}, {"+3", 10}, {"-2", 7}, {"\xC3\xB7" "0", 7}, {"x0", 7}, {"X2", 7}, {"+1e40", 7}, {"x1.5", 10}};
  for (const auto& [text, size] : cases) {
    while (figures().size() > 7) {
      SceneObject& extra = *holder->children().back();
      // Taken out of the holder first, because destruction waits for the frame. Without this the
      // holder's size would not drop and the loop would not end.
      extra.transform().setParent(nullptr);
      engine.destroy(extra);
    }
    // The figures were removed behind the crowd's back, so it has to count again before the gate
    // works from its number.
    crowd->UpdateChildNumber();
    touchLeader(gateA(text));
    EXPECT_EQ(figures().size(), size) << text;
    EXPECT_EQ(crowd->numberOfChilds(), static_cast<int>(size)) << text;
    run(1);
  }
}

TEST_F(Crowd, AHugeGateResultIsHeldAtTheLargestCrowdWithOneWarning) {
  // 7 times 1k asks for 7000 figures, well above the limit of 2000.
  touchLeader(gateA("x1k"));
  EXPECT_EQ(crowd->numberOfChilds(), CharacterControl_Count::kMaxCrowd);
  int warnings = 0;
  // Searches for part of the message, so that the rest of its wording may change. One touch must
  // warn once, not once for each figure refused.
  for (const auto& line : log.lines())
    if (line.text.find("is held at 2000") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(Crowd, AFigureDiesOnAnObstacleWithASplatAndTheCountDropsAtOnce) {
  auto& sound = *holder->getComponent<engine::AudioSource>();
  SceneObject& obstacle = place("Obstacle", {0, 0, 30});
  // A checked reference, because the figure is destroyed during this test. It is expected to be
  // alive until the frame below and gone after it.
  const engine::Ref<SceneObject> first(holder->children()[1].get());
  first->getComponent<CharChildControl>()->onTriggerEnter(*obstacle.getComponent<engine::Collider>());
  // The first figure has already left the holder, so index 2 now names the figure that stood at
  // index 3.
  figure(2).onTriggerEnter(*obstacle.getComponent<engine::Collider>());
  EXPECT_EQ(crowd->numberOfChilds(), 5);
  EXPECT_EQ(find("Leader/Label/Count").getComponent<engine::TextMesh>()->text, "5");
  EXPECT_EQ(sound.playCount(), 1) << "deaths in one moment give one sound";
  EXPECT_EQ(count("Splat(Clone)"), 2);
  // The figure leaves the holder at once, although it is destroyed only with the next frame. That
  // is why the count is right without waiting.
  EXPECT_EQ(first->parent(), nullptr);
  run(1);
  EXPECT_FALSE(first);
}

TEST_F(Crowd, AFigureAndAnEnemyMemberDestroyEachOther) {
  SceneObject& group = place("Enemy Group", {0, 0, 30});
  // The group creates its members in its first frame, so there is nothing to touch before it.
  run(1);
  auto& enemies = *group.transform().find("Group")->sceneObject().getComponent<EnemySpotControl>();
  ASSERT_EQ(enemies.NumberOfChilds, 5);
  SceneObject& member = group.transform().find("Group")->child(0).sceneObject();
  const engine::Ref<SceneObject> memberAlive(&member);
  figure(1).onTriggerEnter(*member.getComponent<engine::Collider>());
  // The member still exists here, since no frame has run, but it is already spent. The second
  // figure must come away unharmed, or one member would cost two figures.
  figure(2).onTriggerEnter(*member.getComponent<engine::Collider>());
  EXPECT_EQ(enemies.NumberOfChilds, 4) << "one member for one figure";
  EXPECT_EQ(crowd->numberOfChilds(), 6) << "the second figure touched a member already gone";
  EXPECT_EQ(count("Enemy Splat(Clone)"), 1);
  EXPECT_EQ(group.transform().find("Label")->sceneObject().getComponent<engine::TextMesh>()->text, "4");
  run(1);
  EXPECT_FALSE(memberAlive);
}

TEST_F(Crowd, AJumpPadThrowsAFigureUp) {
  SceneObject& pad = place("Jump Pad", {0, 0, 30});
  figure(3).onTriggerEnter(*pad.getComponent<engine::Collider>());
  // The velocity is the JumpForce of 5 from the scene, straight up. The pad does not use the
  // figure up, so the count stays at 7.
  EXPECT_EQ(figure(3).getComponent<engine::RigidBody>()->velocity(), Vector3(0, 5, 0));
  EXPECT_EQ(crowd->numberOfChilds(), 7);
}

TEST_F(Crowd, FightsAGroupFigureForFigureAndRunsOnAfterBeatingIt) {
  SceneObject& group = place("Enemy Group", {0, 0, 4});
  const engine::Ref<SceneObject> groupAlive(&group);
  auto& enemies = *group.transform().find("Group")->sceneObject().getComponent<EnemySpotControl>();
  // Longer than the 0.2 s ease, so the crowd stands in formation before it sets off.
  runSeconds(0.3);
  crowd->StartMove();
  // Returns the frame in which the fight began, or -1 after 600 frames (10 s), so that a missed
  // meeting fails the test and does not hang it. At 6 units a second, 4 units take under a second.
  const int frames = [&] {
    for (int f = 1; f <= 600; ++f) {
      run(1);
      if (crowd->attacking()) return f;
    }
    return -1;
  }();
  ASSERT_GT(frames, 0) << "the leader meets the group";
  EXPECT_FALSE(road->Enable);
  EXPECT_TRUE(enemies.attacking());
  // The group's own box is switched off once the fight is on; from then on the members' colliders
  // do the work.
  EXPECT_FALSE(group.transform().find("Group")->sceneObject().getComponent<engine::BoxCollider>()->enabled());
  for (int f = 0; f < 600 && crowd->attacking(); ++f) run(1);
  EXPECT_FALSE(crowd->attacking());
  EXPECT_EQ(crowd->numberOfChilds(), 2) << "7 figures against 5 members";
  EXPECT_TRUE(road->Enable);
  // Figures turn while they fight, so the survivors have to face forward again before running on.
  // With two left, index 1 is the last one.
  EXPECT_EQ(figure(1).transform().localEulerAngles(), Vector3::zero());
  runSeconds(1.05);
  EXPECT_FALSE(groupAlive) << "removed a second after its beating";
}

TEST_F(Crowd, ASingleMemberStandsStillAndTheCrowdComesToIt) {
  SceneObject& group = place("Enemy Group", {0, 0, 4});
  auto& enemies = *group.transform().find("Group")->sceneObject().getComponent<EnemySpotControl>();
  // Set before the group's first frame, so that it creates one member and not 5.
  enemies.NumberOfChilds = 1;
  runSeconds(0.3);
  SceneObject& member = group.transform().find("Group")->child(0).sceneObject();
  const Vector3 memberAt = member.transform().position();
  crowd->StartMove();
  for (int f = 0; f < 600 && !crowd->attacking(); ++f) run(1);
  ASSERT_TRUE(crowd->attacking());
  // A few frames into the fight, when a member that walked would already have left its place.
  run(5);
  EXPECT_EQ(member.transform().position(), memberAt);
  for (int f = 0; f < 600 && crowd->attacking(); ++f) run(1);
  EXPECT_EQ(crowd->numberOfChilds(), 6);
}

TEST_F(Crowd, FiguresThatPassedTheMembersByGoForThemSoThatTheFightEnds) {
  SceneObject& group = place("Enemy Group", {0, 0, 4});
  runSeconds(0.3);
  crowd->StartMove();
  for (int f = 0; f < 600 && !crowd->attacking(); ++f) run(1);
  ASSERT_TRUE(crowd->attacking());
  // The two sides swapped places without touching: the members at the leader, the figures at the group.
  engine::Transform& members = group.transform().find("Group")->sceneObject().transform();
  for (std::size_t i = 0; i < members.childCount(); ++i)
    members.child(i).setPosition(leader->transform().position() + Vector3(0.3f * static_cast<float>(i), 0.1f, -1));
  for (SceneObject* f : figures()) f->transform().setPosition(members.position());
  // Allows 15 seconds, more than in the plain fight, because figures and members must turn back
  // for each other.
  for (int f = 0; f < 900 && crowd->attacking(); ++f) run(1);
  EXPECT_FALSE(crowd->attacking());
  EXPECT_EQ(crowd->numberOfChilds(), 2);
}

TEST_F(Crowd, ACrowdUsedUpInAFightLosesTheRun) {
  SceneObject& group = place("Enemy Group", {0, 0, 4});
  auto& enemies = *group.transform().find("Group")->sceneObject().getComponent<EnemySpotControl>();
  // More members than the 7 figures, set before the first frame. Each figure takes one with it,
  // which leaves 12 - 7 = 5 members.
  enemies.NumberOfChilds = 12;
  runSeconds(0.3);
  crowd->StartMove();
  for (int f = 0; f < 1200 && crowd->numberOfChilds() > 0; ++f) run(1);
  ASSERT_EQ(crowd->numberOfChilds(), 0);
  EXPECT_FALSE(enemies.attacking());
  // The winning members stop running once no figure is left to go for.
  EXPECT_FALSE(group.transform().find("Group")->child(0).find("Model")->sceneObject().getComponent<engine::Animator>()->getBool("Run"));
  EXPECT_EQ(enemies.NumberOfChilds, 5);
  // The lose panel comes about two seconds after the last figure falls, so the test waits slightly
  // longer than that.
  runSeconds(2.05);
  EXPECT_TRUE(storedLoseShown());
  EXPECT_FALSE(find("WinUI").activeSelf());
}

// The rows are listed from the top down, in the order they are built. Their widths grow by one up
// to maxOnLevel, each narrower width being used repeat times, and newFigures is what the last row
// needs beyond the crowd.
struct TowerCase {
  int crowd;
  int maxOnLevel;
  int repeat;
  std::vector<std::size_t> rows;
  int newFigures;
};

TEST(CrowdTower, IsBuiltARowEvery80MillisecondsNarrowAtTheTop) {
  // 5 figures fill 1 + 2 and start a row of 3, so one new figure is made. 3 figures fit 1 + 2
  // exactly, yet a full row of 3 new ones still follows. With repeat 2, 8 figures give 1 + 1 + 2 +
  // 2 + 3 = 9.
  const TowerCase cases[] = {
      {5, 3, 1, {1, 2, 3}, 1},
      {3, 3, 1, {1, 2, 3}, 3},
      {8, 3, 2, {1, 1, 2, 2, 3}, 1},
      {7, 2, 1, {1, 2, 2, 2, 2}, 2},  // the last row always reaches beyond the crowd
  };
  constexpr float kStep = 1.0f / 60;
  for (const char* sound : {"Coin", "Hit"}) engine::AudioClip::define(sound, 0.5f);
  for (const TowerCase& c : cases) {
    engine::Engine fresh;
    TestSettingsFile stored(fresh, {});
    engine::Scene& s = fresh.loadSceneFileNow(writeTestScene("CrowdTower", kCrowdScene));
    SceneObject& lead = *s.findByPath("Leader");
    auto& count = *lead.getComponent<CharacterControl_Count>();
    // Set between loading and the first frame, because the leader forms its crowd when it starts.
    count.StartAmount = c.crowd;
    count.MaxChildsOnLevel = c.maxOnLevel;
    count.RepeatNumTimes = c.repeat;
    fresh.tick(kStep);
    SceneObject& line = SceneObject::create("End Line");
    line.setLayer(10);
    count.onTriggerEnter(line.addComponent<engine::BoxCollider>());
    EXPECT_TRUE(count.endTrigger());
    EXPECT_FALSE(s.findByPath("Leader/Label")->activeSelf());
    const std::size_t rows = c.rows.size();
    // Two rounds beyond the last row show that the building stops by itself.
    for (std::size_t r = 1; r <= rows + 2; ++r) {
      for (int f = 0; f < 5; ++f) fresh.tick(kStep);  // 0.0833 s: one row each
      EXPECT_EQ(count.towerLevels().size(), std::min(r, rows)) << c.crowd << " after " << r << " rows' time";
    }
    std::vector<std::size_t> widths;
    for (const auto& row : count.towerLevels()) widths.push_back(row.size());
    EXPECT_EQ(widths, c.rows) << c.crowd;
    // The level counter must agree with the number of rows, since the win is worked out from rows
    // times the jump.
    EXPECT_FLOAT_EQ(count.counterLevels(), static_cast<float>(rows));
    EXPECT_EQ(s.findByPath("Leader/Holder")->children().size(), static_cast<std::size_t>(c.crowd + c.newFigures));
    EXPECT_EQ(s.findByPath("Leader/Tower Sound")->getComponent<engine::AudioSource>()->playCount(),
              static_cast<int>(rows));
    // The newest row stands at 0.1; each older one a spacing higher; x from the right, 0.4 apart.
    for (std::size_t r = 0; r < rows; ++r) {
      const auto& row = count.towerLevels()[r];
      for (std::size_t j = 0; j < row.size(); ++j) {
        const Vector3 at = row[j]->transform().localPosition();
        // Earlier rows are lifted as new ones come in underneath, so row 0 ends at the top: with
        // three rows the heights are 1.1, 0.6 and 0.1.
        EXPECT_NEAR(at.y, 0.1f + 0.5f * static_cast<float>(rows - 1 - r), 1e-4f) << c.crowd << " row " << r;
        // Centres the row on x 0: a row of three stands at 0.4, 0 and -0.4.
        EXPECT_NEAR(at.x, 0.4f * (static_cast<float>(row.size()) - 1) * 0.5f - 0.4f * static_cast<float>(j), 1e-4f);
        EXPECT_FLOAT_EQ(at.z, 0);
        // Kinematic, so that physics does not pull the tower out of shape.
        EXPECT_TRUE(row[j]->getComponent<engine::RigidBody>()->isKinematic());
      }
    }
    // A second crossing must not start another tower, so some time passes and the rows are counted
    // again.
    count.onTriggerEnter(*line.getComponent<engine::Collider>());
    for (int f = 0; f < 10; ++f) fresh.tick(kStep);
    EXPECT_EQ(count.towerLevels().size(), rows) << "crossing the end line again does nothing";
  }
}

TEST_F(Crowd, LosesTheFiguresBeyondTheEndGameLimitBeforeTheTower) {
  crowd->MaxChildsAtEndGame = 4;
  SceneObject& line = SceneObject::create("End Line");
  line.setLayer(10);
  touchLeader(line.addComponent<engine::BoxCollider>().sceneObject());
  // The figures over the limit go within the call itself, before the first row is placed, so the
  // tower is planned from 4 figures and not 7.
  EXPECT_EQ(crowd->numberOfChilds(), 4);
  EXPECT_EQ(figures().size(), 4u);
  runSeconds(0.5);
  std::size_t placed = 0;
  for (const auto& row : crowd->towerLevels()) placed += row.size();
  // 4 figures fill 1 + 2 and leave one for the row of 3, which takes two new ones.
  EXPECT_EQ(placed, 6u) << "rows of 1, 2 and 3 with two new figures";
}

TEST_F(Crowd, FiguresStayOnTheStepsAndAnEmptyHolderWinsWithRowsTimesTheJump) {
  find("Main Control").getComponent<GameSettings_Runner>()->ScoreUpdate(10);
  SceneObject& line = SceneObject::create("End Line");
  line.setLayer(10);
  touchLeader(line.addComponent<engine::BoxCollider>().sceneObject());
  runSeconds(0.5);
  // Rows of 1, 2 and 3 hold only 6 of the 7, so another row of 3 is built, giving 9 figures in
  // all.
  ASSERT_EQ(crowd->towerLevels().size(), 4u) << "7 figures: rows of 1, 2, 3 and 3";
  auto& steps = *find("Main Control").getComponent<Zuro_Repeat>();
  SceneObject& first = *steps.steps()[0].get();
  SceneObject& second = *steps.steps()[1].get();
  // The last row built is the lowest one, and so the first to meet a step.
  const auto& bottom = crowd->towerLevels().back();
  const Vector3 parkedAt = bottom[0]->transform().position();
  for (const auto& f : bottom) f->getComponent<CharChildControl>()->onTriggerEnter(*first.getComponent<engine::Collider>());
  EXPECT_EQ(steps.coloured(), 1) << "one step per change of the step reached";
  // Each figure that lands plays the step's sound, but the step is coloured once only: 3 sounds, 1
  // coloured step.
  EXPECT_EQ(first.getComponent<engine::AudioSource>()->playCount(), 3);
  // A parked figure is taken out of the holder so that it no longer moves with the leader. This
  // also brings the holder nearer to empty, which is what ends the run.
  EXPECT_EQ(bottom[0]->parent(), nullptr);
  EXPECT_FALSE(bottom[0]->getComponent<CharChildControl>()->AnimationController->getBool("Run"));
  touchLeader(first);
  run(10);
  EXPECT_EQ(bottom[0]->transform().position(), parkedAt) << "a parked figure stays on its step";
  EXPECT_FALSE(find("WinUI").activeSelf());
  // The six figures left above the bottom row all land on the second step, which empties the
  // holder.
  for (const auto& f : std::vector<SceneObject*>(figures()))
    f->getComponent<CharChildControl>()->onTriggerEnter(*second.getComponent<engine::Collider>());
  EXPECT_EQ(steps.coloured(), 2);
  // The empty holder is noticed in the next frame, not in the touch that emptied it.
  run(1);
  EXPECT_FALSE(crowd->endTrigger());
  runSeconds(2.3);
  EXPECT_TRUE(find("WinUI").activeSelf());
  runSeconds(1);
  EXPECT_EQ(find("Score").getComponent<engine::Text>()->text, "x10") << "4 rows x 0.2 on 10 coins: a target below them";
  EXPECT_TRUE(find("Continue").activeSelf());
}

TEST_F(Crowd, ACrowdUsedUpAfterTheEndLineWinsAndTheRunEndsOnce) {
  SceneObject& line = SceneObject::create("End Line");
  line.setLayer(10);
  touchLeader(line.addComponent<engine::BoxCollider>().sceneObject());
  runSeconds(0.5);
  SceneObject& obstacle = place("Obstacle", {0, 0, 300});
  // After the end line the manner of leaving does not matter: figures killed by an obstacle empty
  // the holder just as parked ones do, and the run is won.
  for (const auto& f : std::vector<SceneObject*>(figures()))
    f->getComponent<CharChildControl>()->onTriggerEnter(*obstacle.getComponent<engine::Collider>());
  run(1);
  // Long enough for either panel to come up, so the check that the lose panel stays hidden means
  // something.
  runSeconds(2.3);
  EXPECT_TRUE(find("WinUI").activeSelf());
  EXPECT_FALSE(find("LoseUI").activeSelf());
}

}  // namespace
}  // namespace Velk::ZURO_KIT
