/*
 * Tracks whether particle effects count as playing, using game time alone. play(), stop() and
 * clear() first gather a group of related effects and then change each member's own state. No
 * update runs per frame: isPlaying() compares the time since the start with the effect's length
 * whenever it is asked.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/describe/Describe.h"

namespace engine {

namespace {

// The tolerance of timed waits: a window of N seconds is over at game time start + N - 1e-9.
constexpr double kTimeTolerance = 1e-9;

double gameTime() { return Engine::current().time().time; }

}  // namespace

ZURO_DEFINE_COMPONENT(ParticleEffect)

void ParticleEffect::describe(TypeBuilder<ParticleEffect>& t) {
  t.field("playOnAwake", &ParticleEffect::playOnAwake)
      .field("duration", &ParticleEffect::duration)
      .field("looping", &ParticleEffect::looping)
      .field("startLifetime", &ParticleEffect::startLifetime)
      .field("burst0Count", &ParticleEffect::burst0Count)
      .field("shapeScale", &ParticleEffect::shapeScale)
      .field("startColor", &ParticleEffect::startColor)
      .field("subEmitters", &ParticleEffect::subEmitters)
      .runtimeField("isPlaying", &ParticleEffect::isPlaying)
      .runtimeField("playCount", &ParticleEffect::playCount)
      .op("Play", &ParticleEffect::play)
      .op("Stop", &ParticleEffect::stop)
      .op("Clear", &ParticleEffect::clear);
}

void ParticleEffect::collectGroup(std::vector<ParticleEffect*>& group) {
  // Also ends the recursion when sub-emitters refer back to each other or an effect is reached by
  // two paths.
  if (std::find(group.begin(), group.end(), this) != group.end()) return;
  group.push_back(this);
  for (ParticleEffect* below : sceneObject().getComponentsInChildren<ParticleEffect>()) below->collectGroup(group);
  for (const Ref<ParticleEffect>& sub : subEmitters)
    if (sub) sub->collectGroup(group);
}

std::vector<ParticleEffect*> ParticleEffect::group() {
  std::vector<ParticleEffect*> members;
  collectGroup(members);
  return members;
}

void ParticleEffect::play() {
  if (!isActiveAndEnabled()) return;
  const double now = gameTime();
  for (ParticleEffect* e : group()) {
    // Tests isPlaying() rather than playing_, which stays true after an effect has run out; such
    // an effect can therefore start again.
    if (!e->isActiveAndEnabled() || e->isPlaying()) continue;
    e->playing_ = true;
    e->startedAt_ = now;
    ++e->playCount_;
  }
}

void ParticleEffect::stop() {
  for (ParticleEffect* e : group()) e->playing_ = false;
}

void ParticleEffect::clear() {
  // With duration 5 and startLifetime 5, a clear at 6 seconds stops the effect, which would
  // otherwise play until 10; at 3 seconds it is still emitting and goes on. Looping effects never
  // stop here.
  for (ParticleEffect* e : group())
    if (e->playing_ && !e->looping && e->sincePlay() >= e->duration - kTimeTolerance) e->playing_ = false;
}

bool ParticleEffect::isPlaying() const {
  return playing_ && (looping || sincePlay() < static_cast<double>(duration) + startLifetime - kTimeTolerance);
}

double ParticleEffect::sincePlay() const { return gameTime() - startedAt_; }

void ParticleEffect::onEnable() {
  // When an earlier play() of the group has already started this effect, it goes on and is not
  // counted twice.
  if (playOnAwake) play();
}

// Ends this effect only, unlike stop(), which reaches the whole group.
void ParticleEffect::onDisable() { playing_ = false; }

}  // namespace engine
