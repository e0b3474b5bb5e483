// The growing-head runner's character: head size by gates, obstacles and steps, the end line, the end run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "RunnerRig.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"
#include "games/runner/CharacterControl_BigBrain.h"
#include "games/runner/GameSettings_Runner.h"
#include "kit/gates/Zuro_Gate.h"
#include "kit/gates/Zuro_Repeat.h"
#include "kit/movement/Zuro_RoadMovement.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

// The character on the shared flow: road movement, a kinematic body with a trigger
// sphere, an animator and a head of size 1 whose box collider starts off; three steps.
class BigBrain : public ::testing::Test {
 protected:
  // The bodies of the member initialisers have already created the objects by now, so this only
  // fills in fields. All of them are set before the single frame at the end, because the character
  // takes its starting values, such as the head size, when it starts.
  BigBrain() {
    engine::AudioClip::define("Hit", 0.3f);
    character.transform().setPosition({1, 0, 0});
    auto& body = character.addComponent<engine::RigidBody>();
    body.setIsKinematic(true);
    auto& sphere = character.addComponent<engine::SphereCollider>();
    sphere.setIsTrigger(true);
    road.ForwardSpeed = 6;
    road.RoadConsetrains = {-3, 3};
    SceneObject& head = SceneObject::create("Head", &character.transform());
    head.transform().setLocalPosition({0, 2, 0});
    auto& box = head.addComponent<engine::BoxCollider>();
    box.setIsTrigger(true);
    box.setEnabled(false);
    brain.MainControl = &rig.mainControl;
    brain.CharHead = &head;
    // The end-run test works its expected positions out from these four values: 4 units a second
    // forward, half of that sideways, and 2 units a second for the camera's offset. Changing one
    // here changes the numbers there.
    brain.MoveSpeedAtEnd = 4;
    brain.CameraOffset = {0, 2, -2};
    brain.CameraRotation = {40, 0, 0};
    brain.CameraOffsetSpeed = 2;
    brain.AnimationController = &character.addComponent<engine::Animator>();
    SceneObject& stepTemplate = SceneObject::create("Step Template");
    stepTemplate.setActive(false);
    SceneObject::create("Body", &stepTemplate.transform()).addComponent<engine::MeshRenderer>();
    rig.repeat.MultiplayerPrefab = &stepTemplate;
    rig.repeat.Amount = 3;
    rig.repeat.ScoreMultiplayerJump = 0.2f;
    rig.repeat.TargetColorChangeName = "Body";
    rig.repeat.CollectColor = {1, 0, 0, 1};
    rig.run(1);
  }

  // A thing on the road with a tag, a layer, a collider, a dynamic body and a sound.
  SceneObject& thing(const std::string& name, const std::string& tag, int layer) {
    // Placed at z 30, well away from the character at z 0, so that contact comes from a call to
    // touch() and not from the physics step.
    SceneObject& o = SceneObject::create(name);
    o.setTag(tag);
    o.setLayer(layer);
    o.transform().setPosition({0, 0, 30});
    o.addComponent<engine::RigidBody>().setUseGravity(false);
    o.addComponent<engine::BoxCollider>();
    auto& sound = o.addComponent<engine::AudioSource>();
    sound.clip = engine::AudioClip::find("Hit");
    // Kept silent at creation, so that a play count of 1 can only come from the touch under test.
    sound.playOnAwake = false;
    return o;
  }
  // Calls the trigger handler directly, without physics. The effect is there as soon as the call
  // returns, and an object whose collider was switched off can still be passed in again. The
  // object must have a collider, since the result of the lookup is dereferenced unchecked.
  void touch(SceneObject& o) { brain.onTriggerEnter(*o.getComponent<engine::Collider>()); }
  bool flag(const char* name) const { return brain.AnimationController->getBool(name); }
  Vector3 headScale() const { return brain.CharHead->transform().localScale(); }
  // Layer 10 is what makes an object the end line; the tag plays no part.
  void crossEndLine() {
    SceneObject& line = thing("End Line", "Untagged", 10);
    touch(line);
  }
  SceneObject& step(int i) const { return *rig.repeat.steps()[static_cast<std::size_t>(i)].get(); }

