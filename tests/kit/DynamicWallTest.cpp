// DynamicWallControl: impacts from the relative velocity and the hitter's mass,
// the damping of hits that do not break the wall, the "Brick" rule for the push,
// the break into free pieces that carry the wall's motion, and Flixibility 0.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "kit/walls/DynamicWallControl.h"
#include "tests/kit/ControllerRig.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr float kStep = 1.0f / 60;

// A floating wall of five one-unit bricks along x (x = -2 to 2), mass 2, with
// Strength 10, StrengthCutOff 0.5, Flixibility 0.5, ActionMultiplier 1 and 100 health.
struct WallRig {
  WallRig() {
    body.setUseGravity(false);
    body.setMass(2);
    for (int i = 0; i < 5; ++i) {
      SceneObject& brick = SceneObject::create("Brick " + std::to_string(i), &wallObject.transform());
      brick.transform().setLocalPosition({i - 2.0f, 0, 0});
      brick.addComponent<engine::BoxCollider>();
      bricks.emplace_back(&brick);
    }
    wall.Health = 100;
    wall.Strength = 10;
    wall.StrengthCutOff = 0.5f;
    wall.Flixibility = 0.5f;
    wall.ActionMultiplier = 1;
    wall.ReactionMultiplier = 2;
    engine.tick(kStep);  // start
  }
  // A hit as the physics reports it: by a body of `mass` named `name`, or by a static collider.
  void hit(Vector3 relative, float mass, const std::string& name = "Ball") {
    SceneObject& o = SceneObject::create(name);
    engine::Collision c;
    c.sceneObject = &o;
    c.relativeVelocity = relative;
    if (mass > 0) {
      auto& b = o.addComponent<engine::RigidBody>();
      b.setMass(mass);
      c.rigidBody = &b;
    }
    wall.onCollisionEnter(c);
  }

  engine::Engine engine;
  SceneObject& wallObject = SceneObject::create("Wall");
  engine::RigidBody& body = wallObject.addComponent<engine::RigidBody>();
  DynamicWallControl& wall = wallObject.addComponent<DynamicWallControl>();
  std::vector<engine::Ref<SceneObject>> bricks;
  engine::Ref<SceneObject> alive{&wallObject};
};

TEST(DynamicWall, ImpactsAboveStrengthWearHealthAndEveryUnbrokenHitDampsTheWall) {
  struct Case {
    const char* name;
    Vector3 relative;
    float mass;  // 0: a collider without a rigid body
    const char* hitter;
    bool nonPhysical;
    float health;
    Vector3 breakForce;
  };
  const Case cases[] = {
      {"mass 2 at speed 3: 18 - 5", {3, 0, 0}, 2, "Ball", false, 87, {3, 0, 0}},
      {"speed 2: 8 is no damage, the push is kept", {0, 2, 0}, 2, "Ball", false, 100, {0, 2, 0}},
      {"a brick does damage but sets no push", {3, 0, 0}, 2, "Loose Brick", false, 87, {0, 0, 0}},
      {"no rigid body, not counted", {0, 0, 5}, 0, "Post", false, 100, {0, 0, 0}},
      {"no rigid body, counted without mass", {0, 0, 4}, 0, "Post", true, 89, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    WallRig rig;
    EXPECT_EQ(rig.body.mass(), 4) << "the mass divided by Flixibility at start";
    rig.wall.AffectedByNon_Physical = c.nonPhysical;
    rig.body.setVelocity({0, 0, 2});
    rig.hit(c.relative, c.mass, c.hitter);
    EXPECT_EQ(rig.wall.Health, c.health) << c.name;
    EXPECT_EQ(rig.wall.breakForce(), c.breakForce) << c.name;
    expectNear(rig.body.velocity(), {0, 0, 1}, c.name);
    EXPECT_TRUE(rig.alive) << c.name;
  }
}

TEST(DynamicWall, AWallWithoutHealthBurstsIntoFreePiecesCarryingItsMotionAndThePush) {
  WallRig rig;
  rig.hit({3, 0, 0}, 0.5f);  // I = 4.5: no damage, the push is (3, 0, 0)
  rig.wall.Health = 0;
  rig.body.setVelocity({0, 0, 1});
  rig.body.setAngularVelocity({0, 1, 0});
  rig.hit({0, 0, 0.1f}, 0);  // any collision breaks it now
  for (int i = 0; i < 5; ++i) {
    SceneObject* brick = rig.bricks[i].get();
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->parent(), nullptr);
    EXPECT_EQ(brick->transform().position(), Vector3(i - 2.0f, 0, 0)) << "its world placement kept";
    auto* body = brick->getComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    // The wall's velocity at the piece (spin about y turns x into -z) plus (2 - 1) x the push.
    const float x = i - 2.0f;
    expectNear(body->velocity(), {3, 0, 1 - x}, brick->name());
    expectNear(body->angularVelocity(), {0, 1, 0}, brick->name());
  }
  rig.engine.tick(kStep);
  EXPECT_FALSE(rig.alive) << "the wall object is gone";
  for (const auto& brick : rig.bricks) EXPECT_TRUE(brick);
}

TEST(DynamicWall, ABallThrownAtTheWallBreaksItThroughThePhysics) {
  WallRig rig;
  rig.wall.Health = 10;
  SceneObject& ball = SceneObject::create("Ball");
  ball.transform().setPosition({0, 0, -3});
  auto& body = ball.addComponent<engine::RigidBody>();
  body.setUseGravity(false);
  body.setMass(3);
  ball.addComponent<engine::SphereCollider>().setRadius(0.3f);
  body.setVelocity({0, 0, 8});  // I = 192, far above what is left
  for (int i = 0; i < 60 && rig.alive; ++i) rig.engine.tick(kStep);
  EXPECT_FALSE(rig.alive);
  int flying = 0;
  for (const auto& brick : rig.bricks)
    if (brick && brick->getComponent<engine::RigidBody>()) ++flying;
  EXPECT_EQ(flying, 5);
  EXPECT_GT(rig.bricks[2]->getComponent<engine::RigidBody>()->velocity().z, 0) << "pushed the way the ball went";
}

TEST(DynamicWall, FlixibilityZeroIsRaisedToTheSmallestWithOneWarning) {
  {
    testing_support::LogCapture log;
    engine::Engine engine;
    SceneObject& o = SceneObject::create("Wall");
    o.addComponent<engine::RigidBody>().setMass(1);
    auto& wall = o.addComponent<DynamicWallControl>();
    engine.tick(kStep);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
    EXPECT_EQ(wall.Flixibility, DynamicWallControl::kMinFlixibility);
    EXPECT_NEAR(o.getComponent<engine::RigidBody>()->mass(), 100, 1e-3f);
  }
  const std::string path = ZURO_BINARY_DIR "/wall_flixibility_zero.json";
  std::ofstream(path) << R"({"name": "WallZero", "objects": [{"name": "Wall", "components": [
    {"type": "RigidBody", "mass": 2}, {"type": "DynamicWallControl", "Flixibility": 0}]}]})";
  testing_support::LogCapture log;
  engine::Engine engine;
  engine.loadSceneFileNow(path);
  engine.tick(kStep);
  const auto warnings = log.texts(engine::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Flixibility"), std::string::npos) << warnings[0];
  EXPECT_NEAR(engine.find("Wall")->getComponent<engine::RigidBody>()->mass(), 200, 1e-3f);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
