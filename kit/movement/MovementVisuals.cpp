/*
 * Passes one moving flag on to three independent outputs.
 */
#include "kit/movement/MovementVisuals.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleEffect.h"

namespace Velk::ZURO_KIT {

void showMoving(bool isMoving, engine::Animator* animator, const std::string& movingFlag,
                engine::AudioSource* stepSound, engine::ParticleEffect* dust) {
  if (animator) animator->setBool(movingFlag, isMoving);
  // Muting leaves the source's playback state alone; nothing here starts it, so it must already be
  // playing to be heard.
  if (stepSound) stepSound->mute = !isMoving;
  if (!dust) return;
  if (isMoving)
    dust->play();
  else
    dust->stop();
}

}  // namespace Velk::ZURO_KIT