  // Declared first because members are built in order of declaration: the initialisers below
  // create scene objects and components, which need the rig's engine to be there.
  RunnerFlowRig rig;
  SceneObject& character = SceneObject::create("Character");
  Zuro_RoadMovement& road = character.addComponent<Zuro_RoadMovement>();
  CharacterControl_BigBrain& brain = character.addComponent<CharacterControl_BigBrain>();
};

TEST_F(BigBrain, TakesItsHeadSizeAndCameraOffsetAtStartAndStartsRunningOnStartMove) {
  EXPECT_FLOAT_EQ(brain.targetScale(), 1);
  EXPECT_FALSE(road.Enable);
  brain.StartMove();
  EXPECT_TRUE(road.Enable);
  EXPECT_TRUE(flag("StartRun"));
}

TEST_F(BigBrain, ObstaclesCostFortiethsOfTheHeadByTheirLayerAndAreKnockedAway) {
  // Each pair is a layer and the head that is left from 1. Layer 7 costs 15/40, leaving 25/40;
  // layer 8 costs 25/40, leaving 15/40; layers 3 and 0 cost nothing, yet those obstacles are still
  // knocked away and heard.
  const std::pair<int, float> cases[] = {{7, 25.0f / 40}, {8, 15.0f / 40}, {3, 1}, {0, 1}};
  for (const auto& [layer, left] : cases) {
    // The target size carries over between cases, so it is put back to 1 before each one.
    brain.ScaleController(1, false);
    SceneObject& obstacle = thing("Obstacle", "Enemy", layer);
    touch(obstacle);
    EXPECT_FLOAT_EQ(brain.targetScale(), left) << "layer " << layer;
    EXPECT_FALSE(obstacle.getComponent<engine::BoxCollider>()->enabled()) << "layer " << layer;
    EXPECT_EQ(obstacle.getComponent<engine::AudioSource>()->playCount(), 1);
  }
  EXPECT_FALSE(rig.game.gameOver());
}

TEST_F(BigBrain, AHeadOfOneIsUsedUpByALayerNineObstacleAndTheRunIsLost) {
  brain.StartMove();
  touch(thing("Wall", "Enemy", 9));
  EXPECT_EQ(brain.targetScale(), 0);
  // No frame has run since the touch, so the visible head drops to zero directly instead of easing
  // there as it does when it grows.
  EXPECT_EQ(headScale(), Vector3::zero()) << "at once";
  EXPECT_FALSE(road.Enable);
  EXPECT_TRUE(flag("Defeat"));
  // Defeat belongs to a head used up before the end line, Tripping to one used up after it; the
  // two must not be mixed.
  EXPECT_FALSE(flag("Tripping"));
  rig.runSeconds(2);
  EXPECT_TRUE(rig.loseUI.activeSelf());
  EXPECT_FALSE(rig.winUI.activeSelf());
}

TEST_F(BigBrain, TheHeadGrowsTowardItsSizeInAStraightLineAtTenUnitsASecond) {
  // Amounts are given in fortieths, so 40 takes the target from 1 to 2.
  brain.InstantAddScale(40);  // +1
  rig.run(3);
  // A straight line in scale space: 10 units a second along the diagonal.
  EXPECT_NEAR(headScale().x, 1 + 3 * 10.0f / 60 / std::sqrt(3.0f), 1e-5f);
  // The whole way is sqrt(3), about 1.73 units, which takes about 10.4 frames at 10 units a
  // second. After 13 frames the head must therefore stand at exactly 2, without overshooting.
  rig.run(10);
  EXPECT_FLOAT_EQ(headScale().x, 2);
  EXPECT_FLOAT_EQ(headScale().y, 2);
}

