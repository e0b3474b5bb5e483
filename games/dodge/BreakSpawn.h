#pragma once
// A debris burst, on an effect template: when its object is created it scatters a
// random number of pieces at its own position, each a random template of the list,
// scaled, spun and pushed by random amounts within the authored bounds. Each piece
// needs a rigid body to be spun and pushed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Velk::ZURO_KIT {

class BreakSpawner : public engine::Component {
  ZURO_COMPONENT(BreakSpawner)

 public:
  std::vector<engine::Ref<engine::SceneObject>> SpawndObjectList;  // piece templates
  engine::Vector2 SpawnAmount;  // x the least, y the most pieces
  engine::Vector3 MinimumScale;
  engine::Vector3 MaximumScale;
  engine::Vector3 AngularVelocity;  // each axis added at a random 50 to 100 %
  engine::Vector3 MinimumLinearVelocity;
  engine::Vector3 MaximumLinearVelocity;  // x and z pushes point either way

  void start() override;
};

}  // namespace Velk::ZURO_KIT
