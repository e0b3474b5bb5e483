/*
 * Registers the fields by which a level template gives GameSettings_Vazaz its field size and its
 * start and end positions.
 */
#include "games/vazaz/LevelSetting.h"

#include "engine/describe/Describe.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(LevelSetting)

void LevelSetting::describe(engine::TypeBuilder<LevelSetting>& t) {
  using L = LevelSetting;
  t.field("LevelScale", &L::LevelScale).field("StartPos", &L::StartPos).field("EndPos", &L::EndPos);
}

}  // namespace Velk::ZURO_KIT
