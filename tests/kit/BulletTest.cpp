// BulletControl and SimpleEnemyControl: the rules in the order reflect, block,
// damage; the two budgets; the hit effect; contacts after a requested destruction;
// the enemy following "Character_Shoot" and leaving its effect once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/runtime/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "kit/damage/BulletControl.h"
#include "kit/damage/SimpleEnemyControl.h"
#include "tests/kit/ControllerRig.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr float kStep = 1.0f / 60;
constexpr int kWallLayer = 6;
constexpr int kBlockLayer = 7;
constexpr int kTargetLayer = 8;

// Members initialise in declaration order, so the engine exists before the bullet's object and
// component are created. `alive` is what turns false once the object is destroyed; the plain
// references do not show it.
struct BulletRig {
  BulletRig() {
    auto& body = bulletObject.addComponent<engine::RigidBody>();
    body.setIsKinematic(true);
    auto& collider = bulletObject.addComponent<engine::SphereCollider>();
    collider.setIsTrigger(true);
    collider.setRadius(0.2f);
    bullet.Speed = 10;
    // Thirty seconds outlasts the longest run here, 600 frames or 10 s, so unless a test shortens
    // LifeTime a bullet that ends does so because of a contact.
    bullet.LifeTime = 30;
    bullet.Target = Vector3(1, 0, 0);
    bullet.ReflectLayer = engine::LayerMask::of(kWallLayer);
    bullet.BlockLayers = engine::LayerMask::of(kBlockLayer);
    bullet.DamagedLayers = engine::LayerMask::of(kTargetLayer);
  }
  // A static box filling centre ± size / 2.
  engine::BoxCollider& box(const char* name, Vector3 centre, Vector3 size, int layer, const char* tag = "Untagged") {
    SceneObject& o = SceneObject::create(name);
    o.setLayer(layer);
    o.setTag(tag);
    o.transform().setPosition(centre);
    auto& collider = o.addComponent<engine::BoxCollider>();
    collider.setSize(size);
    return collider;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(kStep);
  }

  engine::Engine engine;
  SceneObject& bulletObject = SceneObject::create("Bullet");
  BulletControl& bullet = bulletObject.addComponent<BulletControl>();
  engine::Ref<SceneObject> alive{&bulletObject};
};

TEST(BulletControl, FacesItsTargetFliesStraightAndEndsAfterItsLifeTime) {
  BulletRig rig;
  rig.bullet.Target = Vector3(0, 0, -1);
  rig.bullet.LifeTime = 0.5f;
  rig.run(1);
  expectNear(rig.bulletObject.transform().forward(), Vector3(0, 0, -1), "facing");
  rig.run(5);
  // Six frames have passed and 10 units/s * 6/60 s = 1 unit, so the first frame, which turns the
  // bullet, already moves it too.
  EXPECT_NEAR(rig.bulletObject.transform().position().z, -1, 1e-4f);
  // Brings the count to 29 frames, 0.483 s, just inside the 0.5 s lifetime; the two frames after
  // that reach 0.517 s.
  rig.run(23);
  EXPECT_TRUE(rig.alive);
  rig.run(2);
  EXPECT_FALSE(rig.alive);
}

