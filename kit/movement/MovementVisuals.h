#pragma once
// What shows that a character moves, shared by free and grid movement: the
// animator's moving flag, the step sound (muted while still) and the dust
// (played while moving). Each part is skipped when it is not set.
#include <string>

namespace engine {
class Animator;
class AudioSource;
class ParticleEffect;
}  // namespace engine

namespace Velk::ZURO_KIT {

// `animator` is nullptr when animation control is off.
void showMoving(bool isMoving, engine::Animator* animator, const std::string& movingFlag,
                engine::AudioSource* stepSound, engine::ParticleEffect* dust);

}  // namespace Velk::ZURO_KIT
