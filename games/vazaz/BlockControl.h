#pragma once
// On every floor block of a Vazaz level (the block template, the start and the end
// block), beside the block's trigger collider tagged "Score Object": whether the cube
// has visited the block, and the effect and animation of that visit.
#include "engine/core/Component.h"
#include "engine/base/Ref.h"

namespace engine {
class Animation;
class ParticleEffect;
}  // namespace engine

namespace Velk::ZURO_KIT {

class BlockControl : public engine::Component {
  ZURO_COMPONENT(BlockControl)

 public:
  bool Activated = false;  // visited: from then on the block stops the cube like a wall

  // ---- authored values ----
  bool isStartBlock = false;
  bool isEndBlock = false;  // the game ends when the cube enters it
  engine::Ref<engine::ParticleEffect> ActivateEffect;
  engine::Ref<engine::Animation> ActivateAnimation;
  // Optional: shown from the visit on, so that the player sees which blocks are used up
  // (the window draws no animation clips).
  engine::Ref<engine::SceneObject> VisitedLook;

  // Marks the block visited, shows its visited look and plays its effect, then its
  // animation (default clip).
  void Activate();
};

}  // namespace Velk::ZURO_KIT
