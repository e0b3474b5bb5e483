// Zuro_Aim: the shot clock and the stun of each aiming system, the range list,
// the nearest target and its marker, dashing, the release shot, the aim ray with
// reflections and blocks, the camera heading, the accuracy draws, the visuals,
// and required references that are missing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "kit/damage/BulletControl.h"
#include "kit/movement/Zuro_Aim.h"
#include "kit/movement/Zuro_FreeMovement.h"
#include "tests/kit/ControllerRig.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using System = Zuro_Aim::AimSystem;

// Every test advances time in this fixed step, so expected times turn into whole tick counts: the
// 0.5 s stun is 30 ticks, the 0.2 s between shots is 12.
constexpr float kStep = 1.0f / 60;
// Put into ReflectedLayers by the rig, as the next one is into BlockLayers. A wall on layer 0 is
// in neither mask.
constexpr int kMirrorLayer = 6;
constexpr int kBlockLayer = 7;

// A character at the origin with a model, a muzzle 0.5 above it, an aim ray, an
// animator, its free movement (not enabled: the tests set its state) and Zuro_Aim
// with a stun of 0.5 s and 0.2 s between shots. Bullets are clones of a template
// that stands still.
struct AimRig {
  // The members below have already built the scene when this body runs; it only wires them
  // together. The fields have to be set before the closing tick, which starts the components.
  explicit AimRig(System type) {
    body.setUseGravity(false);
    move.RotateModel = &model;
    move.EnableRotation = true;
    SceneObject& prefab = engine.activeScene().addTemplate(SceneObject::makeDetached("Bullet"));
    auto& bullet = prefab.addComponent<BulletControl>();
    // bullets() counts the clones still in the scene, so a bullet that expired during a test would
    // be missing from the count. The longest test runs about three simulated seconds.
    bullet.LifeTime = 100;
    muzzle.transform().setLocalPosition({0, 0.5f, 0});
    aim.EnableOnStart = true;
    aim.RotateModel = &model;
    aim.AimType = type;
    aim.MoveSystem = &move;
    aim.BulletPrefab = &prefab;
    aim.ShootPoint = &muzzle.transform();
    aim.DelayBetweenShots = 0.2f;
    aim.StunDuration = 0.5f;
    // At 1/60 s per tick this makes a quarter of the remaining turn each tick, the figure behind
    // the yaw values in the visuals test.
    aim.RotateSpeed = 15;
    aim.lineRenderer = &line;
    aim.ReflectedLayers = engine::LayerMask::of(kMirrorLayer);
    aim.BlockLayers = engine::LayerMask::of(kBlockLayer);
    aim.AnimationControl = &animator;
    aim.Aim_Bool = "Aim";
    aim.AimDirection_Float = "AimDirection";
    // Tests that swap the marker or clear references after this call aim.start() again, because
    // the component has already taken in what the rig gave it.
    tick(1);  // start
  }

  // A tagged enemy with a collider, standing at `at`.
  engine::Collider& enemy(Vector3 at, const char* tag = "Enemy") {
    // The rig gives the character no collider, so nothing enters its range through physics. Tests
    // hand the returned collider to onTriggerEnter and onTriggerExit themselves, which lets them
    // choose the order and repeat an entry.
    SceneObject& o = SceneObject::create("Enemy");
    o.setTag(tag);
    o.transform().setPosition(at);
    return o.addComponent<engine::BoxCollider>();
  }
  // A static box on `layer` filling centre ± size / 2.
  void wall(Vector3 centre, Vector3 size, int layer) {
    SceneObject& o = SceneObject::create("Wall");
    o.setLayer(layer);
    o.transform().setPosition(centre);
    o.addComponent<engine::BoxCollider>().setSize(size);
  }

