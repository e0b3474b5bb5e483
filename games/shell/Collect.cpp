/*
 * Turns a trigger contact into a score step: the tag filters it, the volume is switched off, the
 * count and its label go up, and the target is tested last, so the label already shows the final
 * number when the game ends.
 */
#include "games/shell/Collect.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/describe/Describe.h"
#include "engine/ui/Text.h"
#include "games/shell/UiManager.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(Collect)

void Collect::describe(engine::TypeBuilder<Collect>& t) {
  t.field("passCount", &Collect::passCount).field("count", &Collect::count).field("countText", &Collect::countText);
}

void Collect::onTriggerEnter(engine::Collider& other) {
  engine::SceneObject& pickUp = other.sceneObject();
  if (!pickUp.compareTag("Score Object")) return;
  engine::Log::info("获得分数" + pickUp.name());  // the game's own text, unprefixed on purpose
  pickUp.setActive(false);
  ++count;
  if (engine::Text* text = countText.get()) text->text = std::to_string(count);
  // With passCount 16, pick-ups 1 to 15 return here and the 16th goes on.
  if (count < passCount) return;
  if (UiManager* ui = UiManager::instance.get())
    ui->GameOver();
  else
    warn("no UiManager in the scene to end the game");
}

}  // namespace Velk::ZURO_KIT