TEST(BulletControl, BouncesBetweenWallsUntilItsReflectionBudgetIsSpent) {
  // Walls with faces at x = +5 and x = -5; the bullet starts at the centre flying +x.
  struct Case {
    int maxReflections;
    int contactsSurvived;
  };
  // A budget of N survives N + 1 contacts and the next one destroys the bullet. With 1 it turns at
  // the east wall (-1), turns at the west wall (+1) and ends on its second arrival in the east.
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{3, 4}}) {
    BulletRig rig;
    rig.bullet.BouncedBullet = true;
    rig.bullet.MaxReflections = c.maxReflections;
    rig.box("East", {5.5f, 0, 0}, {1, 4, 4}, kWallLayer);
    rig.box("West", {-5.5f, 0, 0}, {1, 4, 4}, kWallLayer);
    std::vector<float> directions;  // x of Target after each contact
    float last = 1;
    // The bound stops a bullet that never ends from hanging the test. The longest case takes five
    // contacts: 5 + 4 * 10 = 45 units, about 270 frames.
    for (int frame = 0; frame < 600 && rig.alive; ++frame) {
      rig.run(1);
      if (rig.alive && rig.bullet.Target.x != last) {
        last = rig.bullet.Target.x;
        directions.push_back(last);
        EXPECT_NEAR(std::fabs(rig.bulletObject.transform().position().x), 5, 0.25f) << "moved onto the wall's face";
      }
    }
    EXPECT_FALSE(rig.alive) << "MaxReflections " << c.maxReflections;
    std::vector<float> expected;
    for (int i = 0; i < c.contactsSurvived; ++i) expected.push_back(i % 2 == 0 ? -1.0f : 1.0f);
    EXPECT_EQ(directions, expected) << "MaxReflections " << c.maxReflections;
  }
}

TEST(BulletControl, ReflectsBeforeBlockingBlocksBeforeDamagingAndIgnoresWallsWithoutBouncing) {
  struct Case {
    const char* name;
    bool bounced;
    int layer;
    const char* tag;
    bool destroyed;
    float targetXAfter;
    int reflectionsLeft;
    int hitsLeft;
  };
  const int both = 20;  // a layer in ReflectLayer and in BlockLayers
  // A layer in ReflectLayer settles the matter even with bouncing off: that `both` row passes
  // instead of being blocked, and neither budget changes. For damage the layer or the "Enemy" tag
  // is enough, but a blocking layer comes before the tag.
  const Case cases[] = {
      {"reflecting layer", true, kWallLayer, "Untagged", false, -1, 4, 5},
      {"reflecting and blocking: reflects", true, both, "Untagged", false, -1, 4, 5},
      {"reflecting and blocking, no bouncing: passes", false, both, "Untagged", false, 1, 5, 5},
      {"reflecting layer, no bouncing: passes", false, kWallLayer, "Untagged", false, 1, 5, 5},
      {"blocking layer", true, kBlockLayer, "Untagged", true, 1, 5, 5},
      {"blocking layer tagged Enemy: blocked", true, kBlockLayer, "Enemy", true, 1, 5, 5},
      {"damaged layer", true, kTargetLayer, "Untagged", false, 1, 5, 4},
      {"tagged Enemy on another layer", true, 0, "Enemy", false, 1, 5, 4},
      {"nothing listed", true, 0, "Untagged", false, 1, 5, 5},
  };
  for (const Case& c : cases) {
    BulletRig rig;
    rig.bullet.ReflectLayer.value |= 1u << both;
    rig.bullet.BlockLayers.value |= 1u << both;
    rig.bullet.BouncedBullet = c.bounced;
    rig.bullet.MaxReflections = 5;
    rig.bullet.MaxDamagedObjects = 5;
    rig.bulletObject.transform().setPosition({4.9f, 0, 0});
    rig.run(1);  // faces +x
    // The wall appears only after the bullet's first frame and the contact is handed over
    // directly, so each row measures the effect of a single contact.
    engine::BoxCollider& wall = rig.box("Wall", {5.5f, 0, 0}, {1, 4, 4}, c.layer, c.tag);
    rig.bullet.onTriggerEnter(wall);
    // A tick of zero length carries out a requested destruction without flying the bullet on.
    rig.engine.tick(0);
    EXPECT_EQ(!rig.alive, c.destroyed) << c.name;
    // Blocked rows stop here, so their last three columns are not compared.
    if (!rig.alive) continue;
    EXPECT_EQ(rig.bullet.Target.x, c.targetXAfter) << c.name;
    EXPECT_EQ(rig.bullet.MaxReflections, c.reflectionsLeft) << c.name;
    EXPECT_EQ(rig.bullet.MaxDamagedObjects, c.hitsLeft) << c.name;
  }
}