  void tick(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(kStep);
  }
  // The bullets fired so far, oldest first.
  std::vector<BulletControl*> bullets() const {
    // Matches clones by name among the scene's root objects only. The template is called "Bullet"
    // and is not counted; a bullet created under a parent would be missed.
    std::vector<BulletControl*> found;
    for (const auto& root : engine.activeScene().roots())
      if (root->name() == "Bullet(Clone)") found.push_back(root->getComponent<BulletControl>());
    return found;
  }
  // Ticks `frames` times; the ticks (from 1) after which a new bullet was there.
  std::vector<int> shotTicks(int frames) {
    std::vector<int> ticks;
    // Starts from the bullets already there, so only shots fired during this call are reported.
    std::size_t seen = bullets().size();
    for (int i = 1; i <= frames; ++i) {
      tick(1);
      // A tick that adds two bullets is listed twice. The count relies on bullets not disappearing
      // meanwhile: if one did, `seen` would stay above the size and hide the next shot.
      for (std::size_t n = bullets().size(); seen < n; ++seen) ticks.push_back(i);
    }
    return ticks;
  }
  // Read in the range from 0 to 360, so a left turn of 22.5 degrees comes back as 337.5.
  float modelYaw() const { return model.transform().eulerAngles().y; }

  // Has to stay the first member. Members are initialised in declaration order, and the
  // initialisers below create objects through a static call that needs a running engine.
  engine::Engine engine;
  // The scene owns this object and those after it; the rig holds plain references, valid as long
  // as the engine and the objects live.
  SceneObject& character = SceneObject::create("Character_Shoot");
  SceneObject& model = SceneObject::create("Model", &character.transform());
  SceneObject& muzzle = SceneObject::create("Muzzle", &character.transform());
  SceneObject& ray = SceneObject::create("Ray", &character.transform());
  engine::RigidBody& body = character.addComponent<engine::RigidBody>();
  Zuro_FreeMovement& move = character.addComponent<Zuro_FreeMovement>();
  engine::LineRenderer& line = ray.addComponent<engine::LineRenderer>();
  engine::Animator& animator = model.addComponent<engine::Animator>();
  Zuro_Aim& aim = character.addComponent<Zuro_Aim>();
};

// Each case begins in its own way, then 120 ticks are watched. The first shot gives the stun and
// clock together, the gaps after it give the clock alone.
TEST(Aim, EachSystemFiresItsFirstBulletAfterTheStunAndThenKeepsTheShotClock) {
  enum class Start { ExceedRight, EnemyEnters, TouchThenEnemy, TouchOnly };
  struct Case {
    const char* name;
    System system;
    Start start;
    float firstShot;  // seconds after the start
    bool fires;
  };
  const Case cases[] = {
      // The shot clock of the joystick systems only runs once the stun is over.
      {"AimOnTouch", System::AimOnTouch, Start::ExceedRight, 0.7f, true},
      // The automatic clock runs through the stun: the stun alone holds the first bullet.
      {"AutoAim", System::AutoAim, Start::EnemyEnters, 0.5f, true},
      {"AutoAimOnTouch: the enemy's entry restarts the stun", System::AutoAimOnTouch, Start::TouchThenEnemy, 0.5f,
       true},
      {"AutoAimOnTouch with no enemy", System::AutoAimOnTouch, Start::TouchOnly, 0, false},
      {"AimOnRelease fires only at the release", System::AimOnRelease, Start::ExceedRight, 0, false},
  };
  for (const Case& c : cases) {
    AimRig rig(c.system);
    switch (c.start) {
      case Start::ExceedRight:
        rig.aim.OnExceedMinRange({1, 0});
        break;
      case Start::EnemyEnters:
        rig.aim.onTriggerEnter(rig.enemy({0, 0, 3}));
        break;
      case Start::TouchThenEnemy:
        rig.aim.OnInputDetected();
        // Uses up 20 of the 30 stun ticks before the enemy comes. Without a restart the first shot
        // would follow about 10 ticks after the entry; the case expects it about 30 ticks after.
        rig.tick(20);
        rig.aim.onTriggerEnter(rig.enemy({0, 0, 3}));
        break;
      case Start::TouchOnly:
        rig.aim.OnInputDetected();
        break;
    }
    // Counting begins here, after the entry or touch, so tick 1 is the first one after the start
    // event.
    const std::vector<int> ticks = rig.shotTicks(120);
    if (!c.fires) {
      EXPECT_TRUE(ticks.empty()) << c.name;
      continue;
    }
    // Three shots give at least two gaps to measure below.
    ASSERT_GE(ticks.size(), 3u) << c.name;
    // A tolerance of one and a half ticks absorbs rounding in the summed steps: 0.7 s is tick 42,
    // and ticks 41 to 43 pass.
    EXPECT_NEAR(ticks[0] * kStep, c.firstShot, 1.5f * kStep) << c.name;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
      // Strictly more than DelayBetweenShots: 12 ticks of 1/60 s make 0.2 s, not more.
      EXPECT_GE(ticks[i] - ticks[i - 1], 12) << c.name;
      // The float sum of twelve steps may land a hair above 0.2, which fires on the twelfth tick,
      // or not, which leaves it to the thirteenth.
      EXPECT_LE(ticks[i] - ticks[i - 1], 13) << c.name;
    }
  }
}