TEST_F(BigBrain, AGateSetsTheHeadSizeToItsResult) {
  // AmountRescale of 0.5 applies to adding and subtracting only: 1 + 1 * 0.5 = 1.5 and 1 - 1 * 0.5
  // = 0.5, while 1 * 3 = 3 and 1 / 4 = 0.25 are taken whole. The last literal is split in two
  // because a hex escape would otherwise take the digit 4 in as part of itself.
  const std::pair<const char*, float> cases[] = {{"+1", 1.5f}, {"x3", 3}, {"-1", 0.5f}, {"\xC3\xB7" "4", 0.25f}};
  for (const auto& [text, expected] : cases) {
    brain.ScaleController(1, false);
    SceneObject& pair = SceneObject::create("Gate Pair");
    auto& gate = pair.addComponent<Zuro_Gate>();
    gate.AmountRescale = 0.5f;
    gate.GateAText = text;
    gate.PositiveModel = &SceneObject::create("Positive", &pair.transform());
    gate.NegativeModel = &SceneObject::create("Negative", &pair.transform());
    SceneObject& a = SceneObject::create("GateA", &pair.transform());
    a.setTag("Gate");
    a.addComponent<engine::BoxCollider>().setIsTrigger(true);
    gate.GateA = &a;
    // One frame lets the gate start with the fields set above before it is touched.
    rig.run(1);
    touch(a);
    EXPECT_FLOAT_EQ(brain.targetScale(), expected) << text;
  }
}

TEST_F(BigBrain, ACustomGateUsesTheHeadUp) {
  SceneObject& pair = SceneObject::create("Gate Pair");
  auto& gate = pair.addComponent<Zuro_Gate>();
  gate.GateAText = "?";
  gate.CustomModel = &SceneObject::create("Custom", &pair.transform());
  SceneObject& a = SceneObject::create("GateA", &pair.transform());
  a.setTag("Gate");
  a.addComponent<engine::BoxCollider>().setIsTrigger(true);
  gate.GateA = &a;
  rig.run(1);
  touch(a);
  // The custom gate leaves nothing of the head, and since the end line has not been crossed this
  // counts as a defeat.
  EXPECT_EQ(brain.targetScale(), 0);
  EXPECT_TRUE(flag("Defeat"));
}

TEST_F(BigBrain, CrossingTheEndLineStartsTheEndRunOnce) {
  brain.StartMove();
  // A turn away from zero, so that the reset checked below can be seen.
  character.transform().setEulerAngles({0, 20, 0});
  SceneObject& line = thing("End Line", "Untagged", 10);
  touch(line);
  EXPECT_EQ(character.transform().eulerAngles(), Vector3::zero());
  EXPECT_TRUE(brain.CharHead->getComponent<engine::BoxCollider>()->enabled());
  EXPECT_TRUE(rig.endEffect.isPlaying());
  EXPECT_EQ(line.getComponent<engine::AudioSource>()->playCount(), 1);
  EXPECT_FALSE(road.Enable);
  EXPECT_TRUE(brain.endTrigger());
  EXPECT_TRUE(flag("Win"));
  // The second crossing must be ignored: the sound's count stays at 1.
  touch(line);
  EXPECT_EQ(line.getComponent<engine::AudioSource>()->playCount(), 1);
}

