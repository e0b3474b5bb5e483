#pragma once
// The collect game, on the player character: every trigger volume tagged "Score Object"
// that the character touches is a pick-up; it is switched off and counted, and from
// passCount pick-ups on each one ends the game through UiManager::instance.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/base/Ref.h"

namespace engine {
class Text;
}

namespace Velk::ZURO_KIT {

class Collect : public engine::Component {
  ZURO_COMPONENT(Collect)

 public:
  std::int32_t passCount = 16;
  std::int32_t count = 0;
  engine::Ref<engine::Text> countText;

  void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace Velk::ZURO_KIT