TEST(Aim, JoystickShotsFollowTheInputAndAutomaticShotsTheModel) {
  {
    AimRig touch(System::AimOnTouch);
    touch.aim.OnExceedMinRange({0, 1});
    // Ends between the first shot, near tick 42, and the second, near tick 54, so the direction
    // changes after exactly one bullet has left.
    touch.tick(50);
    touch.aim.OnInputUpdated(Vector2(-1, 0));
    touch.shotTicks(30);
    const auto fired = touch.bullets();
    ASSERT_GE(fired.size(), 2u);
    // The joystick's y becomes the world's z: input (0, 1) is fired along (0, 0, 1).
    expectNear(fired.front()->Target, {0, 0, 1}, "first along the joystick");
    expectNear(fired.back()->Target, {-1, 0, 0}, "then along the updated direction");
  }

  AimRig automatic(System::AutoAim);
  automatic.aim.RotateSpeed = 0;  // the model keeps facing +z
  automatic.aim.onTriggerEnter(automatic.enemy({3, 0, 0}));
  // Ten ticks more than the stun, enough for the first automatic shot.
  automatic.shotTicks(40);
  ASSERT_FALSE(automatic.bullets().empty());
  expectNear(automatic.bullets().front()->Target, {0, 0, 1}, "the model's facing, not the target");
  // Angles are measured from +z towards +x, so an enemy straight along +x is at 90 and one along
  // -x at -90.
  EXPECT_NEAR(automatic.aim.aimAngle(), 90, 1e-4f) << "aimed at the target all the same";
}

TEST(Aim, TheMarkerSitsOnTheNearestEnemyAndHidesAtTheOriginWhenTheRangeEmpties) {
  AimRig rig(System::AutoAim);
  SceneObject& circle = SceneObject::create("Circle");
  rig.aim.TargetCircle = &circle;
  // Away from the origin, so that a marker parked at the origin can be told from one left at the
  // character.
  rig.character.transform().setPosition({1, 0, 0});
  rig.aim.start();  // the marker is cloned at the character
  // start() has replaced the field's object with the clone, so the marker is read back from the
  // field instead of using `circle`.
  SceneObject* marker = rig.aim.TargetCircle.get();
  ASSERT_NE(marker, &circle);
  EXPECT_EQ(marker->name(), "Circle(Clone)");
  EXPECT_EQ(marker->transform().position(), Vector3(1, 0, 0));

  engine::Collider& far = rig.enemy({1, 0, 6});
  engine::Collider& near = rig.enemy({-2, 0, 0});
  engine::Collider& tie = rig.enemy({4, 0, 0});  // as near as the second: the earlier entry wins
  // From the character at x = 1 the distances are 6, 3 and 3. The farthest goes in first, so
  // taking simply the first entry would fail, and so would letting the last of two equal ones win.
  for (engine::Collider* e : {&far, &near, &tie}) rig.aim.onTriggerEnter(*e);
  rig.tick(1);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(marker->transform().position(), Vector3(-2, 0, 0));
  EXPECT_TRUE(rig.aim.shooting());
  EXPECT_NEAR(rig.aim.aimAngle(), -90, 1e-4f);

  for (engine::Collider* e : {&near, &far, &tie}) rig.aim.onTriggerExit(*e);
  rig.tick(1);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(marker->transform().position(), Vector3(0, 0, 0));
  EXPECT_FALSE(rig.aim.shooting());
  EXPECT_EQ(rig.aim.aimAngle(), 0);
}

