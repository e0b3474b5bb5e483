/*
 * Scatters its pieces once, in start: it draws a count, then for each piece picks a template,
 * clones it at the spawner's position, scales it, and spins and pushes its body. Every draw comes
 * from the engine's one random generator, so adding, removing or reordering a draw changes all the
 * random values that follow.
 */
#include "games/dodge/BreakSpawn.h"

#include <cstddef>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/describe/Describe.h"
#include "engine/math/Random.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

namespace {

// A piece's push points either way along x and z.
float eitherWay(engine::Random& random, float value) { return random.value() > 0.5f ? -value : value; }

}  // namespace

ZURO_DEFINE_COMPONENT(BreakSpawner)

void BreakSpawner::describe(engine::TypeBuilder<BreakSpawner>& t) {
  using B = BreakSpawner;
  t.field("SpawndObjectList", &B::SpawndObjectList)
      .field("SpawnAmount", &B::SpawnAmount)
      .field("MinimumScale", &B::MinimumScale)
      .field("MaximumScale", &B::MaximumScale)
      .field("AngularVelocity", &B::AngularVelocity)
      .field("MinimumLinearVelocity", &B::MinimumLinearVelocity)
      .field("MaximumLinearVelocity", &B::MaximumLinearVelocity);
}

void BreakSpawner::start() {
  engine::Engine& engine = engine::Engine::current();
  engine::Random& random = engine.random();
  // The cast drops the fraction, so a draw of 4.7 gives 4 pieces.
  const int amount = static_cast<int>(random.range(SpawnAmount.x, SpawnAmount.y));
  // Tested before the list, so a burst of no pieces gives no warning about an empty list.
  if (amount <= 0) return;
  if (SpawndObjectList.empty()) {
    warn("SpawndObjectList is empty, no pieces");
    return;
  }
  const Vector3 origin = transform().position();
  bool reportedNoBody = false;
  for (int i = 0; i < amount; ++i) {
    // The pick is used as an index, which relies on the integer range leaving out its upper end:
    // three templates give 0, 1 or 2.
    const int pick = random.range(0, static_cast<int>(SpawndObjectList.size()));
    const engine::SceneObject* piece = SpawndObjectList[static_cast<std::size_t>(pick)].get();
    // An empty slot still uses up one of the amount, so fewer pieces may appear than were drawn.
    if (!piece) continue;
    engine::SceneObject* clone = engine.instantiate(*piece, origin, engine::Quaternion::identity());
    if (!clone) continue;
    // One named draw a line: their order is fixed, as arguments' order is not.
    const float sx = random.range(MinimumScale.x, MaximumScale.x);
    const float sy = random.range(MinimumScale.y, MaximumScale.y);
    const float sz = random.range(MinimumScale.z, MaximumScale.z);
    clone->transform().setLocalScale(Vector3(sx, sy, sz));
    // Drawn whether or not the piece has a body to spin and push, so that every piece takes the same draws.
    const float spinX = random.range(0.5f, 1.0f);
    const float spinY = random.range(0.5f, 1.0f);
    const float spinZ = random.range(0.5f, 1.0f);
    const float pushX = random.range(MinimumLinearVelocity.x, MaximumLinearVelocity.x);
    const float pushY = random.range(MinimumLinearVelocity.y, MaximumLinearVelocity.y);
    const float pushZ = random.range(MinimumLinearVelocity.z, MaximumLinearVelocity.z);
    // Each call takes one more draw and flips the sign when it is above 0.5: a push of 4 becomes
    // -4 on a draw of 0.8. The y push keeps its authored direction.
    const float signedX = eitherWay(random, pushX);
    const float signedZ = eitherWay(random, pushZ);
    engine::RigidBody* body = clone->getComponent<engine::RigidBody>();
    if (!body) {
      // One warning per burst is enough; later pieces without a body are skipped silently, left
      // scaled but still.
      if (!reportedNoBody)
        warn("the piece \"" + piece->name() + "\" has no RigidBody, so it is neither spun nor pushed");
      reportedNoBody = true;
      continue;
    }
    // The spin adds to what the body already has: an authored 10 with a factor of 0.7 adds 7 on
    // that axis.
    body->setAngularVelocity(body->angularVelocity() +
                             Vector3(AngularVelocity.x * spinX, AngularVelocity.y * spinY, AngularVelocity.z * spinZ));
    body->addForce(Vector3(signedX, pushY, signedZ), engine::ForceMode::Impulse);
  }
}

}  // namespace Velk::ZURO_KIT
