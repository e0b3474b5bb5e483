#pragma once
// A particle effect's settings and its playing state; the drawing layer
// simulates the particles. Headless rule: an effect plays from play() until
// stop(), or, when not looping, until duration + startLifetime seconds of game
// time have passed (emission ends after `duration`, the last particles live
// `startLifetime` more). play(), stop() and clear() act on the effect, on the
// effects of its active descendants and on its sub-emitters (and theirs).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

class ParticleEffect : public Component {
  ZURO_COMPONENT(ParticleEffect)

 public:
  bool playOnAwake = true;  // play() whenever the object becomes active
  float duration = 5;       // seconds of emission
  bool looping = true;
  float startLifetime = 5;  // seconds each particle lives
  std::int32_t burst0Count = 0;  // particles of the first burst
  Vector3 shapeScale{1, 1, 1};
  Color startColor = Color::white();
  std::vector<Ref<ParticleEffect>> subEmitters;

  // Starts playing from the beginning; an effect already playing goes on as it
  // is. Ignored while the effect is not active and enabled.
  void play();
  void stop();
  // Removes the living particles: an effect whose emission is over stops playing.
  void clear();
  bool isPlaying() const;
  // Times the effect started playing since it was made (with its scene, for a scene's effect).
  std::int32_t playCount() const { return playCount_; }

  void onEnable() override;
  void onDisable() override;

 private:
  // This effect, the effects below it and its sub-emitters, each once.
  void collectGroup(std::vector<ParticleEffect*>& group);
  std::vector<ParticleEffect*> group();
  double sincePlay() const;  // game time since the effect started playing

  bool playing_ = false;
  double startedAt_ = 0;  // game time
  std::int32_t playCount_ = 0;
};

}  // namespace engine
