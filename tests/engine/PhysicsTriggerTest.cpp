// The trigger pass: overlaps are exact (boxes whose surrounding boxes meet may still
// be apart), a body with several solid colliders meets a trigger as one pair, and the
// pass keeps up with many triggers coming and going.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/describe/Describe.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

// Shared by all handlers in this file, because components are added without arguments and cannot
// be handed a log of their own. It outlives each test, so the shape test and the fixture's SetUp()
// clear it before anything is recorded.
std::vector<std::string> overlapLog;

// Writes "<object> entered by <other>" and "<object> left by <other>".
class OverlapRecorder : public Component {
  ZURO_COMPONENT(OverlapRecorder)

 public:
  void onTriggerEnter(Collider& other) override { overlapLog.push_back(name() + " entered by " + other.name()); }
  void onTriggerExit(Collider& other) override { overlapLog.push_back(name() + " left by " + other.name()); }
};
ZURO_DEFINE_COMPONENT(OverlapRecorder)
void OverlapRecorder::describe(TypeBuilder<OverlapRecorder>&) {}

// A handler declared private still takes notices; so does one inherited from a base.
class PrivateHandler : public Component {
  ZURO_COMPONENT(PrivateHandler)

 private:
  void onTriggerEnter(Collider& other) override { overlapLog.push_back("private: " + other.name()); }
};
ZURO_DEFINE_COMPONENT(PrivateHandler)
void PrivateHandler::describe(TypeBuilder<PrivateHandler>&) {}

// Overrides nothing itself: both handlers come from OverlapRecorder, which describe() names as the
// base of this type.
class InheritedHandler : public OverlapRecorder {
  ZURO_COMPONENT(InheritedHandler)
};
ZURO_DEFINE_COMPONENT(InheritedHandler)
void InheritedHandler::describe(TypeBuilder<InheritedHandler>& t) { t.base<OverlapRecorder>(); }

using Lines = std::vector<std::string>;
using AddShape = std::function<void(SceneObject&)>;

// The size is captured by value, since the returned function runs long after this call's arguments
// are gone. The same holds for the two helpers below.
AddShape box(Vector3 size) {
  return [size](SceneObject& o) { o.addComponent<BoxCollider>().setSize(size); };
}
AddShape sphere(float radius) {
  return [radius](SceneObject& o) { o.addComponent<SphereCollider>().setRadius(radius); };
}
AddShape capsule(float radius, float height, CapsuleCollider::Direction direction) {
  return [=](SceneObject& o) {
    auto& c = o.addComponent<CapsuleCollider>();
    c.setRadius(radius);
    c.setHeight(height);
    c.setDirection(direction);
  };
}

// One row of the table: two shapes, how they are placed, and whether they should meet. The shapes
// are functions so that one test body can build any combination.
struct ShapePair {
  const char* name;
  AddShape zone;  // a static trigger at the origin
  // Euler angles in degrees. A cube of side 2 turned by 45 turns a ridge upwards that reaches
  // 1.414 from its centre. Two such ridges facing each other meet up to a distance of 2.83, hence
  // 2.9 for the case apart and 2.7 for the one meeting.
  Vector3 zoneTurn;
  AddShape probe;  // a kinematic solid
  // Chosen close to the limit on either side. A sphere of radius 0.5 at 1.3 on each axis is 0.3 *
  // 1.732 = 0.52 from the zone's corner at (1, 1, 1) and misses it; at 1.25 the distance is 0.43
  // and it meets.
  Vector3 probeAt;
  Vector3 probeTurn;
  // Mere contact counts as an overlap: the sphere of radius 0.5 at x = 1.5 just reaches the face
  // at x = 1, and its row expects true.
  bool overlap;
};
// GoogleTest finds this by argument type and prints the name for a row; otherwise it would dump
// the bytes of the struct.
void PrintTo(const ShapePair& p, std::ostream* out) { *out << p.name; }

class PhysicsTriggerShapes : public testing::TestWithParam<ShapePair> {};

