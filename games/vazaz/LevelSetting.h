#pragma once
// On the root of every Vazaz level template: the size of the level's field, centred
// on the origin (x along world x, y along world z), and where the start and end
// blocks go. The template itself holds the level's walls and decoration.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Velk::ZURO_KIT {

class LevelSetting : public engine::Component {
  ZURO_COMPONENT(LevelSetting)

 public:
  engine::Vector2 LevelScale;  // 16 spans -8 to 8
  engine::Vector3 StartPos;    // the start block, and the cube at the start
  engine::Vector3 EndPos;      // the end block
};

}  // namespace Velk::ZURO_KIT