TEST(Aim, TheRangeListKeepsRepeatsRemovesOneAtATimeAndDropsTheDestroyed) {
  AimRig rig(System::AutoAim);
  rig.aim.RotateSpeed = 0;
  engine::Collider& twice = rig.enemy({0, 0, 2});
  engine::Collider& other = rig.enemy({0, 0, 5});
  engine::Collider& untagged = rig.enemy({0, 0, 1}, "Untagged");
  rig.aim.onTriggerEnter(twice);
  rig.aim.onTriggerEnter(untagged);
  rig.aim.onTriggerEnter(twice);
  rig.aim.onTriggerEnter(other);
  EXPECT_EQ(rig.aim.OnRangeEnemyList.size(), 3u) << "only tagged enemies, repeats kept";
  // The list goes from twice, twice, other to twice, other, which is why index 1 is checked next.
  rig.aim.onTriggerExit(twice);
  ASSERT_EQ(rig.aim.OnRangeEnemyList.size(), 2u);
  EXPECT_EQ(rig.aim.OnRangeEnemyList[1], &other.sceneObject()) << "one of the two entries went";
  rig.aim.RemoveEnemy(&twice.sceneObject());
  rig.aim.RemoveEnemy(&twice.sceneObject());  // no longer there: nothing happens
  ASSERT_EQ(rig.aim.OnRangeEnemyList.size(), 1u);
  rig.engine.destroy(other.sceneObject());
  // The destroyed object never sent an exit, so its entry can only go through the pruning done
  // while ticking.
  rig.tick(2);
  EXPECT_TRUE(rig.aim.OnRangeEnemyList.empty()) << "destroyed entries are pruned";
  EXPECT_FALSE(rig.aim.shooting());
}

TEST(Aim, OnlyTheFirstEnemyIntoAnEmptyRangeOfAnAutomaticSystemRestartsTheStun) {
  struct Case {
    const char* name;
    System system;
    bool touching;
    bool enemyAlreadyIn;
    bool restarts;
  };
  const Case cases[] = {
      {"AutoAim, empty range", System::AutoAim, false, false, true},
      {"AutoAim, an enemy already in", System::AutoAim, false, true, false},
      {"AutoAimOnTouch while touching", System::AutoAimOnTouch, true, false, true},
      {"AutoAimOnTouch without a touch", System::AutoAimOnTouch, false, false, false},
      {"AimOnTouch", System::AimOnTouch, true, false, false},
  };
  for (const Case& c : cases) {
    AimRig rig(c.system);
    if (c.touching) rig.aim.OnInputDetected();
    if (c.enemyAlreadyIn) rig.aim.onTriggerEnter(rig.enemy({0, 0, 4}));
    // Sixty ticks are twice the stun, which leaves the counter near -0.5, clearly different from a
    // restarted 0.5.
    rig.tick(60);  // the stun runs out, and on below zero
    const float before = rig.aim.stunLeft();
    ASSERT_LT(before, 0) << c.name;
    rig.aim.onTriggerEnter(rig.enemy({0, 0, 3}));
    // Compared exactly: no tick runs between the entry and this read, so the value is either
    // StunDuration itself or the untouched one.
    EXPECT_EQ(rig.aim.stunLeft(), c.restarts ? 0.5f : before) << c.name;
  }
}

TEST(Aim, AutoAimOnTouchAimsOnlyWhileTouchedAndHoldsItsAngleOtherwise) {
  AimRig rig(System::AutoAimOnTouch);
  rig.aim.onTriggerEnter(rig.enemy({3, 0, 0}));
  rig.aim.OnInputDetected();
  rig.tick(60);
  EXPECT_NEAR(rig.aim.aimAngle(), 90, 1e-4f);
  const std::size_t fired = rig.bullets().size();
  EXPECT_GT(fired, 0u);
  // The enemy is still in range after this; only the touch has ended.
  rig.aim.OnInputReleased(false);
  rig.tick(60);
  EXPECT_NEAR(rig.aim.aimAngle(), 90, 1e-4f) << "no touch: the angle holds";
  EXPECT_EQ(rig.bullets().size(), fired) << "and nothing is fired";
}

