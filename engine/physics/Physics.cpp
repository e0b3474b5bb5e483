/*
 * Forwards each call to the physics world of the current engine, looked up anew every time.
 * Nothing is kept here, so results and gravity belong to whichever engine is current at the call.
 */
#include "engine/physics/Physics.h"

#include "engine/runtime/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask layers) {
  return Engine::current().physics().raycast(origin, direction, hit, maxDistance, layers);
}

std::vector<RaycastHit> Physics::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layers) {
  return Engine::current().physics().raycastAll(origin, direction, maxDistance, layers);
}

Vector3 Physics::gravity() { return Engine::current().physics().gravity(); }

void Physics::setGravity(Vector3 gravity) { Engine::current().physics().setGravity(gravity); }

}  // namespace engine