TEST_F(BigBrain, TheEndRunWalksToTheMiddleAndSwingsTheCamera) {
  crossEndLine();
  // The camera keeps the distance it had from the character at the crossing: (0, 6, -8) less (1,
  // 0, 0) gives (-1, 6, -8).
  const Vector3 startCamPos = Vector3(0, 6, -8) - Vector3(1, 0, 0);
  rig.run(30);
  const Vector3 at = character.transform().position();
  // Sideways the character moves at half the end speed: 30 frames at 2 units a second is 1 unit,
  // which brings it from x 1 just to the middle. Forward it covers 2 units in the same time.
  EXPECT_NEAR(at.x, 1 - 30 * 4 * 0.5f / 60, 1e-4f);
  EXPECT_NEAR(at.z, 30 * 4.0f / 60, 1e-4f);
  EXPECT_FLOAT_EQ(at.y, 0);
  const Vector3 cam = rig.camera.transform().position();
  // The extra offset grows in a straight line at 2 units a second, so after half a second it is 1
  // unit along the way to (0, 2, -2), or about (0, 0.71, -0.71).
  const Vector3 tmp = Vector3::moveTowards(Vector3::zero(), {0, 2, -2}, 30 * 2.0f / 60);
  EXPECT_NEAR(cam.x, (at + startCamPos + tmp).x, 1e-4f);
  EXPECT_NEAR(cam.y, (at + startCamPos + tmp).y, 1e-4f);
  EXPECT_NEAR(cam.z, (at + startCamPos + tmp).z, 1e-4f);
  // The turn goes at 2 * 7 = 14 degrees a second, which makes 7 degrees after half a second.
  EXPECT_NEAR(engine::Quaternion::angle(rig.camera.transform().rotation(), engine::Quaternion::identity()),
              30 * 2 * 7.0f / 60, 1e-2f);
  // Another second shows that the character stops at the middle and does not walk past it.
  rig.run(60);
  EXPECT_FLOAT_EQ(character.transform().position().x, 0);
}

struct StepsCase {
  float head;
  int stepsToUseUp;  // the step (1-based) whose cost uses the head up
  float multiplier;
};

TEST(BigBrainSteps, EachCostsThirtyFiveFortiethsAndTheWinMultiplierIsThatBeforeTheLastStep) {
  // A step costs 35/40 = 0.875. A head of 0.5 fails on the first step; 1.5 leaves 0.625 and fails
  // on the second; 2.0 leaves 1.125, then 0.25, and fails on the third. Each further step adds 0.2
  // to the multiplier.
  const StepsCase cases[] = {{0.5f, 1, 0.8f}, {1.5f, 2, 1.0f}, {2.0f, 3, 1.2f}};
  for (const StepsCase& c : cases) {
    RunnerFlowRig flow;
    SceneObject& hero = SceneObject::create("Hero");
    SceneObject& head = SceneObject::create("Head", &hero.transform());
    // Set before the first frame, because the character takes its target size from the head when
    // it starts.
    head.transform().setLocalScale({c.head, c.head, c.head});
    auto& heroBrain = hero.addComponent<CharacterControl_BigBrain>();
    heroBrain.MainControl = &flow.mainControl;
    heroBrain.CharHead = &head;
    heroBrain.AnimationController = &hero.addComponent<engine::Animator>();
    SceneObject& stepTemplate = SceneObject::create("Step Template");
    SceneObject::create("Body", &stepTemplate.transform()).addComponent<engine::MeshRenderer>();
    flow.repeat.MultiplayerPrefab = &stepTemplate;
    flow.repeat.Amount = 5;
    flow.repeat.ScoreMultiplayerJump = 0.2f;
    flow.repeat.TargetColorChangeName = "Body";
    flow.game.ScoreUpdate(10);
    flow.run(1);
    SceneObject& line = SceneObject::create("End Line");
    line.setLayer(10);
    heroBrain.onTriggerEnter(line.addComponent<engine::BoxCollider>());
    for (int i = 0; i < c.stepsToUseUp; ++i) {
      SceneObject& s = *flow.repeat.steps()[static_cast<std::size_t>(i)].get();
      // The template has neither tag nor collider, so the test gives each step both before the
      // touch.
      s.setTag("Score Object");
      heroBrain.onTriggerEnter(s.addComponent<engine::BoxCollider>());
      EXPECT_FALSE(s.getComponent<engine::BoxCollider>()->enabled()) << "thrown";
    }
    EXPECT_EQ(heroBrain.targetScale(), 0) << c.head;
    EXPECT_EQ(flow.repeat.coloured(), c.stepsToUseUp) << "the last step is still coloured";
    EXPECT_TRUE(hero.getComponent<engine::Animator>()->getBool("Tripping"));
    EXPECT_FALSE(hero.getComponent<engine::Animator>()->getBool("Defeat"));
    EXPECT_FALSE(heroBrain.endTrigger()) << "the end run stops";
    flow.runSeconds(2.25);
    EXPECT_TRUE(flow.winUI.activeSelf());
    const int target = static_cast<int>(c.multiplier * 10);
    flow.runSeconds(1);
    // The shown number starts from the 10 coins and does not fall: targets of 8 and 10 both read
    // x10, and only 1.2 * 10 = 12 raises it.
    EXPECT_EQ(flow.scoreText.text, "x" + std::to_string(std::max(target, 10))) << c.head;
  }
}