TEST(Aim, AReleaseBeyondTheDeadZoneFiresOneShotAtOnceEvenDuringTheStun) {
  struct Case {
    const char* name;
    System system;
    bool exceeded;
    std::size_t bullets;
  };
  const Case cases[] = {
      {"AimOnRelease, exceeded", System::AimOnRelease, true, 1},
      {"AimOnRelease, inside the dead zone", System::AimOnRelease, false, 0},
      {"AimOnTouch, exceeded", System::AimOnTouch, true, 0},
  };
  for (const Case& c : cases) {
    AimRig rig(c.system);
    // Called in each case, also the one inside the dead zone. The system and the flag given to
    // OnInputReleased decide whether a bullet leaves.
    rig.aim.OnExceedMinRange({1, 0});
    rig.tick(3);  // still stunned
    rig.aim.OnInputReleased(c.exceeded);
    EXPECT_FALSE(rig.aim.shooting()) << c.name;
    EXPECT_FALSE(rig.line.enabled()) << c.name;
    // Checked without a tick in between: the release itself creates the bullet, not the next
    // update.
    ASSERT_EQ(rig.bullets().size(), c.bullets) << c.name;
    if (c.bullets == 0) continue;
    expectNear(rig.bullets()[0]->Target, {1, 0, 0}, c.name);
    // No tick has run since the release either, so the model is set to the shot's direction at
    // once instead of easing towards it.
    EXPECT_NEAR(rig.modelYaw(), 90, 1e-3f) << c.name << ": the model looks along the shot";
  }
}

TEST(Aim, WhileDashingNothingIsAimedFiredOrTurnedButTheAimBoolIsWritten) {
  AimRig rig(System::AimOnTouch);
  rig.move.IsDashing = true;
  rig.aim.OnExceedMinRange({1, 0});
  rig.tick(120);
  EXPECT_TRUE(rig.bullets().empty());
  EXPECT_EQ(rig.aim.aimAngle(), 0);
  EXPECT_NEAR(rig.modelYaw(), 0, 1e-4f);
  EXPECT_TRUE(rig.animator.getBool("Aim"));
  EXPECT_FALSE(rig.move.EnableRotation);
  rig.move.IsDashing = false;
  // Shorter than a full stun of 30 ticks. A bullet within this window shows that the stun kept
  // running down during the dash.
  rig.shotTicks(20);
  EXPECT_FALSE(rig.bullets().empty()) << "the dash over, the stun long gone: firing at once";
}

// MaxLenght is the length of the whole path, not of one pass: 4 of the 10 units reach the mirror
// and the other 6 lead back to z = -2. With nothing left, the third pass repeats that point. The
// line holds the muzzle plus one point per pass made.
TEST(Aim, TheAimRayBouncesOffMirrorsEndsAtBlocksAndRepeatsAnEndThatHitsNothing) {
  struct Case {
    const char* name;
    int reflections;
    int wallLayer;
    std::vector<Vector3> points;
  };
  // The ray starts at the muzzle (0, 0.5, 0) heading +z; the wall's face is at z = 4.
  const Vector3 o(0, 0.5f, 0);
  const Case cases[] = {
      {"mirror: 6 units back after the bounce", 3, kMirrorLayer, {o, {0, 0.5f, 4}, {0, 0.5f, -2}, {0, 0.5f, -2}}},
      {"block ends the ray at the hit", 3, kBlockLayer, {o, {0, 0.5f, 4}}},
      {"no passes: the muzzle alone", 0, kMirrorLayer, {o}},
      {"negative: the muzzle alone", -5, kMirrorLayer, {o}},
      {"a layer of neither mask is not seen", 2, 0, {o, {0, 0.5f, 10}, {0, 0.5f, 10}}},
  };
  for (const Case& c : cases) {
    AimRig rig(System::AimOnTouch);
    rig.aim.EnableAimRay = true;
    rig.aim.MaxLenght = 10;
    // Changed after the rig's first tick and without another start(), so the negative count has to
    // be coped with while the ray is drawn.
    rig.aim.NumberOfReflections = c.reflections;
    rig.aim.StunDuration = 0;
    // Centred at z = 4.5 and 1 deep, which puts the near face at z = 4.
    rig.wall({0, 0.5f, 4.5f}, {4, 2, 1}, c.wallLayer);
    rig.aim.OnExceedMinRange({0, 1});
    rig.tick(1);
    EXPECT_TRUE(rig.line.enabled()) << c.name;
    ASSERT_EQ(rig.line.positionCount(), static_cast<int>(c.points.size())) << c.name;
    for (int i = 0; i < rig.line.positionCount(); ++i)
      expectNear(rig.line.getPosition(i), c.points[i], std::string(c.name) + ", point " + std::to_string(i));
  }
}

