// The bulls of the Dodge game.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEffect.h"
#include "games/dodge/BullControl.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

// A bull turned to charge along +x, with three looks and footstep dust.
class DodgeBull : public ::testing::Test {
 protected:
  DodgeBull() {
    // A yaw of 90 degrees turns the forward axis from +z to +x, so travel shows in x and z stays
    // near 0.
    bullObject.transform().setEulerAngles(Vector3(0, 90, 0));
    bull.IsMoving = true;
    bull.Speed = 3;
    // Long enough that no test reaches it unless it sets a shorter lifetime.
    bull.AutoRemoveTime = 100;
    for (const char* look : {"Brown", "Black", "Red"})
      bull.Models.emplace_back(&SceneObject::create(look, &bullObject.transform()));
    auto& dust = SceneObject::create("Dust", &bullObject.transform()).addComponent<engine::ParticleEffect>();
    // With this off, dust that plays was started by the bull.
    dust.playOnAwake = false;
    bull.FootStepFX = &dust;
  }
  int activeLooks() const {
    int active = 0;
    for (const auto& model : bull.Models) active += model->activeSelf();
    return active;
  }

  engine::Engine engine;
  SceneObject& bullObject = SceneObject::create("Bull");
  BullControl& bull = bullObject.addComponent<BullControl>();
};

TEST_F(DodgeBull, ChargesAlongItsForwardAxisAtItsSpeed) {
  // Sixty frames of 1/60 s make one second, so speed 3 covers 3 units.
  for (int i = 0; i < 60; ++i) engine.tick(1.0f / 60);
  const Vector3 at = bullObject.transform().position();
  EXPECT_NEAR(at.x, 3, 1e-3f);
  EXPECT_NEAR(at.z, 0, 1e-4f);
  EXPECT_TRUE(bull.FootStepFX->isPlaying());
}

TEST_F(DodgeBull, MovingByForceSetsItsBodysVelocityScaledByTheFrameStep) {
  auto& body = bullObject.addComponent<engine::RigidBody>();
  body.setUseGravity(false);
  bull.MoveByForce = true;
  // Speed x 60 x frame step: a frame of 1/30 s doubles the velocity of one of 1/60 s.
  for (auto [step, speed] : {std::pair{1.0f / 60, 3.0f}, std::pair{1.0f / 30, 6.0f}}) {
    engine.tick(step);
    EXPECT_NEAR(body.velocity().x, speed, 1e-4f) << step;
    EXPECT_NEAR(body.velocity().z, 0, 1e-4f);
  }
}

TEST_F(DodgeBull, AStandingBullStopsItsDust) {
  engine.tick(1.0f / 60);
  ASSERT_TRUE(bull.FootStepFX->isPlaying());
  bull.IsMoving = false;
  // Taken after the first tick, which already moved the bull by 3 / 60 = 0.05, so only the
  // standing frame is compared.
  const Vector3 at = bullObject.transform().position();
  engine.tick(1.0f / 60);
  EXPECT_FALSE(bull.FootStepFX->isPlaying());
  EXPECT_EQ(bullObject.transform().position(), at);
}

TEST_F(DodgeBull, ShowsOneOfItsLooksChosenAtRandom) {
  engine.tick(1.0f / 60);
  EXPECT_EQ(activeLooks(), 1);
  // Over many bulls every look comes up.
  std::set<std::string> shown;
  // If the three looks are equally likely, 30 bulls miss a given one with chance (2/3)^30, about 5
  // in a million.
  for (int i = 0; i < 30; ++i) {
    SceneObject& clone = *engine.instantiate(bullObject);
    engine.tick(1.0f / 60);
    for (const auto& model : clone.getComponent<BullControl>()->Models)
      if (model->activeSelf()) shown.insert(model->name());
  }
  EXPECT_EQ(shown, (std::set<std::string>{"Brown", "Black", "Red"}));
}

TEST_F(DodgeBull, RemovesItselfItsLifetimeAfterItWasCreated) {
  bull.AutoRemoveTime = 2;
  // The reference turns false when the object is destroyed, so it can be tested after bull and
  // bullObject no longer refer to a live object.
  const engine::Ref<SceneObject> alive(&bullObject);
  // 120 frames of 1/60 s add up to the 2 s lifetime; the bull must outlast them and go in the next
  // frame.
  for (int i = 0; i < 120; ++i) engine.tick(1.0f / 60);
  EXPECT_TRUE(alive);
  engine.tick(1.0f / 60);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