TEST_F(BigBrain, AfterTheHeadIsUsedUpTheRunStaysEnded) {
  crossEndLine();
  brain.ScaleController(0, false);
  EXPECT_TRUE(flag("Tripping"));
  touch(thing("Late Wall", "Enemy", 9));
  // This would add 80/40 = 2, but a head used up after the end line takes no more changes, so the
  // target stays at 0.
  brain.InstantAddScale(80);
  EXPECT_EQ(brain.targetScale(), 0);
  EXPECT_FALSE(flag("Defeat")) << "no defeat after the win";
  rig.runSeconds(2.5);
  EXPECT_TRUE(rig.winUI.activeSelf());
  EXPECT_FALSE(rig.loseUI.activeSelf());
}

TEST_F(BigBrain, CoinsAreCollected) {
  SceneObject& coin = SceneObject::create("Coin");
  SceneObject& volume = SceneObject::create("Volume", &coin.transform());
  volume.setTag("Currency");
  // The tag and collider sit on the child, not on the coin's root. The count is stored within the
  // same call, since no frame runs before the checks.
  touch(volume.addComponent<engine::BoxCollider>().sceneObject());
  EXPECT_EQ(rig.game.collectedCoins(), 1);
  EXPECT_EQ(rig.stored().getInt("CurrentCoins"), 1);
}

TEST_F(BigBrain, AKnockAwayDrawsItsFourNumbersInOrder) {
  SceneObject& obstacle = thing("Crate", "Enemy", 4);
  // A copy of the engine's generator, so that the draws below foretell the numbers without using
  // up the engine's own.
  engine::Random expected = rig.engine.random();
  const int a = expected.range(4, 12);
  const int b = expected.range(0, 100);
  const int c = expected.range(3, 10);
  const int d = expected.range(10, 35);
  // The second draw only picks the side: with a = 7, b = 50 gives -7 and b = 51 gives 7.
  const float x = static_cast<float>(b <= 50 ? -a : a);
  brain.ThrowObstical(&obstacle);
  auto& body = *obstacle.getComponent<engine::RigidBody>();
  EXPECT_EQ(body.velocity(), Vector3(x, static_cast<float>(c), static_cast<float>(d))) << "an impulse on a mass of 1";
  EXPECT_EQ(body.angularVelocity(), Vector3(x, static_cast<float>(c), static_cast<float>(d)) / 5);
  EXPECT_FALSE(obstacle.getComponent<engine::BoxCollider>()->enabled());
  // Both generators agree on the next number only if the throw drew as many numbers as the test
  // did.
  EXPECT_EQ(rig.engine.random().nextUInt(), expected.nextUInt()) << "exactly four draws";
}

TEST_F(BigBrain, NonFiniteHeadChangesAreRefused) {
  brain.ScaleController(std::numeric_limits<float>::quiet_NaN(), false);
  brain.ScaleController(std::numeric_limits<float>::infinity(), true);
  EXPECT_FLOAT_EQ(brain.targetScale(), 1);
  brain.ScaleController(std::numeric_limits<float>::max(), false);
  // The largest float plus a fortieth of itself could overflow to infinity. The test fixes no
  // value for the result, only that it stays finite.
  brain.InstantAddScale(std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isfinite(brain.targetScale()));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