TEST(Aim, AHugeReflectionCountIsCappedWithOneWarning) {
  testing_support::LogCapture log;
  AimRig rig(System::AimOnTouch);
  rig.aim.NumberOfReflections = 1000000000;
  rig.aim.EnableAimRay = true;
  rig.aim.MaxLenght = 10;
  rig.aim.StunDuration = 0;
  rig.aim.start();
  rig.aim.OnExceedMinRange({0, 1});
  // Two ticks, so a warning repeated on each update would break the count of one below.
  rig.tick(2);
  // Nothing stands in the way here: the first pass uses up the length and the others repeat its
  // end, yet each still adds a point, so the count shows the cap.
  EXPECT_EQ(rig.line.positionCount(), Zuro_Aim::kMaxRayPasses + 1);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "NumberOfReflections 1000000000"));
}

TEST(Aim, InputDirectionsAreTurnedByTheFollowedOrTheMainCamerasHeading) {
  struct Case {
    const char* name;
    bool followed;
    bool fix;
    float yaw;
    Vector2 input;
    Vector2 stored;
  };
  const Case cases[] = {
      {"followed camera", true, true, 90, {0, 1}, {1, 0}},
      {"main camera", false, true, -90, {0, 1}, {-1, 0}},
      {"zero input gives the camera's heading", true, true, 90, {0, 0}, {1, 0}},
      {"not asked", true, false, 90, {0, 1}, {0, 1}},
  };
  for (const Case& c : cases) {
    AimRig rig(System::AimOnTouch);
    SceneObject& camera = SceneObject::create("Camera");
    camera.addComponent<engine::Camera>();
    // The pitch of 40 must not shorten or tilt the result; the yaw alone turns the input, so at
    // yaw 90 the input (0, 1) becomes (1, 0).
    camera.transform().setEulerAngles({40, c.yaw, 0});
    // Only one of the two sources is set up per case, so a result cannot come from the other.
    if (c.followed)
      rig.move.FollowedCamera = &camera;
    else
      camera.setTag("MainCamera");
    rig.aim.FixDirectionOnCameraAngle = c.fix;
    rig.aim.OnExceedMinRange(c.input);
    EXPECT_NEAR(rig.aim.shootDirection().x, c.stored.x, 1e-5f) << c.name;
    EXPECT_NEAR(rig.aim.shootDirection().y, c.stored.y, 1e-5f) << c.name;
    rig.aim.OnInputUpdated(c.input);
    EXPECT_NEAR(rig.aim.shootDirection().x, c.stored.x, 1e-5f) << c.name << " (update)";
    EXPECT_NEAR(rig.aim.shootDirection().y, c.stored.y, 1e-5f) << c.name << " (update)";
  }
}

TEST(Aim, InaccuracyAddsThreeDrawsInXYZOrderAndTheEffectFollowsTheMuzzleForThreeSeconds) {
  AimRig rig(System::AimOnRelease);
  SceneObject& flash = SceneObject::create("Flash");
  rig.aim.ShootPartical = &flash;
  rig.aim.AimInaaccuracy = 30;  // each draw adds itself
  // The second generator below replays the same sequence. One extra draw from the engine's
  // generator before the shot would shift all three numbers.
  rig.engine.random().seed(7);
  engine::Random expected(7);
  // Separate declarators are evaluated from left to right, which fixes the order x, y, z. As
  // arguments of one call the draws would have no guaranteed order.
  const float x = expected.range(-0.5f, 0.5f), y = expected.range(-0.5f, 0.5f), z = expected.range(-0.5f, 0.5f);
  rig.aim.OnExceedMinRange({1, 0});
  rig.aim.OnInputReleased(true);
  ASSERT_EQ(rig.bullets().size(), 1u);
  expectNear(rig.bullets()[0]->Target, Vector3(1 + x, y, z).normalized(), "bullet direction");
  // The reference turns false once the object is destroyed, which the checks at the end depend on.
  engine::Ref<SceneObject> shown(rig.engine.find("Flash(Clone)"));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->parent(), &rig.muzzle);
  expectNear(shown->transform().forward(), {1, 0, 0}, "the effect looks along the shot");
  // 178 ticks leave the effect just short of its 3 s; the three after them make 181 and pass it.
  rig.tick(3 * 60 - 2);
  EXPECT_TRUE(shown);
  rig.tick(3);
  EXPECT_FALSE(shown);
}

