/*
 * Turns a floor block into a visited one: Activate sets the flag that the cube's slide rule takes
 * for a wall, then starts whatever visuals the block has.
 */
#include "games/vazaz/BlockControl.h"

#include "engine/anim/Animation.h"
#include "engine/describe/Describe.h"
#include "engine/render/ParticleEffect.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(BlockControl)

void BlockControl::describe(engine::TypeBuilder<BlockControl>& t) {
  using B = BlockControl;
  t.field("Activated", &B::Activated)
      .field("isStartBlock", &B::isStartBlock)
      .field("isEndBlock", &B::isEndBlock)
      .field("ActivateEffect", &B::ActivateEffect)
      .field("ActivateAnimation", &B::ActivateAnimation)
      .field("VisitedLook", &B::VisitedLook)
      .op("Activate", &B::Activate);
}

void BlockControl::Activate() {
  // Set first and without condition, so a block with no look, effect or animation still becomes a
  // wall.
  Activated = true;
  if (VisitedLook) VisitedLook->setActive(true);
  if (ActivateEffect) ActivateEffect->play();
  if (ActivateAnimation) ActivateAnimation->play();
}

}  // namespace Velk::ZURO_KIT
