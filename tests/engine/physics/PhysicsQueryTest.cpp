// Physics queries and placement: ray casts (first and all hits, distances,
// layer masks, colliders the ray starts in), bounds, and colliders that follow
// their transforms, parents and bodies.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Runs ray casts, bounds queries and collider placement against small scenes held by a live
// engine. Helpers build named objects, the static Physics calls query them, and the tests compare
// the names, distances and normals that come back. A collider can be queried as soon as it has
// been added, but a later move, scale or change of parent reaches the physics side only in a step,
// so those tests call ticks() before they look again. The table-driven suites run one test body
// per row, each with a fresh fixture and engine.
constexpr float kStep = 0.02f;

// Compares axis by axis, so a failure shows which component is off. A NaN component fails as well,
// because its difference lies within no tolerance.
void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The position is local: with a parent the box is offset from it, without one it is a world
// position. The collider keeps its default unit size, so a box at x = 3 spans 2.5 to 3.5.
SceneObject& box(const std::string& name, Vector3 position, int layer = 0, bool trigger = false,
                 Transform* parent = nullptr) {
  SceneObject& o = SceneObject::create(name, parent);
  o.transform().setLocalPosition(position);
  o.setLayer(layer);
  o.addComponent<BoxCollider>().setIsTrigger(trigger);
  return o;
}

// Keeps the order of the hits, so comparing the result with a list checks the sorting as well as
// the set of objects.
std::vector<std::string> namesOf(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> names;
  for (const RaycastHit& h : hits) names.push_back(h.sceneObject->name());
  return names;
}

// The name of the first object hit straight down from 10 units above (x, 0, z), or "".
std::string hitBelow(float x, float z = 0) {
  RaycastHit hit;
  // The hit is read only after raycast has returned true. A miss gives an empty name, which lets a
  // test assert that a spot has been vacated.
  return Physics::raycast({x, 10, z}, {0, -1, 0}, hit) ? hit.sceneObject->name() : "";
}

using Names = std::vector<std::string>;

class PhysicsQuery : public testing::Test {
 protected:
  void ticks(int n) {
    for (int i = 0; i < n; ++i) engine.tick(kStep);
  }
  // Unit boxes along +x: Near at 3, Mid (a trigger) at 6, Far at 9.
  void row(int nearLayer = 0, int midLayer = 0, int farLayer = 0) {
    // The near faces lie at 2.5, 5.5 and 8.5, half a unit before the centres. These are the
    // distances expected of a ray from the origin along +x.
    box("Near", {3, 0, 0}, nearLayer);
    box("Mid", {6, 0, 0}, midLayer, true);
    box("Far", {9, 0, 0}, farLayer);
  }
  Engine engine;
};

}  // namespace

// ---------------------------------------------------------------- ray casts