// The zone has no body and the probe has a kinematic one, already in place before the first tick,
// so a single tick must report the overlap. Only the zone carries a recorder, which is why a
// meeting gives one line and not two.
TEST_P(PhysicsTriggerShapes, EnterOnlyWhenTheShapesThemselvesMeet) {
  overlapLog.clear();
  const ShapePair& p = GetParam();
  Engine engine;
  SceneObject& zone = SceneObject::create("Zone");
  zone.transform().setEulerAngles(p.zoneTurn);
  p.zone(zone);
  // Looked up by the base type, because the row decides which kind of collider was added.
  zone.getComponent<Collider>()->setIsTrigger(true);
  SceneObject& probe = SceneObject::create("Probe");
  probe.transform().setPosition(p.probeAt);
  probe.transform().setEulerAngles(p.probeTurn);
  probe.addComponent<RigidBody>().setIsKinematic(true);
  p.probe(probe);
  zone.addComponent<OverlapRecorder>();
  engine.tick(kStep);
  EXPECT_EQ(overlapLog, p.overlap ? Lines{"Zone entered by Probe"} : Lines{});
}

using Dir = CapsuleCollider::Direction;
const Vector3 kNoTurn;

// The "apart" cases all have surrounding boxes that meet.
INSTANTIATE_TEST_SUITE_P(
    PhysicsTrigger, PhysicsTriggerShapes,
    testing::Values(
        // A box turned 45 degrees about y, diagonally off the zone's corner.
        ShapePair{"TurnedBoxOffTheCorner", box({2, 2, 2}), kNoTurn, box({2, 2, 2}), {2.2f, 0, 2.2f}, {0, 45, 0}, false},
        ShapePair{"TurnedBoxOverTheCorner", box({2, 2, 2}), kNoTurn, box({2, 2, 2}), {1.6f, 0, 1.6f}, {0, 45, 0}, true},
        // Two ridges crossing above one another: only the axis across both edges separates them.
        ShapePair{"RidgesApart", box({2, 2, 2}), {0, 0, 45}, box({2, 2, 2}), {0, 2.9f, 0}, {45, 0, 0}, false},
        ShapePair{"RidgesMeeting", box({2, 2, 2}), {0, 0, 45}, box({2, 2, 2}), {0, 2.7f, 0}, {45, 0, 0}, true},
        ShapePair{"SphereOffTheCorner", box({2, 2, 2}), kNoTurn, sphere(0.5f), {1.3f, 1.3f, 1.3f}, kNoTurn, false},
        ShapePair{"SphereOverTheCorner", box({2, 2, 2}), kNoTurn, sphere(0.5f), {1.25f, 1.25f, 1.25f}, kNoTurn, true},
        ShapePair{"SphereTouchingAFace", box({2, 2, 2}), kNoTurn, sphere(0.5f), {1.5f, 0, 0}, kNoTurn, true},
        ShapePair{"CapsuleAlongAFace", box({2, 2, 2}), kNoTurn, capsule(0.5f, 3, Dir::X), {0, 1.45f, 0}, kNoTurn, true},
        ShapePair{"CapsuleAboveAFace", box({2, 2, 2}), kNoTurn, capsule(0.5f, 3, Dir::X), {0, 1.55f, 0}, kNoTurn, false},
        ShapePair{"CapsulePastAnEdge", box({2, 2, 2}), kNoTurn, capsule(0.5f, 3, Dir::X), {1.8f, 0, 1.8f}, {0, 45, 0},
                  false},
        ShapePair{"CapsuleAcrossAnEdge", box({2, 2, 2}), kNoTurn, capsule(0.5f, 3, Dir::X), {1.2f, 0, 1.2f}, {0, 45, 0},
                  true},
        ShapePair{"CapsulesCrossing", capsule(0.5f, 4, Dir::X), kNoTurn, capsule(0.5f, 4, Dir::Z), {0, 0.95f, 0},
                  kNoTurn, true},
        ShapePair{"CapsulesCrossingApart", capsule(0.5f, 4, Dir::X), kNoTurn, capsule(0.5f, 4, Dir::Z),
                  {0, 1.05f, 0}, kNoTurn, false},
        ShapePair{"SphereOffACapsuleEnd", capsule(0.5f, 4, Dir::X), kNoTurn, sphere(0.5f), {2.4f, 0.5f, 0}, kNoTurn,
                  false},
        ShapePair{"SphereOnACapsuleEnd", capsule(0.5f, 4, Dir::X), kNoTurn, sphere(0.5f), {2.3f, 0.5f, 0}, kNoTurn,
                  true},
        ShapePair{"SpheresApart", sphere(1), kNoTurn, sphere(0.5f), {1.25f, 0.9f, 0}, kNoTurn, false},
        ShapePair{"SpheresMeeting", sphere(1), kNoTurn, sphere(0.5f), {1.1f, 0.9f, 0}, kNoTurn, true}),
    [](const testing::TestParamInfo<ShapePair>& info) { return std::string(info.param.name); });