TEST(Aim, VisualsDriveTheAnimatorTheMovementsTurningAndTheModel) {
  AimRig rig(System::AimOnTouch);
  rig.aim.StunDuration = 0;
  rig.move.IsMoving = true;
  rig.aim.OnExceedMinRange({-1, 0});
  EXPECT_TRUE(rig.animator.getBool("Aim"));
  EXPECT_FALSE(rig.move.EnableRotation) << "the movement stops turning the model while shooting";
  rig.tick(1);
  EXPECT_NEAR(rig.animator.getFloat("AimDirection"), 270, 1e-3f) << "-90 given as 270";
  // A quarter of the remaining turn per tick at RotateSpeed 15.
  EXPECT_NEAR(rig.modelYaw(), 360 - 22.5f, 1e-3f);
  rig.tick(1);
  // Of the 90 degree turn, 22.5 are done and 67.5 remain; a quarter of that is 16.875, which gives
  // 39.375 in total.
  EXPECT_NEAR(rig.modelYaw(), 360 - 39.375f, 1e-3f);
  rig.move.IsMoving = false;
  // The aim now points to 90 degrees, so a float still at 270 proves that it was not written while
  // standing.
  rig.aim.OnInputUpdated({1, 0});
  rig.tick(1);
  EXPECT_NEAR(rig.animator.getFloat("AimDirection"), 270, 1e-3f) << "written only while moving";
  rig.aim.EnableState(false);
  EXPECT_FALSE(rig.animator.getBool("Aim"));
  EXPECT_TRUE(rig.move.EnableRotation);
  EXPECT_FALSE(rig.aim.shooting());
}

// ---------------------------------------------------------------- bad scene data

TEST(Aim, EachMissingRequiredReferenceIsOneErrorLineAndTheComponentStaysIdle) {
  const std::vector<std::string> fields = {"RotateModel",  "MoveSystem",   "ShootPoint",
                                           "BulletPrefab", "lineRenderer", "AnimationControl"};
  for (const std::string& field : fields) {
    testing_support::LogCapture log;
    AimRig rig(System::AimOnTouch);
    // Drops what the complete rig logged, so the lines counted below come from the second start().
    log.clear();
    if (field == "RotateModel") rig.aim.RotateModel = nullptr;
    if (field == "MoveSystem") rig.aim.MoveSystem = nullptr;
    if (field == "ShootPoint") rig.aim.ShootPoint = nullptr;
    // Not null, but an object lacking the component: it must be reported just like an absent
    // prefab.
    if (field == "BulletPrefab") rig.aim.BulletPrefab = &SceneObject::create("No BulletControl");
    if (field == "lineRenderer") rig.aim.lineRenderer = nullptr;
    if (field == "AnimationControl") rig.aim.AnimationControl = nullptr;
    rig.aim.EnableAimRay = true;
    rig.aim.start();
    const auto errors = log.texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << field;
    EXPECT_NE(errors[0].find("Character_Shoot"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(field), std::string::npos) << errors[0];
    // Runs through joystick, range, updates and release with the reference gone. A working
    // component would have turned its angle to 90 for this input.
    rig.aim.OnExceedMinRange({1, 0});
    rig.aim.onTriggerEnter(rig.enemy({0, 0, 2}));
    rig.tick(90);
    rig.aim.OnInputReleased(true);
    EXPECT_EQ(rig.aim.aimAngle(), 0) << field << ": idle";
  }
}

TEST(Aim, ASceneWithoutItsReferencesLoadsWithOneErrorLine) {
  const std::string path = ZURO_BINARY_DIR "/aim_missing_refs.json";
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the engine reads it.
  std::ofstream(path) << R"({"name": "AimMissing", "objects": [
    {"name": "Character_Shoot", "components": [{"type": "Zuro_Aim", "EnableOnStart": true, "AimType": "AimOnTouch",
      "NumberOfReflections": -3}]}]})";
  testing_support::LogCapture log;
  engine::Engine engine;
  engine.loadSceneFileNow(path);
  for (int i = 0; i < 30; ++i) engine.tick(kStep);
  const auto errors = log.texts(engine::LogLevel::Error);
  // All six missing fields share a single line, and thirty ticks of running add no other.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"Character_Shoot\""), std::string::npos) << errors[0];
  for (const char* field :
       {"RotateModel", "MoveSystem", "ShootPoint", "BulletPrefab", "lineRenderer", "AnimationControl"})
    EXPECT_NE(errors[0].find(field), std::string::npos) << field;
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "NumberOfReflections")) << "the negative count is raised to 0";
}

}  // namespace
}  // namespace Velk::ZURO_KIT