TEST(BulletControl, ABlockedBulletLeavesItsHitEffectOnTheBoundsFacingBackForThreeSeconds) {
  BulletRig rig;
  SceneObject& spark = SceneObject::create("Spark");
  rig.bullet.HitPartical = &spark;
  rig.bullet.Target = Vector3(1, 0, 1).normalized();
  rig.bulletObject.transform().setPosition({3.8f, 0.5f, 0});
  // One frame moves the bullet about 0.118 on x and on z, to (3.918, 0.5, 0.118), still short of
  // the block's face at x = 4. The closest point therefore differs from the bullet's position only
  // in x.
  rig.run(1);
  engine::BoxCollider& block = rig.box("Block", {5, 0, 0}, {2, 2, 2}, kBlockLayer);
  rig.bullet.onTriggerEnter(block);
  rig.bullet.onTriggerEnter(block);  // a second contact of the same step is ignored
  engine::Ref<SceneObject> shown(rig.engine.find("Spark(Clone)"));
  ASSERT_TRUE(shown);
  const Vector3 bulletAt = rig.bulletObject.transform().position();
  expectNear(shown->transform().position(), Vector3(4, 0.5f, bulletAt.z), "closest point of the bounds");
  // The flight direction (1, 0, 1) is a yaw of 45 degrees, and facing back adds 180, giving 225.
  EXPECT_NEAR(shown->transform().eulerAngles().y, 225, 1e-3f);
  rig.run(1);
  EXPECT_FALSE(rig.alive);
  int sparks = 0;
  for (const auto& root : rig.engine.activeScene().roots()) sparks += root->name() == "Spark(Clone)";
  EXPECT_EQ(sparks, 1);
  // With the frame above this makes 178 frames since the hit, short of 3 * 60 = 180; three more
  // make 181.
  rig.run(3 * 60 - 3);
  EXPECT_TRUE(shown);
  rig.run(3);
  EXPECT_FALSE(shown);
}

TEST(BulletControl, PassesThroughOneMoreThanItsHitBudgetAndDestroysEnemiesOnTheWay) {
  BulletRig rig;
  // The budget falls from 1 to 0, -1 and -2 over three hits, and the bullet ends on the hit that
  // finds it already below zero.
  rig.bullet.MaxDamagedObjects = 1;
  std::vector<engine::Ref<SceneObject>> enemies;
  for (int i = 0; i < 4; ++i) {
    engine::BoxCollider& box = rig.box("Enemy", {2.0f + 2.0f * i, 0, 0}, {0.6f, 2, 2}, 0, "Enemy");
    if (i != 1) box.sceneObject().addComponent<SimpleEnemyControl>();  // the second is tagged only
    enemies.emplace_back(&box.sceneObject());
  }
  // A living bullet would cover 20 units in 120 frames, well past the last box at x = 8, so the
  // fourth enemy survives because the bullet has ended.
  rig.run(120);
  EXPECT_FALSE(rig.alive) << "destroyed at the third hit";
  EXPECT_FALSE(enemies[0]);
  EXPECT_TRUE(enemies[1]) << "tagged \"Enemy\" without SimpleEnemyControl: counted, not destroyed";
  EXPECT_FALSE(enemies[2]) << "the third is destroyed along with the bullet";
  EXPECT_TRUE(enemies[3]);
}

TEST(BulletControl, ABulletWhoseDestructionIsRequestedIgnoresTheRestOfItsStepsContacts) {
  BulletRig rig;
  rig.bullet.MaxDamagedObjects = -1;  // the first hit is its last
  SceneObject& first = rig.box("First", {2, 0, 0}, {1, 1, 1}, 0, "Enemy").sceneObject();
  SceneObject& second = rig.box("Second", {2, 0, 0}, {1, 1, 1}, 0, "Enemy").sceneObject();
  first.addComponent<SimpleEnemyControl>();
  second.addComponent<SimpleEnemyControl>();
  engine::Ref<SceneObject> a(&first), b(&second);
  // Both contacts arrive before a tick. The first call only requests the destruction, so the
  // bullet still exists and receives the second one.
  rig.bullet.onTriggerEnter(*first.getComponent<engine::Collider>());
  rig.bullet.onTriggerEnter(*second.getComponent<engine::Collider>());
  rig.run(1);
  EXPECT_FALSE(rig.alive);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(rig.bullet.MaxDamagedObjects, -2) << "one hit counted";
}

