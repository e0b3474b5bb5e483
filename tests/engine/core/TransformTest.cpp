// Transforms: world and local placement through parents, reparenting, directions, children.
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Shared state that outlives an engine; the test that reads it clears it first.
std::vector<std::string> activityLog;

class ActivityRecorder : public Component {
  ZURO_COMPONENT(ActivityRecorder)

 public:
  void onEnable() override { activityLog.push_back(name() + " onEnable"); }
  void onDisable() override { activityLog.push_back(name() + " onDisable"); }
};

ZURO_DEFINE_COMPONENT(ActivityRecorder)
void ActivityRecorder::describe(TypeBuilder<ActivityRecorder>&) {}

// Compares the axes one by one with an absolute tolerance. Angles are not wrapped, so 360 would
// not match an expected 0.
void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Placement of a parent, a child's position relative to it, and the world position that must
// result.
struct PlacementCase {
  const char* name;
  Vector3 parentPosition;
  Vector3 parentEuler;
  Vector3 parentScale;
  Vector3 childLocal;
  Vector3 childWorld;
};
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class WorldPlacement : public testing::TestWithParam<PlacementCase> {};

// The world position is the local one scaled, then rotated, then moved by the parent. For
// YawedAndScaled, (1,0,0) doubles to (2,0,0), the yaw of 90 turns it to (0,0,-2), and adding
// (1,2,3) gives (1,2,1).
TEST_P(WorldPlacement, ChildWorldPositionGoesThroughTheParentsScaleRotationAndPosition) {
  const PlacementCase& c = GetParam();
  Engine engine;
  SceneObject& parent = SceneObject::create("Parent");
  parent.transform().setLocalPosition(c.parentPosition);
  parent.transform().setLocalEulerAngles(c.parentEuler);
  parent.transform().setLocalScale(c.parentScale);
  SceneObject& child = SceneObject::create("Child", &parent.transform());
  child.transform().setLocalPosition(c.childLocal);
  expectNear(child.transform().position(), c.childWorld);
  expectNear(parent.transform().transformPoint(c.childLocal), c.childWorld);
  expectNear(parent.transform().inverseTransformPoint(c.childWorld), c.childLocal);

  // Setting the world position gives back the local one.
  child.transform().setLocalPosition(Vector3());
  // The local position was zeroed just before, so the check below cannot pass on the value set at
  // the start.
  child.transform().setPosition(c.childWorld);
  expectNear(child.transform().localPosition(), c.childLocal);
}