class PhysicsTrigger : public testing::Test {
 protected:
  void SetUp() override { overlapLog.clear(); }
  SceneObject& recorded(const std::string& name, Transform* parent = nullptr) {
    SceneObject& o = SceneObject::create(name, parent);
    o.addComponent<OverlapRecorder>();
    return o;
  }
  Engine engine;
};

// The zone reaches from -5 to 5, and the cart starts outside it at 20. Both wheels belong to the
// cart's body, so they make one pair with the zone, named after the first wheel to enter. The
// zone, that wheel and the cart itself are each told once, and Right never shows up.
TEST_F(PhysicsTrigger, ABodyWithSeveralCollidersInsideMeetsTheZoneOnce) {
  SceneObject& zone = recorded("Zone");
  auto& zoneBox = zone.addComponent<BoxCollider>();
  zoneBox.setSize({10, 10, 10});
  zoneBox.setIsTrigger(true);
  SceneObject& cart = recorded("Cart");
  cart.transform().setPosition({20, 0, 0});
  cart.addComponent<RigidBody>().setIsKinematic(true);
  for (float x : {-1.0f, 1.0f}) {
    SceneObject& wheel = recorded(x < 0 ? "Left" : "Right", &cart.transform());
    wheel.transform().setLocalPosition({x, 0, 0});
    wheel.addComponent<BoxCollider>();
  }
  engine.tick(kStep);
  cart.transform().setPosition({0, 0, 0});
  engine.tick(kStep);
  // A second tick at rest must add nothing: entering is reported once, not in every step of the
  // overlap.
  engine.tick(kStep);
  EXPECT_EQ(overlapLog, (Lines{"Zone entered by Left", "Left entered by Zone", "Cart entered by Zone"}));
  overlapLog.clear();
  // The wheel that entered first leaves while the other stays inside: the pair goes on.
  cart.transform().setPosition({-5.6f, 0, 0});
  engine.tick(kStep);
  // The message is evaluated only when the check fails, that is when the log has a first line, so
  // front() is not called on an empty log.
  EXPECT_TRUE(overlapLog.empty()) << overlapLog.front();
  // With the cart at -5.6 Left was centred at -6.6, outside, and Right at -4.6, inside. When Right
  // leaves too, the exit still names Left, the collider the pair was entered with.
  cart.transform().setPosition({20, 0, 0});
  engine.tick(kStep);
  EXPECT_EQ(overlapLog, (Lines{"Zone left by Left", "Left left by Zone", "Cart left by Zone"}));
}

// Two handlers sit on one object, and the log shows both called in the order they were added. The
// flags checked at the end tell which notices a type handles: enter alone, both by inheritance, or
// none.
TEST_F(PhysicsTrigger, NoticesReachHandlersDeclaredPrivateOrInherited) {
  SceneObject& zone = SceneObject::create("Zone");
  auto& zoneBox = zone.addComponent<BoxCollider>();
  zoneBox.setIsTrigger(true);
  zone.addComponent<PrivateHandler>();
  zone.addComponent<InheritedHandler>();
  SceneObject& probe = SceneObject::create("Probe");
  probe.addComponent<RigidBody>().setIsKinematic(true);
  probe.addComponent<SphereCollider>();
  engine.tick(kStep);
  EXPECT_EQ(overlapLog, (Lines{"private: Probe", "Zone entered by Probe"}));
  EXPECT_EQ(PrivateHandler::staticType().handledNotices, kHandlesTriggerEnter);
  EXPECT_EQ(InheritedHandler::staticType().handledNotices, kHandlesTriggerEnter | kHandlesTriggerExit);
  EXPECT_EQ(RigidBody::staticType().handledNotices, 0);
}