// ---------------------------------------------------------------- enemies

struct EnemyRig {
  explicit EnemyRig(bool withCharacter, bool follow = true) {
    if (withCharacter) {
      SceneObject& character = SceneObject::create("Character_Shoot");
      character.transform().setPosition({0, 0, 10});
    }
    enemyObject.transform().setPosition({0, 0, 0});
    enemy.Speed = 2;
    enemy.FollowCharacter = follow;
    auto& animation = enemyObject.addComponent<engine::Animation>();
    animation.playAutomatically = false;
    animation.clips = {{"Idle", 1, engine::AnimationClip::WrapMode::Loop},
                       {"Running", 1, engine::AnimationClip::WrapMode::Loop}};
    animation.clip = "Idle";
  }
  engine::Engine engine;
  SceneObject& enemyObject = SceneObject::create("Enemy");
  SimpleEnemyControl& enemy = enemyObject.addComponent<SimpleEnemyControl>();
};

TEST(SimpleEnemyControl, WalksAtCharacterShootPlayingRunningAndStandsWithoutIt) {
  struct Case {
    const char* name;
    bool withCharacter;
    bool follow;
    float zAfterOneSecond;
    bool running;
  };
  // Following without a target still plays "Running" but leaves z at 0, so animation and movement
  // are checked separately. Sixty ticks of 1/60 s at speed 2 give z = 2, well short of the
  // character at z = 10.
  for (const Case& c : {Case{"follows", true, true, 2, true}, Case{"no Character_Shoot: runs on the spot", false, true, 0, true},
                        Case{"not following", true, false, 0, false}}) {
    EnemyRig rig(c.withCharacter, c.follow);
    for (int i = 0; i < 60; ++i) rig.engine.tick(kStep);
    const Vector3 at = rig.enemyObject.transform().position();
    EXPECT_NEAR(at.z, c.zAfterOneSecond, 1e-3f) << c.name;
    EXPECT_NEAR(at.x, 0, 1e-5f) << c.name;
    EXPECT_EQ(rig.enemyObject.getComponent<engine::Animation>()->isPlaying("Running"), c.running) << c.name;
  }
}

TEST(SimpleEnemyControl, DestroyObjectLeavesOneEffectAboveTheEnemyForFiveSeconds) {
  EnemyRig rig(true);
  SceneObject& puff = SceneObject::create("Puff");
  rig.enemy.DestroyPt = &puff;
  rig.enemyObject.transform().setPosition({3, 0, 4});
  engine::Ref<SceneObject> enemy(&rig.enemyObject);
  // The second call comes before the tick that removes the enemy, so it tests that a repeated
  // request leaves no second "Puff(Clone)".
  rig.enemy.DestroyObject();
  rig.enemy.DestroyObject();
  rig.engine.tick(kStep);
  EXPECT_FALSE(enemy);
  int puffs = 0;
  for (const auto& root : rig.engine.activeScene().roots()) puffs += root->name() == "Puff(Clone)";
  EXPECT_EQ(puffs, 1);
  // The effect was counted among the scene's roots after the enemy had gone, so it is not the
  // enemy's child and can outlive it.
  engine::Ref<SceneObject> shown(rig.engine.find("Puff(Clone)"));
  EXPECT_EQ(shown->transform().position(), Vector3(3, 1, 4));
  // The tick that removed the enemy and these 298 make 299, one short of 5 * 60 = 300; three more
  // make 302.
  for (int i = 0; i < 5 * 60 - 2; ++i) rig.engine.tick(kStep);
  EXPECT_TRUE(shown);
  for (int i = 0; i < 3; ++i) rig.engine.tick(kStep);
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