TEST_F(PhysicsQuery, FirstHitAndAllHitsNearestFirstTriggersIncluded) {
  row();
  RaycastHit hit;
  // The direction has length 2 on purpose: the distance must still come out in world units, 3 -
  // 0.5 = 2.5, and not as 1.25 multiples of the direction.
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {2, 0, 0}, hit));
  EXPECT_EQ(hit.sceneObject->name(), "Near");
  EXPECT_EQ(hit.collider.get(), hit.sceneObject->getComponent<Collider>());
  // Neither the box nor a parent has a body, so the reference in the hit is empty.
  EXPECT_EQ(hit.rigidBody.get(), nullptr);
  EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
  expectNear(hit.point, {2.5f, 0, 0});
  expectNear(hit.normal, {-1, 0, 0});

  const std::vector<RaycastHit> all = Physics::raycastAll({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(namesOf(all), (Names{"Near", "Mid", "Far"}));
  // Stops the test here if hits are missing, since the next lines index the second and third.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_NEAR(all[1].distance, 5.5f, 1e-5f);
  EXPECT_NEAR(all[2].distance, 8.5f, 1e-5f);
}

// A ray length and the names it should reach, nearest first.
struct Reach {
  float maxDistance;
  Names expected;
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter in its output.
void PrintTo(const Reach& r, std::ostream* out) { *out << "maxDistance " << r.maxDistance; }

class PhysicsQueryReach : public PhysicsQuery, public testing::WithParamInterface<Reach> {};

TEST_P(PhysicsQueryReach, HitsOnlyWithinTheMaximumDistance) {
  row();
  EXPECT_EQ(namesOf(Physics::raycastAll({0, 0, 0}, {1, 0, 0}, GetParam().maxDistance)), GetParam().expected);
  RaycastHit hit;
  // The single-hit query must agree with the list: it reports a hit exactly when the list is not
  // empty.
  EXPECT_EQ(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit, GetParam().maxDistance), !GetParam().expected.empty());
}

// The limit is inclusive. A length of 8.5 just reaches the face of Far and 2.5 that of Near, while
// 2 and 0 end before the first face.
INSTANTIATE_TEST_SUITE_P(PhysicsQuery, PhysicsQueryReach,
                         testing::Values(Reach{Physics::kInfinity, {"Near", "Mid", "Far"}},
                                         Reach{8.5f, {"Near", "Mid", "Far"}}, Reach{6, {"Near", "Mid"}},
                                         Reach{2.5f, {"Near"}}, Reach{2, {}}, Reach{0, {}}));

struct MaskCase {
  // Also becomes the suffix of the test name, so it must be unique in the table and hold only
  // characters GoogleTest accepts there.
  const char* name;
  LayerMask mask;
  Names expected;
};
void PrintTo(const MaskCase& m, std::ostream* out) { *out << m.name; }

class PhysicsQueryMask : public PhysicsQuery, public testing::WithParamInterface<MaskCase> {};

TEST_P(PhysicsQueryMask, HitsOnlyTheLayersOfTheMask) {
  // Far goes on layer 2, which the default ray cast mask leaves out and the everything mask
  // includes, so those two rows give different lists.
  row(8, 9, 2);
  EXPECT_EQ(namesOf(Physics::raycastAll({0, 0, 0}, {1, 0, 0}, Physics::kInfinity, GetParam().mask)),
            GetParam().expected);
}

// Masks of single layers are joined by OR-ing their bit values. A mask with no bits set hits
// nothing, even though the ray is unlimited.
INSTANTIATE_TEST_SUITE_P(
    PhysicsQuery, PhysicsQueryMask,
    testing::Values(MaskCase{"Default", Physics::kDefaultRaycastLayers, {"Near", "Mid"}},
                    MaskCase{"Everything", LayerMask::everything(), {"Near", "Mid", "Far"}},
                    MaskCase{"Layer8", LayerMask::of(8), {"Near"}},
                    MaskCase{"Layers9And2", {LayerMask::of(9).value | LayerMask::of(2).value}, {"Mid", "Far"}},
                    MaskCase{"Nothing", {}, {}}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsQuery, ARayStartingInsideOrLeavingAColliderDoesNotHitIt) {
  row();
  // Starts at the centre of Near, whose far face the ray crosses on its way out without that
  // counting as a hit.
  EXPECT_EQ(namesOf(Physics::raycastAll({3, 0, 0}, {1, 0, 0})), (Names{"Mid", "Far"}));
  RaycastHit hit;
  // The same rule away from the centre: x = 3.2 and y = 0.1 are still inside Near, which spans 2.5
  // to 3.5 in x.
  ASSERT_TRUE(Physics::raycast({3.2f, 0.1f, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.sceneObject->name(), "Mid");
  // On a surface: heading out misses it (a ray bouncing off a wall), heading in hits it at once.
  ASSERT_TRUE(Physics::raycast({3.5f, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.sceneObject->name(), "Mid");
  ASSERT_TRUE(Physics::raycast({2.5f, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.sceneObject->name(), "Near");
  // The start point is itself the point of entry, so the distance is exactly zero.
  EXPECT_EQ(hit.distance, 0);
}

TEST_F(PhysicsQuery, DisabledCollidersAndInactiveObjectsAreNeverHit) {
  row();
  // One object loses only its collider, the other is switched off as a whole. No step is run
  // before the query, so both changes must count at once.
  SceneObject::find("Near")->getComponent<Collider>()->setEnabled(false);
  SceneObject::find("Mid")->setActive(false);
  EXPECT_EQ(namesOf(Physics::raycastAll({0, 0, 0}, {1, 0, 0})), (Names{"Far"}));
  SceneObject::find("Near")->getComponent<Collider>()->setEnabled(true);
  // Near is back without a step, while Mid stays out because its object is still inactive.
  EXPECT_EQ(namesOf(Physics::raycastAll({0, 0, 0}, {1, 0, 0})), (Names{"Near", "Far"}));
}

TEST_F(PhysicsQuery, BadRaysAreRefused) {
  row();
  RaycastHit hit;
  testing_support::LogCapture log;
  // A non-finite origin is reported as an error and counts as a miss.
  EXPECT_FALSE(Physics::raycast({std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 0, 0}, hit));
  EXPECT_TRUE(log.contains(LogLevel::Error, "ray cast from (nan, 0, 0)"));
  // Empties the capture so that the check below sees only what the second ray logs.
  log.clear();
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, hit));  // no direction: nothing to hit
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PhysicsQuery, AStaticColliderPlacedAtANonFiniteSpotStaysWhereItWas) {
  SceneObject& o = box("Crate", {3, 0, 0});
  // Lets a step run with the valid position first, so there is a good placement to fall back on.
  ticks(1);
  testing_support::LogCapture log;
  // The transform itself accepts the infinite value. The refusal comes from the physics step, so
  // the log is read only after the ticks.
  o.transform().setPosition({std::numeric_limits<float>::infinity(), 0, 0});
  ticks(2);
  EXPECT_TRUE(log.contains(LogLevel::Error, "BoxCollider on \"Crate\": placement (inf, 0, 0) refused"));
  EXPECT_EQ(log.lines().size(), 1u);  // said once, not at every step
  // The collider is still found at 3 although its transform now says infinity.
  EXPECT_EQ(hitBelow(3), "Crate");
  // A refusal is not final: the next finite position is taken up as usual.
  o.transform().setPosition({6, 0, 0});
  ticks(1);
  EXPECT_EQ(hitBelow(6), "Crate");
}

// The expected point is computed as origin + direction * distance, so each direction in the table
// must have unit length.
struct ShapeCase {
  const char* name;
  std::function<void(SceneObject&)> make;  // on an object at (0, 0, 5)
  Vector3 origin;
  Vector3 direction;
  float distance;
  Vector3 normal;
};
void PrintTo(const ShapeCase& s, std::ostream* out) { *out << s.name; }

class PhysicsQueryShape : public PhysicsQuery, public testing::WithParamInterface<ShapeCase> {};

TEST_P(PhysicsQueryShape, HitsTheSurfaceOfTheScaledShape) {
  const ShapeCase& s = GetParam();
  SceneObject& o = SceneObject::create("Shape");
  o.transform().setPosition({0, 0, 5});
  // Runs after the object has been moved and applies scale or rotation before adding the collider,
  // so the ray can be cast without a step.
  s.make(o);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(s.origin, s.direction, hit));
  EXPECT_NEAR(hit.distance, s.distance, 1e-4f);
  expectNear(hit.normal, s.normal);
  expectNear(hit.point, s.origin + s.direction * s.distance);
}

// The shapes sit at z = 5, so a ray from the origin along z travels 5 minus the half depth: a
// sphere of radius 1 gives 4. A capsule's height includes its round ends, so height 3 puts the top
// at 1.5 and a ray down from y = 5 travels 3.5. A height of 0.2 is less than the two ends need,
// and the capsule acts as a sphere of radius 0.5, giving 4.5.
INSTANTIATE_TEST_SUITE_P(
    PhysicsQuery, PhysicsQueryShape,
    testing::Values(
        ShapeCase{"Sphere", [](SceneObject& o) { o.addComponent<SphereCollider>().setRadius(1); }, {0, 0, 0},
                  {0, 0, 1}, 4, {0, 0, -1}},
        ShapeCase{"SphereTakesItsLargestScale",
                  [](SceneObject& o) {
                    // The ray runs along z, where the scale is 1, yet the radius grows by the y
                    // scale: 0.5 * 3 = 1.5, so the distance is 5 - 1.5 = 3.5.
                    o.transform().setLocalScale({1, 3, 1});
                    o.addComponent<SphereCollider>();
                  },
                  {0, 0, 0}, {0, 0, 1}, 3.5f, {0, 0, -1}},
        ShapeCase{"SphereOffCentre",
                  [](SceneObject& o) { o.addComponent<SphereCollider>().setCenter({0, 0, 1}); }, {0, 0, 0}, {0, 0, 1},
                  5.5f, {0, 0, -1}},
        ShapeCase{"ScaledBox",
                  [](SceneObject& o) {
                    o.transform().setLocalScale({2, 2, 2});
                    o.addComponent<BoxCollider>();
                  },
                  {0, 0, 0}, {0, 0, 1}, 4, {0, 0, -1}},
        ShapeCase{"TurnedBox",
                  [](SceneObject& o) {
                    // A quarter turn about y swings the long z side onto x. The ray meets the
                    // 1-unit side instead, at 5 - 0.5 = 4.5; unturned it would hit at 3.
                    o.transform().setEulerAngles({0, 90, 0});
                    o.addComponent<BoxCollider>().setSize({1, 1, 4});
                  },
                  {0, 0, 0}, {0, 0, 1}, 4.5f, {0, 0, -1}},
        ShapeCase{"BoxFromTheSide", [](SceneObject& o) { o.addComponent<BoxCollider>(); }, {5, 0.2f, 5},
                  {-1, 0, 0}, 4.5f, {1, 0, 0}},
        ShapeCase{"CapsuleSide",
                  [](SceneObject& o) { o.addComponent<CapsuleCollider>().setHeight(3); }, {0, 1, 0}, {0, 0, 1}, 4.5f,
                  {0, 0, -1}},
        ShapeCase{"CapsuleEnd", [](SceneObject& o) { o.addComponent<CapsuleCollider>().setHeight(3); }, {0, 5, 5},
                  {0, -1, 0}, 3.5f, {0, 1, 0}},
        ShapeCase{"CapsuleAlongZ",
                  [](SceneObject& o) {
                    auto& c = o.addComponent<CapsuleCollider>();
                    c.setHeight(3);
                    // Lays the length along the ray, so the rounded end is met at 5 - 1.5 = 3.5
                    // and not the side at 4.5.
                    c.setDirection(CapsuleCollider::Direction::Z);
                  },
                  {0, 0, 0}, {0, 0, 1}, 3.5f, {0, 0, -1}},
        ShapeCase{"CapsuleShorterThanItsEnds",
                  [](SceneObject& o) { o.addComponent<CapsuleCollider>().setHeight(0.2f); }, {0, 5, 5}, {0, -1, 0},
                  4.5f, {0, 1, 0}}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- bounds

struct BoundsCase {
  const char* name;
  // The lambdas in the table spell out the Collider& return type, because a deduced one would be a
  // value and not a reference to the component.
  std::function<Collider&(SceneObject&)> make;  // on an object at (1, 2, 3)
  Vector3 point;
  Vector3 closest;
};
void PrintTo(const BoundsCase& b, std::ostream* out) { *out << b.name; }

class PhysicsQueryBounds : public PhysicsQuery, public testing::WithParamInterface<BoundsCase> {};

TEST_P(PhysicsQueryBounds, ClosestPointIsOnTheWorldBoxOrThePointInside) {
  SceneObject& o = SceneObject::create("Shape");
  o.transform().setPosition({1, 2, 3});
  const Collider& c = GetParam().make(o);
  // The point is clamped on each axis to the world-aligned box around the collider. With x from
  // 0.5 to 1.5, an x of 10 becomes 1.5 and one of 1.2 stays as it is.
  expectNear(c.closestPointOnBounds(GetParam().point), GetParam().closest);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsQuery, PhysicsQueryBounds,
    testing::Values(
        BoundsCase{"InsideABox", [](SceneObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
                   {1.2f, 2.3f, 2.9f}, {1.2f, 2.3f, 2.9f}},
        BoundsCase{"OutsideABox", [](SceneObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
                   {10, 2, 3}, {1.5f, 2, 3}},
        BoundsCase{"BelowABox", [](SceneObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
                   {-5, -5, -5}, {0.5f, 1.5f, 2.5f}},
        BoundsCase{"ScaledSphere",
                   [](SceneObject& o) -> Collider& {
                     // The radius becomes 1 and the box reaches (2, 3, 4). That corner lies
                     // outside the sphere, which shows that the answer comes from the bounds and
                     // not from the surface.
                     o.transform().setLocalScale({2, 2, 2});
                     return o.addComponent<SphereCollider>();
                   },
                   {5, 5, 5}, {2, 3, 4}},
        BoundsCase{"TurnedBox",
                   [](SceneObject& o) -> Collider& {
                     // The turn swaps the x and z sizes, so the world box spans 0 to 2 in x and 1
                     // to 5 in z.
                     o.transform().setEulerAngles({0, 90, 0});
                     auto& c = o.addComponent<BoxCollider>();
                     c.setSize({4, 1, 2});
                     return c;
                   },
                   {5, 2, 10}, {2, 2, 5}},
        BoundsCase{"OffCentreCapsule",
                   [](SceneObject& o) -> Collider& {
                     auto& c = o.addComponent<CapsuleCollider>();
                     c.setHeight(3);
                     // The centre rises to y = 3 and half the height adds 1.5, hence the expected
                     // 4.5.
                     c.setCenter({0, 1, 0});
                     return c;
                   },
                   {1, 10, 3}, {1, 4.5f, 3}}),
    [](const testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- placement

struct ParentKind {
  const char* name;
  bool body;
  // Read only when body is true.
  bool kinematic;
};
void PrintTo(const ParentKind& p, std::ostream* out) { *out << p.name; }

class PhysicsQueryParent : public PhysicsQuery, public testing::WithParamInterface<ParentKind> {};

TEST_P(PhysicsQueryParent, AChildColliderMovesWithItsParent) {
  SceneObject& shelf = SceneObject::create("Shelf");
  // Stays null for the static parent, so the same comparisons below serve the cases with and
  // without a body.
  RigidBody* body = nullptr;
  if (GetParam().body) {
    body = &shelf.addComponent<RigidBody>();
    // Without this the dynamic shelf would fall during the ticks and take the book along.
    body->setUseGravity(false);
    body->setIsKinematic(GetParam().kinematic);
  }
  SceneObject& book = box("Book", {2, 0, 0}, 0, false, &shelf.transform());
  EXPECT_EQ(hitBelow(2), "Book");
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({2, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidBody.get(), body);
  EXPECT_EQ(book.getComponent<Collider>()->attachedRigidBody(), body);

  shelf.transform().setPosition({10, 0, 0});
  ticks(1);
  // The shelf at 10 plus the local offset of 2.
  EXPECT_EQ(hitBelow(12), "Book");
  EXPECT_EQ(hitBelow(2), "");
  // Moved within its parent, it follows as well.
  book.transform().setLocalPosition({0, 0, 4});
  ticks(1);
  // The new local offset replaces the 2 in x, so the book is at the shelf's x = 10 and at z = 4.
  EXPECT_EQ(hitBelow(10, 4), "Book");
  EXPECT_EQ(hitBelow(12), "");
}

INSTANTIATE_TEST_SUITE_P(PhysicsQuery, PhysicsQueryParent,
                         testing::Values(ParentKind{"Static", false, false}, ParentKind{"Kinematic", true, true},
                                         ParentKind{"Dynamic", true, false}),
                         [](const testing::TestParamInfo<ParentKind>& info) { return std::string(info.param.name); });

TEST_F(PhysicsQuery, ReparentingMovesAColliderOntoAndOffABody) {
  SceneObject& cart = SceneObject::create("Cart");
  auto& body = cart.addComponent<RigidBody>();
  body.setIsKinematic(true);
  SceneObject& crate = box("Crate", {3, 0, 0});
  RaycastHit hit;
  // The cart stands at the origin, so the crate stays at x = 3 and only its owner changes. The
  // step that follows attaches the collider to the cart's body.
  crate.transform().setParent(&cart.transform());
  ticks(1);
  ASSERT_TRUE(Physics::raycast({3, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidBody.get(), &body);
  EXPECT_EQ(body.colliders(), (std::vector<Collider*>{crate.getComponent<Collider>()}));
  crate.transform().setParent(nullptr);
  // Detaching needs a step too; after it the crate is static again at the same place.
  ticks(1);
  ASSERT_TRUE(Physics::raycast({3, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidBody.get(), nullptr);
}

TEST_F(PhysicsQuery, ShapeAndScaleChangesTakeEffectAtTheNextStep) {
  SceneObject& o = box("Pillar", {0, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  // Half the height becomes 2, so the ray from y = 10 travels 8 after the step.
  o.transform().setLocalScale({1, 4, 1});
  ticks(1);
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 8, 1e-4f);
  // A size set on the collider counts without a step, unlike the scale above. Size 2 times scale 4
  // gives a height of 8, so the ray travels 10 - 4 = 6.
  o.getComponent<BoxCollider>()->setSize({1, 2, 1});
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 6, 1e-4f);
}

TEST_F(PhysicsQuery, ClonesAreSimulatedOnTheirOwn) {
  SceneObject& original = SceneObject::create("Cart");
  auto& body = original.addComponent<RigidBody>();
  body.setMass(3);
  body.setIsKinematic(true);
  SceneObject& load = box("Load", {0, 0, 0}, 0, false, &original.transform());
  load.getComponent<BoxCollider>()->setSize({2, 2, 2});

  // The whole hierarchy is copied, and the clone's collider can be hit at its new place before a
  // step has run.
  SceneObject& clone = *engine.instantiate(original, {10, 0, 0}, Quaternion());
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({10, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.distance, 9, 1e-4f);
  // The hit must name the clone's own body, not the original's, with the mass and kinematic flag
  // carried over.
  EXPECT_EQ(hit.rigidBody.get(), clone.getComponent<RigidBody>());
  EXPECT_EQ(hit.rigidBody->mass(), 3);
  EXPECT_TRUE(hit.rigidBody->isKinematic());
  EXPECT_EQ(hitBelow(0), "Load");
}
