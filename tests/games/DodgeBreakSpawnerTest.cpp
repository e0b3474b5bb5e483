// The debris burst of the Dodge game's hit effect.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/RigidBody.h"
#include "games/dodge/BreakSpawn.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

// A burst at (2, 1, -3) of two kinds of pieces, each a weightless unit-mass body.
class DodgeBreakSpawner : public ::testing::Test {
 protected:
  DodgeBreakSpawner() {
    effect.transform().setPosition(Vector3(2, 1, -3));
    for (const char* name : {"Chip", "Splinter"}) {
      SceneObject& piece = SceneObject::create(name);
      piece.addComponent<engine::RigidBody>().setUseGravity(false);
      burst.SpawndObjectList.emplace_back(&piece);
    }
    burst.MinimumScale = Vector3(0.1f, 0.2f, 0.3f);
    burst.MaximumScale = Vector3(0.4f, 0.5f, 0.6f);
    burst.AngularVelocity = Vector3(4, -6, 8);
    burst.MinimumLinearVelocity = Vector3(1, 2, 3);
    burst.MaximumLinearVelocity = Vector3(2, 4, 6);
    // This tick uses up the original's start call before a test sets SpawnAmount, so burstPieces()
    // sees only the clone's burst.
    engine.tick(1.0f / 60);  // the original's own burst, of no pieces
  }

  // The pieces of a new clone of the effect, which bursts in its start call.
  std::vector<SceneObject*> burstPieces() {
    // Pieces of earlier bursts may still be in the scene, so the root count taken before cloning
    // marks where the new ones begin; this relies on new roots being appended.
    const std::size_t before = engine.activeScene().roots().size();
    engine.instantiate(effect);
    engine.tick(1.0f / 60);
    std::vector<SceneObject*> pieces;
    const auto& roots = engine.activeScene().roots();
    // The range can also hold the clone of the effect itself, which the names filter out.
    for (std::size_t i = before; i < roots.size(); ++i)
      if (roots[i]->name() == "Chip(Clone)" || roots[i]->name() == "Splinter(Clone)") pieces.push_back(roots[i].get());
    return pieces;
  }

  // Declaration order is construction order: the log capture spans the engine's whole life, and
  // the effect exists before the spawner is added to it.
  testing_support::LogCapture log;
  engine::Engine engine;
  SceneObject& effect = SceneObject::create("Hit FX");
  BreakSpawner& burst = effect.addComponent<BreakSpawner>();
};

TEST_F(DodgeBreakSpawner, TheNumberOfPiecesIsDrawnBetweenTheBoundsAndTruncated) {
  // A draw from 0 to 0.95 truncates to 0, and a negative draw gives no pieces. The range 2 to 5
  // accepts any whole count in between, since the draw is random.
  const struct {
    engine::Vector2 amount;
    int least;
    int most;
  } cases[] = {{{3, 3}, 3, 3}, {{0, 0.95f}, 0, 0}, {{-4, -1}, 0, 0}, {{2, 5}, 2, 5}};
  for (const auto& c : cases) {
    // The upper bound differs in every case, so it identifies a failing one.
    SCOPED_TRACE(c.amount.y);
    burst.SpawnAmount = c.amount;
    const int made = static_cast<int>(burstPieces().size());
    EXPECT_GE(made, c.least);
    EXPECT_LE(made, c.most);
  }
}

bool within(float value, float low, float high) { return value >= low && value <= high; }

TEST_F(DodgeBreakSpawner, EachPieceIsScaledSpunAndPushedWithinItsBounds) {
  // Equal bounds fix the count, and 40 pieces are enough to judge the random splits at the end.
  burst.SpawnAmount = engine::Vector2(40, 40);
  const std::vector<SceneObject*> made = burstPieces();
  ASSERT_EQ(made.size(), 40u);
  int chips = 0, pushedBack[2] = {};
  for (SceneObject* piece : made) {
    chips += piece->name() == "Chip(Clone)";
    EXPECT_EQ(piece->parent(), nullptr);
    EXPECT_EQ(piece->transform().position(), Vector3(2, 1, -3));
    EXPECT_EQ(piece->transform().eulerAngles(), Vector3());
    const Vector3 scale = piece->transform().localScale();
    EXPECT_TRUE(within(scale.x, 0.1f, 0.4f) && within(scale.y, 0.2f, 0.5f) && within(scale.z, 0.3f, 0.6f));
    // Half to all of the spin on each axis; a push of unit mass, either way along x and z, always up.
    const auto& body = *piece->getComponent<engine::RigidBody>();
    const Vector3 spin = body.angularVelocity();
    // On a negative axis the order flips: half of -6 is -3, which is the upper bound.
    EXPECT_TRUE(within(spin.x, 2, 4) && within(spin.y, -6, -3) && within(spin.z, 4, 8)) << spin.x << " " << spin.y;
    const Vector3 push = body.velocity();
    EXPECT_TRUE(within(std::fabs(push.x), 1, 2) && within(push.y, 2, 4) && within(std::fabs(push.z), 3, 6));
    pushedBack[0] += push.x < 0;
    pushedBack[1] += push.z < 0;
  }
  // An even choice gives 20 chips on average with a standard deviation of about 3.2, so 10 to 30
  // leaves roughly three deviations on either side and a chance failure is rare.
  EXPECT_TRUE(within(static_cast<float>(chips), 10, 30)) << chips << " of the 40 pieces are chips";
  EXPECT_TRUE(within(static_cast<float>(pushedBack[0]), 10, 30)) << pushedBack[0];
  EXPECT_TRUE(within(static_cast<float>(pushedBack[1]), 10, 30)) << pushedBack[1];
}

TEST_F(DodgeBreakSpawner, WithoutPiecesToSpawnItWarnsOnce) {
  burst.SpawndObjectList.clear();
  // A positive amount leaves the empty list as the reason for no pieces.
  burst.SpawnAmount = engine::Vector2(3, 3);
  EXPECT_TRUE(burstPieces().empty());
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "SpawndObjectList is empty"));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
