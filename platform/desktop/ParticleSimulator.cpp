/*
 * Each update works in two passes over the listed effects: the first lets playing effects emit,
 * then ages, moves and removes their particles and notes where they died; the second makes
 * sub-emitters burst at those places. What an effect carries from step to step lives in states_,
 * found by the effect's address and created on first use. The particles can be read back between
 * updates.
 */
#include "platform/desktop/ParticleSimulator.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/Transform.h"

namespace desktop {

using engine::ParticleEffect;
using engine::Vector3;

namespace {

constexpr float kSpeed = 1.5f;      // world units a second, times the mean shape scale
constexpr float kSize = 0.3f;       // world units, times the mean shape scale

float meanScale(const ParticleEffect& e) { return (e.shapeScale.x + e.shapeScale.y + e.shapeScale.z) / 3.0f; }

const std::vector<Particle> kNone;

}  // namespace

ParticleSimulator::EffectState& ParticleSimulator::stateOf(ParticleEffect& effect) {
  // The returned reference points into states_, so a later call that adds a state can invalidate
  // it.
  for (EffectState& s : states_)
    if (s.effect.get() == &effect) return s;
  states_.push_back({});
  states_.back().effect = &effect;
  return states_.back();
}

void ParticleSimulator::emit(EffectState& state, int count, const Vector3* at) {
  const ParticleEffect& e = *state.effect;
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const engine::Transform& t = e.transform();
  const float mean = std::max(meanScale(e), 0.01f);
  for (int i = 0; i < count && static_cast<int>(state.particles.size()) < kMaximumParticlesPerEffect; ++i) {
    Vector3 inside;
    // Points are redrawn until one falls inside the unit sphere, which spreads them evenly through
    // it. Those within 0.01 of the centre are refused because they give no dependable direction to
    // normalize.
    do inside = {unit(random_), unit(random_), unit(random_)};
    while (inside.sqrMagnitude() > 1 || inside.sqrMagnitude() < 1e-4f);
    const Vector3 direction = t.rotation() * inside.normalized();
    const Vector3 offset = t.rotation() * Vector3::scale(inside, e.shapeScale * 0.5f);
    Particle p;
    p.position = (at ? *at : t.position()) + (at ? Vector3() : offset);
    p.velocity = direction * (kSpeed * mean * (0.6f + 0.4f * std::fabs(unit(random_))));
    p.lifetime = std::max(e.startLifetime, 0.01f);
    p.size = kSize * mean;
    p.color = e.startColor;
    state.particles.push_back(p);
  }
}

void ParticleSimulator::emitFromEffect(EffectState& state, float step) {
  const ParticleEffect& e = *state.effect;
  const float duration = std::max(e.duration, 0.01f);
  if (state.cycleTime < duration) {
    if (!state.burstDone) {
      emit(state, e.burst0Count, nullptr);
      state.burstDone = true;
    }
    if (e.burst0Count == 0) {
      // At 60 steps a second each step owes about 0.17 of a particle, so one comes out roughly
      // every sixth step and the fraction is carried over. The min leaves out the part of a step
      // that lies past the end of the cycle.
      state.steadyDebt += kSteadyRate * std::min(step, duration - state.cycleTime);
      const int due = static_cast<int>(state.steadyDebt);
      state.steadyDebt -= static_cast<float>(due);
      emit(state, due, nullptr);
    }
  }
  state.cycleTime += step;
  if (e.looping && state.cycleTime >= duration) {
    // The remainder carries over: with a duration of 2, a time of 2.05 becomes 0.05 and the next
    // call bursts again. Without looping the time runs on past the duration and emission stops.
    state.cycleTime = std::fmod(state.cycleTime, duration);
    state.burstDone = false;
  }
}

void ParticleSimulator::update(const std::vector<ParticleEffect*>& effects, float step) {
  // Forget effects that are gone or no longer drawn.
  std::unordered_set<const ParticleEffect*> listed(effects.begin(), effects.end());
  std::erase_if(states_, [&](const EffectState& s) { return !s.effect || !listed.count(s.effect.get()); });

  std::unordered_set<const ParticleEffect*> subEmitters;
  for (ParticleEffect* e : effects)
    for (const engine::Ref<ParticleEffect>& sub : e->subEmitters)
      if (sub && sub.get() != e) subEmitters.insert(sub.get());

  for (ParticleEffect* e : effects) {
    EffectState& state = stateOf(*e);
    if (!e->isActiveAndEnabled()) {
      state.particles.clear();
      state.wasPlaying = false;
      continue;
    }
    const bool playing = e->isPlaying();
    if (playing && !state.wasPlaying) {
      state.cycleTime = 0;
      state.burstDone = false;
      state.steadyDebt = 0;
    }
    state.wasPlaying = playing;
    // Only emission depends on playing; particles already in flight go on moving and ageing below
    // after the effect stops.
    if (playing && !subEmitters.count(e)) emitFromEffect(state, step);

    state.deaths.clear();
    for (Particle& p : state.particles) {
      p.age += step;
      p.position += p.velocity * step;
      if (p.age >= p.lifetime) state.deaths.push_back(p.position);
      const float left = std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
      // Starting from startColor each step keeps the fade from compounding: at age 0.5 of a 2
      // second life, alpha is 0.75 of the start value.
      p.color = e->startColor;
      p.color.a *= left;
    }
    std::erase_if(state.particles, [](const Particle& p) { return p.age >= p.lifetime; });
  }

  // Sub-emitters burst where their parents' particles died.
  for (ParticleEffect* e : effects) {
    // This is a copy because stateOf for a sub-emitter may grow states_ and move the vector a
    // reference would point to.
    const std::vector<Vector3> deaths = stateOf(*e).deaths;
    if (deaths.empty()) continue;
    for (const engine::Ref<ParticleEffect>& sub : e->subEmitters) {
      if (!sub || sub.get() == e || !sub->isActiveAndEnabled()) continue;
      EffectState& subState = stateOf(*sub);
      const int burst = sub->burst0Count > 0 ? sub->burst0Count : kSubEmitterBurst;
      for (const Vector3& at : deaths) emit(subState, burst, &at);
    }
  }
}

const std::vector<Particle>& ParticleSimulator::particles(const ParticleEffect& effect) const {
  for (const EffectState& s : states_)
    if (s.effect.get() == &effect) return s.particles;
  return kNone;
}

std::size_t ParticleSimulator::particleCount() const {
  std::size_t count = 0;
  for (const EffectState& s : states_) count += s.particles.size();
  return count;
}

}  // namespace desktop
