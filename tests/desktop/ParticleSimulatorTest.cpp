/*
 * Runs particle effects in steps of a tenth of a second and counts the particles alive at chosen
 * moments. The fixture's effect method creates an effect that is already playing and adds it to
 * the list, and run then advances the engine and the simulator over that list. Times add up over
 * the run calls of one test, so each expectation depends on the steps before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/render/ParticleEffect.h"
#include "platform/desktop/ParticleSimulator.h"

namespace desktop {
namespace {

using engine::ParticleEffect;
using engine::SceneObject;

constexpr float kStep = 0.1f;

class ParticleSimulatorTest : public ::testing::Test {
 protected:
  // A burst of 0 leaves the effect to emit at the steady rate. The duration is 1 second, so a
  // looping effect starts a new cycle at each full second.
  ParticleEffect& effect(const char* name, int burst, float lifetime, bool looping = false) {
    SceneObject& o = SceneObject::create(name);
    auto& e = o.addComponent<ParticleEffect>();
    e.burst0Count = burst;
    e.startLifetime = lifetime;
    e.duration = 1;
    e.looping = looping;
    e.play();
    effects.push_back(&e);
    return e;
  }

  // Advances the game and the simulation together, as the window does.
  void run(float seconds) {
    // The small margin keeps rounding in the summed t from adding a step: run(0.3f) makes three
    // steps, not four.
    for (float t = 0; t < seconds - 1e-4f; t += kStep) {
      engine.tick(kStep);
      simulator.update(effects, kStep);
    }
  }

  engine::Engine engine;
  ParticleSimulator simulator;
  // The pointers do not own the effects, which live on scene objects of the engine above.
  std::vector<ParticleEffect*> effects;
};

TEST_F(ParticleSimulatorTest, ABurstComesAtTheStartOfEachCycleLivesItsLifetimeAndFades) {
  ParticleEffect& e = effect("Sparks", 25, 0.55f, true);
  run(kStep);
  ASSERT_EQ(simulator.particles(e).size(), 25u);
  const float firstAlpha = simulator.particles(e).front().color.a;
  run(0.3f);
  EXPECT_LT(simulator.particles(e).front().color.a, firstAlpha) << "particles fade as they age";
  run(0.3f);
  EXPECT_TRUE(simulator.particles(e).empty()) << "gone after their lifetime";
  // The clock goes from 0.7 to 1.2 seconds. The second cycle began at 1.0, so its burst is about
  // 0.2 seconds old and still within its lifetime of 0.55.
  run(0.5f);
  EXPECT_EQ(simulator.particles(e).size(), 25u) << "the next cycle bursts again";
}

TEST_F(ParticleSimulatorTest, WithoutABurstAnEffectEmitsTenASecondDuringItsDuration) {
  ParticleEffect& e = effect("Smoke", 0, 5);
  run(2.0f);
  // Two seconds pass but only the first one emits. The lifetime of 5 seconds means that no
  // particle has died, so the count is everything emitted.
  EXPECT_NEAR(static_cast<double>(simulator.particles(e).size()), ParticleSimulator::kSteadyRate * e.duration, 1.0);
}

TEST_F(ParticleSimulatorTest, ASubEmitterBurstsWhereItsParentsParticlesDie) {
  ParticleEffect& parent = effect("Firework", 4, 0.25f);
  ParticleEffect& sub = effect("Sparks", 3, 1.0f);
  parent.subEmitters.push_back(&sub);
  run(kStep);
  EXPECT_TRUE(simulator.particles(sub).empty()) << "a sub-emitter does not emit on its own";
  run(0.3f);
  // At 0.4 seconds all four parents have passed their lifetime of 0.25, and the sparks live for 1
  // second, so none of the 4 * 3 is gone yet.
  EXPECT_EQ(simulator.particles(sub).size(), 12u) << "three for each of the four deaths";
}

TEST_F(ParticleSimulatorTest, DeactivatingAnEffectClearsItsParticlesAndStoppingLetsThemLiveOn) {
  ParticleEffect& shown = effect("Shown", 10, 2, true);
  ParticleEffect& hidden = effect("Hidden", 10, 2, true);
  run(kStep);
  shown.stop();
  hidden.sceneObject().setActive(false);
  // Clearing takes a simulator update after the object was deactivated, so one more step runs
  // before the counts.
  run(kStep);
  EXPECT_EQ(simulator.particles(shown).size(), 10u);
  EXPECT_TRUE(simulator.particles(hidden).empty());
  EXPECT_EQ(simulator.particleCount(), 10u);
}

}  // namespace
}  // namespace desktop