// UnevenScaleBeforeRotation pins the order: (0,0,1) scaled by 3 along z and then turned gives
// (3,0,0), whereas turning first would leave (1,0,0), as the x scale is 1. The names become test
// names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Transform, WorldPlacement,
    testing::Values(PlacementCase{"Translated", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 2, 3}},
                    PlacementCase{"Yawed", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
                    PlacementCase{"YawedAndScaled", {1, 2, 3}, {0, 90, 0}, {2, 2, 2}, {1, 0, 0}, {1, 2, 1}},
                    PlacementCase{"UnevenScaleBeforeRotation", {0, 0, 0}, {0, 90, 0}, {1, 1, 3}, {0, 0, 1}, {3, 0, 0}},
                    PlacementCase{"Pitched", {0, 1, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 2}, {0, -1, 0}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(Transform, WorldRotationAndScaleComposeThroughTwoLevels) {
  Engine engine;
  SceneObject& root = SceneObject::create("Root");
  root.transform().setLocalEulerAngles(Vector3(0, 90, 0));
  root.transform().setLocalScale(Vector3(2, 2, 2));
  SceneObject& middle = SceneObject::create("Middle", &root.transform());
  middle.transform().setLocalEulerAngles(Vector3(0, 90, 0));
  middle.transform().setLocalScale(Vector3(1, 3, 1));
  middle.transform().setLocalPosition(Vector3(0, 0, 1));
  SceneObject& leaf = SceneObject::create("Leaf", &middle.transform());
  leaf.transform().setLocalPosition(Vector3(0, 1, 0));

  // The two yaws of 90 add up to 180, and the scales multiply per axis to (2,6,2).
  expectNear(leaf.transform().eulerAngles(), Vector3(0, 180, 0));
  expectNear(leaf.transform().forward(), Vector3(0, 0, -1));
  expectNear(leaf.transform().lossyScale(), Vector3(2, 6, 2));
  // Worked from the leaf upwards: (0,1,0) times (1,3,1) is (0,3,0), the yaw leaves it, and the
  // middle's position makes it (0,3,1). The root doubles that to (0,6,2) and its yaw turns z into
  // x, giving (2,6,0).
  expectNear(leaf.transform().position(), Vector3(2, 6, 0));

  // This sets the world rotation. The parents contribute 180 degrees, so the leaf's local yaw must
  // become 180 to cancel them.
  leaf.transform().setRotation(Quaternion::identity());
  expectNear(leaf.transform().localEulerAngles(), Vector3(0, 180, 0));
  expectNear(leaf.transform().forward(), Vector3(0, 0, 1));
}

struct DirectionCase {
  Vector3 euler;
  Vector3 forward;
  Vector3 right;
  Vector3 up;
};

// Fixes the sign conventions: a yaw of 90 turns forward from z to x, a pitch of 90 points it
// straight down, and a roll of 90 lifts right up to y.
TEST(Transform, DirectionsOfEulerAngles) {
  Engine engine;
  SceneObject& o = SceneObject::create("O");
  const DirectionCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
    o.transform().setEulerAngles(c.euler);
    expectNear(o.transform().forward(), c.forward);
    expectNear(o.transform().right(), c.right);
    expectNear(o.transform().up(), c.up);
  }
}

TEST(Transform, SetParentKeepsTheWorldPlacementOrTheLocalValues) {
  Engine engine;
  SceneObject& holder = SceneObject::create("Holder");
  holder.transform().setPosition(Vector3(10, 0, 0));
  holder.transform().setEulerAngles(Vector3(0, 90, 0));
  holder.transform().setLocalScale(Vector3(2, 2, 2));

  SceneObject& kept = SceneObject::create("Kept");
  kept.transform().setPosition(Vector3(1, 2, 3));
  kept.transform().setEulerAngles(Vector3(0, 45, 0));
  // With true, the local values are recomputed so that the world placement stays. Under a holder
  // scaled by 2, the world scale can remain 1 only if the local scale is halved.
  kept.transform().setParent(&holder.transform(), true);
  expectNear(kept.transform().position(), Vector3(1, 2, 3));
  expectNear(kept.transform().eulerAngles(), Vector3(0, 45, 0));
  expectNear(kept.transform().lossyScale(), Vector3(1, 1, 1));

  SceneObject& local = SceneObject::create("Local");
  local.transform().setPosition(Vector3(1, 0, 0));
  // With false, the local values stay and the world placement follows the holder: (1,0,0) doubles
  // to (2,0,0), turns to (0,0,-2) and moves by (10,0,0) to (10,0,-2).
  local.transform().setParent(&holder.transform(), false);
  expectNear(local.transform().localPosition(), Vector3(1, 0, 0));
  expectNear(local.transform().position(), Vector3(10, 0, -2));
  expectNear(local.transform().forward(), Vector3(1, 0, 0));

  // Leaving out the second argument keeps the world placement, so the local scale returns to 1.
  // The detached object becomes the last root of the active scene.
  kept.transform().setParent(nullptr);
  EXPECT_EQ(kept.parent(), nullptr);
  expectNear(kept.transform().position(), Vector3(1, 2, 3));
  expectNear(kept.transform().localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(engine.activeScene().roots().back().get(), &kept);
}

TEST(Transform, ChildrenKeepTheOrderInWhichTheyWereAdded) {
  Engine engine;
  testing_support::LogCapture log;
  SceneObject& parent = SceneObject::create("Parent");
  SceneObject& a = SceneObject::create("A", &parent.transform());
  SceneObject& b = SceneObject::create("B", &parent.transform());
  SceneObject& c = SceneObject::create("C");
  c.transform().setParent(&parent.transform());
  ASSERT_EQ(parent.transform().childCount(), 3u);
  EXPECT_EQ(&parent.transform().child(0), &a.transform());
  EXPECT_EQ(&parent.transform().child(2), &c.transform());
  EXPECT_EQ(b.transform().siblingIndex(), 1u);

  // Detaching and attaching again gives up the old place: A, B, C becomes B, C, A, so code that
  // holds a sibling index must read it anew.
  a.transform().setParent(nullptr);
  a.transform().setParent(&parent.transform());
  EXPECT_EQ(&parent.transform().child(0), &b.transform()) << "a reparented child goes last";
  EXPECT_EQ(&parent.transform().child(2), &a.transform());

  SceneObject& grandchild = SceneObject::create("G", &b.transform());
  EXPECT_EQ(parent.transform().find("B/G"), &grandchild.transform());
  EXPECT_EQ(parent.transform().find("B/X"), nullptr);
  EXPECT_EQ(&grandchild.transform().root(), &parent.transform());
  EXPECT_TRUE(grandchild.transform().isChildOf(parent.transform()));
  EXPECT_FALSE(parent.transform().isChildOf(grandchild.transform()));
  EXPECT_EQ(grandchild.path(), "Parent/B/G");

  // Would put the parent below its own grandchild and close a loop. The call is refused with a
  // logged error and the parent stays a root.
  parent.transform().setParent(&grandchild.transform());
  EXPECT_TRUE(log.contains(LogLevel::Error, "its own descendant"));
  EXPECT_EQ(parent.parent(), nullptr);
}

// Reparenting calls onDisable and onEnable at once, without a tick. The mover's own flag stays
// true throughout, which is why returning to the root makes it active again with no setActive
// call.
TEST(Transform, ReparentingUnderAnInactiveParentDeactivatesTheChild) {
  activityLog.clear();
  Engine engine;
  SceneObject& inactive = SceneObject::create("Inactive");
  inactive.setActive(false);
  SceneObject& mover = SceneObject::create("Mover");
  mover.addComponent<ActivityRecorder>();
  mover.transform().setParent(&inactive.transform());
  EXPECT_FALSE(mover.activeInHierarchy());
  EXPECT_TRUE(mover.activeSelf());
  mover.transform().setParent(nullptr);
  EXPECT_TRUE(mover.activeInHierarchy());
  EXPECT_EQ(activityLog, (std::vector<std::string>{"Mover onEnable", "Mover onDisable", "Mover onEnable"}));
}

}  // namespace
