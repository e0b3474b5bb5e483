#pragma once
// Ray casts and gravity of the running engine's physics world, for game code:
//   RaycastHit hit;
//   if (Physics::raycast(origin, direction, hit, 5, obstacleLayers)) ...
#include <limits>
#include <vector>

#include "engine/base/LayerMask.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Every layer but 2, the layer of objects that ray casts skip unless a mask names it.
  static constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};

  // The nearest collider hit (see PhysicsWorld::raycast); false, leaving `hit` alone, when none is.
  static bool raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask layers = kDefaultRaycastLayers);
  // Every collider hit, nearest first.
  static std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                            LayerMask layers = kDefaultRaycastLayers);

  static Vector3 gravity();
  static void setGravity(Vector3 gravity);
};

}  // namespace engine
