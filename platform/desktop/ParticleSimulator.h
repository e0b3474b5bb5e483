#pragma once
// Simulates the particles of the engine's particle effects on the CPU, in world
// space, for drawing. While an effect plays it emits a burst of burst0Count
// particles at the start of each cycle of `duration` seconds (or, with no
// burst, a steady 10 a second during the cycle) from a sphere of half its
// shape scale around its object; each particle flies outward, lives
// startLifetime seconds and fades from startColor to transparent. An effect
// named as another's sub-emitter emits only where that effect's particles
// die, a burst of its own (5 when it has none). The simulation draws its own
// random numbers, so it never changes the game's.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleEffect.h"

namespace desktop {

struct Particle {
  engine::Vector3 position;
  engine::Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.3f;
  engine::Color color;
};

class ParticleSimulator {
 public:
  static constexpr int kMaximumParticlesPerEffect = 1000;
  static constexpr float kSteadyRate = 10;  // particles a second when an effect has no burst
  static constexpr int kSubEmitterBurst = 5;

  // Advances every effect by `step` seconds of game time; effects no longer
  // listed are forgotten.
  void update(const std::vector<engine::ParticleEffect*>& effects, float step);
  // The living particles of an effect (empty for one not simulated).
  const std::vector<Particle>& particles(const engine::ParticleEffect& effect) const;
  std::size_t particleCount() const;

 private:
  struct EffectState {
    engine::Ref<engine::ParticleEffect> effect;
    bool wasPlaying = false;
    float cycleTime = 0;
    bool burstDone = false;
    float steadyDebt = 0;  // fractional particles owed to the steady rate
    std::vector<Particle> particles;
    std::vector<engine::Vector3> deaths;  // where particles died this step
  };

  EffectState& stateOf(engine::ParticleEffect& effect);
  void emit(EffectState& state, int count, const engine::Vector3* at);
  void emitFromEffect(EffectState& state, float step);

  std::vector<EffectState> states_;
  std::minstd_rand random_{20240611u};
};

}  // namespace desktop