// Fifty kinematic probes sweep through a row of overlapping bodiless zones: each probe
// enters and leaves each zone exactly once, in the order of the colliders.
TEST_F(PhysicsTrigger, ProbesSweepingThroughOverlappingZonesEnterAndLeaveEachOnce) {
  constexpr int kZones = 20;
  constexpr int kProbes = 50;
  for (int i = 0; i < kZones; ++i) {
    SceneObject& zone = recorded("Zone" + std::to_string(i));
    // Zones 2 wide stand 1.5 apart, so neighbours share 0.5 and a probe is at times in two of
    // them. The zones also overlap each other, but having no bodies they add no lines, or the
    // exact count below would fail.
    zone.transform().setPosition({i * 1.5f, 0, 0});
    auto& c = zone.addComponent<BoxCollider>();
    c.setSize({2, 2, 2});
    c.setIsTrigger(true);
  }
  std::vector<SceneObject*> probes;
  for (int i = 0; i < kProbes; ++i) {
    SceneObject& probe = SceneObject::create("Probe" + std::to_string(i));
    probe.transform().setPosition({-5, 0, i * 0.01f});
    probe.addComponent<RigidBody>().setIsKinematic(true);
    probe.addComponent<SphereCollider>().setRadius(0.2f);
    probes.push_back(&probe);
  }
  // Runs from -5 to 35, beyond both ends of the row, which spans -1 to 29.5, so that each probe
  // starts and finishes outside. Steps of 0.25 are exact in a float and too short to jump over a
  // zone.
  for (float x = -5; x <= kZones * 1.5f + 5; x += 0.25f) {
    for (SceneObject* p : probes) p->transform().setPosition({x, 0, p->transform().position().z});
    engine.tick(kStep);
  }
  // 2 * 20 * 50 = 2000 lines. Asserted rather than expected, because the log is indexed further
  // down.
  ASSERT_EQ(overlapLog.size(), static_cast<std::size_t>(2 * kZones * kProbes));
  EXPECT_EQ(engine.physics().triggerOverlapCount(), 0u);
  for (int zone = 0; zone < kZones; ++zone) {
    const std::string name = "Zone" + std::to_string(zone);
    int entered = 0;
    int left = 0;
    for (const std::string& line : overlapLog) {
      // Adds 1 when the line starts with this text. The words after the name keep Zone1 from
      // matching the lines of Zone10 to Zone19.
      entered += line.rfind(name + " entered by Probe", 0) == 0;
      left += line.rfind(name + " left by Probe", 0) == 0;
    }
    EXPECT_EQ(entered, kProbes) << name;
    EXPECT_EQ(left, kProbes) << name;
  }
  // Within a step the probes follow their creation order.
  EXPECT_EQ(overlapLog[0], "Zone0 entered by Probe0");
  EXPECT_EQ(overlapLog[1], "Zone0 entered by Probe1");
}

}  // namespace

namespace {

// Layers 8 and 9 ignore each other: no trigger notice and no collision between them, in
// the broadphase; other layers still meet, and a layer change takes effect at the next step.
TEST_F(PhysicsTrigger, LayersThatIgnoreEachOtherNeverMeet) {
  LayerCollisions layers;
  layers.ignore(8, 9);
  engine.physics().setLayerCollisions(layers);
  SceneObject& zone = recorded("Zone");
  zone.setLayer(8);
  zone.addComponent<BoxCollider>().setIsTrigger(true);
  SceneObject& wall = recorded("Wall");
  wall.setLayer(8);
  // The wall's top is at -2.5, so a ball of radius 0.4 that it stopped would rest near -2.1.
  wall.transform().setPosition({0, -3, 0});
  wall.addComponent<BoxCollider>().setSize({10, 1, 10});
  SceneObject& probe = recorded("Probe");
  probe.setLayer(9);
  auto& body = probe.addComponent<RigidBody>();
  body.setUseGravity(false);
  probe.addComponent<SphereCollider>().setRadius(0.4f);
  engine.tick(kStep);
  EXPECT_TRUE(overlapLog.empty()) << overlapLog.front();
  // Falling through the wall: it does not stop the ball.
  body.setVelocity({0, -10, 0});
  // 40 steps of 0.02 s at 10 units per second carry the ball about 8 down, well past the limit of
  // -5 and the wall's underside at -3.5.
  for (int i = 0; i < 40; ++i) engine.tick(kStep);
  EXPECT_LT(probe.transform().position().y, -5);
  EXPECT_TRUE(overlapLog.empty()) << overlapLog.front();
  // On layer 10 it meets the zone.
  body.setVelocity({0, 0, 0});
  // Back to where it overlapped the zone without notice, so that the new layer is the only
  // difference from the first tick.
  body.setPosition({0, 0, 0});
  probe.setLayer(10);
  engine.tick(kStep);
  EXPECT_EQ(overlapLog, (Lines{"Zone entered by Probe", "Probe entered by Zone"}));
}

}  // namespace
