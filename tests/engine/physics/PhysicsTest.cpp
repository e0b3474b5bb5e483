// Physics: trigger and collision notices, rigid-body motion and forces, and the
// refusal of bad values from scene files and game code.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/describe/Describe.h"
#include "engine/scene/SceneReader.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/LoadError.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Builds small scenes, advances the engine one step at a time, and checks the notices, motion and
// refusals that follow. ContactRecorder turns the callbacks on its object into lines of contactLog
// and keeps collision details in collisionsSeen. Both are globals that outlive a test, so the
// PhysicsContact fixture clears them before each of its tests. The body tests read velocities and
// placements straight from a RigidBody, and the load tests parse scene text and inspect the
// objects or the LoadError without running a step.
constexpr float kStep = 0.02f;  // one frame tick is one physics step

// Lines are appended in the order the handlers run, so comparing the whole list checks the order
// of delivery too.
std::vector<std::string> contactLog;

// Holds the Collision by value, so the test can read it after the callback has returned.
struct SeenCollision {
  std::string receiver;
  Collision collision;
};
std::vector<SeenCollision> collisionsSeen;

// Writes "<object> entered by <other>", "<object> left by <other>" and "<object> hit by <other>".
class ContactRecorder : public Component {
  ZURO_COMPONENT(ContactRecorder)

 public:
  void onTriggerEnter(Collider& other) override { note("entered by " + other.name()); }
  void onTriggerExit(Collider& other) override { note("left by " + other.name()); }
  void onCollisionEnter(const Collision& c) override {
    note("hit by " + c.collider->name());
    // Stored right after its "hit by" line, so in a log of collisions alone the entry at an index
    // belongs to the line at the same index.
    collisionsSeen.push_back({name(), c});
  }

 private:
  // Begins with the name of the object that received the notice. That may be the body's object and
  // not the one holding the collider that was touched.
  void note(const std::string& what) { contactLog.push_back(name() + " " + what); }
};
ZURO_DEFINE_COMPONENT(ContactRecorder)
void ContactRecorder::describe(TypeBuilder<ContactRecorder>&) {}

// A pick-up: when entered, switches its own collider off and leaves a trigger "Spark" in its place.
class PickUp : public Component {
  ZURO_COMPONENT(PickUp)

 public:
  void onTriggerEnter(Collider&) override {
    // Changes the physics scene from within a notice, before the other party has necessarily been
    // told.
    getComponent<Collider>()->setEnabled(false);
    SceneObject& spark = SceneObject::create("Spark");
    // The spark takes the pick-up's own place, so whoever entered the pick-up overlaps the spark
    // as well and meets it in the next step.
    spark.transform().setPosition(transform().position());
    spark.addComponent<SphereCollider>().setIsTrigger(true);
    spark.addComponent<ContactRecorder>();
  }
};
ZURO_DEFINE_COMPONENT(PickUp)
void PickUp::describe(TypeBuilder<PickUp>&) {}

// Destroys its own object when entered.
class DestroyedOnTrigger : public Component {
  ZURO_COMPONENT(DestroyedOnTrigger)

 public:
  // Asks for destruction while the notice about this very object is still being delivered.
  void onTriggerEnter(Collider&) override { Engine::current().destroy(sceneObject()); }
};
ZURO_DEFINE_COMPONENT(DestroyedOnTrigger)
void DestroyedOnTrigger::describe(TypeBuilder<DestroyedOnTrigger>&) {}

// None means no RigidBody at all, which makes the collider static.
enum class BodyKind { None, Kinematic, Dynamic };

// A recorded sphere of radius 0.5; bodies have no gravity.
SceneObject& sphere(const std::string& name, Vector3 position, BodyKind kind = BodyKind::None, bool trigger = false) {
  SceneObject& o = SceneObject::create(name);
  o.transform().setPosition(position);
  if (kind != BodyKind::None) {
    auto& body = o.addComponent<RigidBody>();
    // Keeps spheres where they were placed, so overlaps in the tests change only through moves,
    // velocities or contacts.
    body.setUseGravity(false);
    body.setIsKinematic(kind == BodyKind::Kinematic);
  }
  o.addComponent<SphereCollider>().setIsTrigger(trigger);
  o.addComponent<ContactRecorder>();
  return o;
}

// Has no body and is therefore static. The size gives full edge lengths, so a box of size 2
// reaches 1 from its centre.
SceneObject& box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
  SceneObject& o = SceneObject::create(name);
  o.transform().setPosition(position);
  auto& collider = o.addComponent<BoxCollider>();
  collider.setSize(size);
  collider.setIsTrigger(trigger);
  o.addComponent<ContactRecorder>();
  return o;
}

void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using Lines = std::vector<std::string>;

class PhysicsContact : public testing::Test {
 protected:
  void SetUp() override {
    // Without this, lines from an earlier test in the same process would show up in the next
    // comparison.
    contactLog.clear();
    collisionsSeen.clear();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) engine.tick(kStep);
  }
  Engine engine;
};

}  // namespace

// ---------------------------------------------------------------- triggers

TEST_F(PhysicsContact, TriggerNoticesReachTheColliderAndItsBodysObjectInOrder) {
  // A kinematic bull with a solid body and a wide trigger zone on a child passes a static post.
  SceneObject& bull = SceneObject::create("Bull");
  // Kinematic, so the test can lead it along the path by setting its transform.
  bull.addComponent<RigidBody>().setIsKinematic(true);
  bull.addComponent<SphereCollider>();
  bull.addComponent<ContactRecorder>();
  SceneObject& zone = SceneObject::create("Zone", &bull.transform());
  auto& zoneBox = zone.addComponent<BoxCollider>();
  // Reaches 1.5 from the bull in x and z, well beyond the solid sphere's 0.5.
  zoneBox.setSize({3, 1, 3});
  zoneBox.setIsTrigger(true);
  zone.addComponent<ContactRecorder>();
  // Stands 1.2 to the side. With the radius of 0.3 set below, it stays clear of the solid sphere,
  // which needs a distance under 0.8, but lies within the zone's reach.
  SceneObject& post = sphere("Post", {5, 0, 1.2f});
  post.getComponent<SphereCollider>()->setRadius(0.3f);

  // The zone touches the post while the bull is within 1.5 + 0.3 = 1.8 of x = 5, that is from 3.2
  // to 6.8. Stopping at 3 must therefore leave the log empty.
  for (float x = 0; x <= 3; x += 0.5f) {
    bull.transform().setPosition({x, 0, 0});
    engine.tick(kStep);
  }
  EXPECT_TRUE(contactLog.empty());
  // Enters at 3.5 and remains inside up to 6.5, so several steps of overlap give only one round of
  // notices.
  for (float x = 3.5f; x <= 6.5f; x += 0.5f) {
    bull.transform().setPosition({x, 0, 0});
    engine.tick(kStep);
  }
  // The trigger's own object hears first, then the object of the body it belongs to, then the
  // other party. The post is told once and hears of the zone, the collider it really met.
  EXPECT_EQ(contactLog, (Lines{"Zone entered by Post", "Bull entered by Post", "Post entered by Zone"}));
  // At x = 7 the overlap has ended, and the leaving notices come in the same order as the entering
  // ones.
  for (float x = 7; x <= 10; x += 0.5f) {
    bull.transform().setPosition({x, 0, 0});
    engine.tick(kStep);
  }
  EXPECT_EQ(contactLog, (Lines{"Zone entered by Post", "Bull entered by Post", "Post entered by Zone",
                               "Zone left by Post", "Bull left by Post", "Post left by Zone"}));
}

struct TriggerPath {
  const char* name;
  std::vector<float> xs;  // where the probe is at each tick
  Lines expected;
};
void PrintTo(const TriggerPath& p, std::ostream* out) { *out << p.name; }

class PhysicsTriggerPath : public PhysicsContact, public testing::WithParamInterface<TriggerPath> {};

TEST_P(PhysicsTriggerPath, EntersOnceWhileInsideAndAgainAfterLeaving) {
  box("Gate", {0, 0, 0}, {2, 2, 2}, true);  // overlapped by the probe while |x| < 1.5
  // Starts well outside the gate, so the first entry comes from the path and not from the setup.
  SceneObject& probe = sphere("Probe", {-5, 0, 0}, BodyKind::Kinematic);
  for (float x : GetParam().xs) {
    probe.transform().setPosition({x, 0, 0});
    engine.tick(kStep);
  }
  EXPECT_EQ(contactLog, GetParam().expected);
}

// What one entry writes, with the gate's line first; the order matters because whole lists are
// compared.
const Lines kEnter{"Gate entered by Probe", "Probe entered by Gate"};
const Lines kLeave{"Gate left by Probe", "Probe left by Gate"};
// Takes the first list by value and appends to that copy, so constants such as kEnter can be
// reused across rows.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The rows work close to the limit of 1.5: the probe is still inside at 1.4 and still outside at
// -1.51. A path that ends inside the gate gets no leaving lines.
INSTANTIATE_TEST_SUITE_P(
    PhysicsContact, PhysicsTriggerPath,
    testing::Values(TriggerPath{"PassesThrough", {-3, -1, 0, 1, 3}, kEnter + kLeave},
                    TriggerPath{"StaysInside", {-3, -1, 0, 0.5f, 1, 1.4f}, kEnter},
                    TriggerPath{"ReEnters", {-3, 0, 3, 0, 3}, kEnter + kLeave + kEnter + kLeave},
                    TriggerPath{"OnlyNears", {-3, -2, -1.6f, -1.51f, -2, -3}, Lines{}}),
    [](const testing::TestParamInfo<TriggerPath>& info) { return std::string(info.param.name); });

// One way to break off an overlap without either party moving out of it.
struct ContactEnding {
  const char* name;
  std::function<void(Engine&, SceneObject& gate, SceneObject& probe)> end;
};
void PrintTo(const ContactEnding& e, std::ostream* out) { *out << e.name; }

class PhysicsContactEnding : public PhysicsContact, public testing::WithParamInterface<ContactEnding> {};

TEST_P(PhysicsContactEnding, EndsWithoutALeftNoticeAndNothingFollows) {
  SceneObject& gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  SceneObject& probe = sphere("Probe", {0, 0, 0}, BodyKind::Kinematic);
  // Turns false once the probe has been destroyed, so the moves below are skipped in that case.
  Ref<SceneObject> probeRef(&probe);
  // The second tick shows that a continuing overlap adds no lines.
  ticks(2);
  ASSERT_EQ(contactLog, kEnter);
  contactLog.clear();

  GetParam().end(engine, gate, probe);
  ticks(2);
  // Moves a surviving probe out and later back in. With the contact already ended, neither move
  // may raise a notice.
  if (probeRef) probeRef->transform().setPosition({5, 0, 0});
  ticks(2);
  if (probeRef) probeRef->transform().setPosition({0, 0, 0});
  ticks(2);
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(contactLog.empty()) << contactLog.front();
}

// In most rows the probe object survives and goes through both moves; only its destruction clears
// the reference.
INSTANTIATE_TEST_SUITE_P(
    PhysicsContact, PhysicsContactEnding,
    testing::Values(
        ContactEnding{"GateColliderDisabled",
                      [](Engine&, SceneObject& g, SceneObject&) { g.getComponent<Collider>()->setEnabled(false); }},
        ContactEnding{"ProbeDeactivated", [](Engine&, SceneObject&, SceneObject& p) { p.setActive(false); }},
        ContactEnding{"ProbeDestroyed", [](Engine& e, SceneObject&, SceneObject& p) { e.destroy(p); }},
        ContactEnding{"ProbeColliderDestroyed",
                      [](Engine& e, SceneObject&, SceneObject& p) { e.destroy(*p.getComponent<Collider>()); }},
        // Without its body the probe is static, and two static colliders never meet.
        ContactEnding{"ProbeBodyDisabled",
                      [](Engine&, SceneObject&, SceneObject& p) { p.getComponent<RigidBody>()->setEnabled(false); }}),
    [](const testing::TestParamInfo<ContactEnding>& info) { return std::string(info.param.name); });

TEST_F(PhysicsContact, AColliderSwitchedBackOnInsideATriggerEntersAgain) {
  SceneObject& gate = box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  sphere("Probe", {0, 0, 0}, BodyKind::Kinematic);
  ticks(1);
  // Switching off ends the contact silently, so no leaving lines appear between the two entries
  // expected at the end.
  gate.getComponent<Collider>()->setEnabled(false);
  ticks(1);
  gate.getComponent<Collider>()->setEnabled(true);
  // Switching on counts as a new meeting although nothing has moved. The second tick checks that
  // it is reported only once.
  ticks(2);
  EXPECT_EQ(contactLog, kEnter + kEnter);
}

TEST_F(PhysicsContact, HandlersMayDisableCreateAndDestroyInsideANotice) {
  // Stands on both coins from the start, so a single step delivers the notices for the two pairs.
  SceneObject& player = sphere("Player", {0, 0, 0}, BodyKind::Kinematic);
  // The recorder is already in place from sphere() when the handler that disables the collider is
  // added.
  sphere("CoinA", {0, 0, 0}, BodyKind::None, true).addComponent<PickUp>();
  sphere("CoinB", {0, 0, 0}, BodyKind::None, true).addComponent<DestroyedOnTrigger>();
  ticks(1);
  // Both parties of a notice hear of it, whatever the first one's handlers do.
  EXPECT_EQ(contactLog, (Lines{"Player entered by CoinA", "CoinA entered by Player", "Player entered by CoinB",
                               "CoinB entered by Player"}));
  contactLog.clear();
  // The spark was created during the previous step's notices and is met only in this one.
  ticks(1);  // the spark left by the pick-up is met; the coins end without notices
  EXPECT_EQ(contactLog, (Lines{"Player entered by Spark", "Spark entered by Player"}));
  contactLog.clear();
  // Five units is far beyond the summed radii of 1, so the overlap ends. Only the spark is left to
  // report it.
  player.transform().setPosition({5, 0, 0});
  ticks(1);
  EXPECT_EQ(contactLog, (Lines{"Player left by Spark", "Spark left by Player"}));
  // The coin that destroyed itself can no longer be found by name.
  EXPECT_EQ(SceneObject::find("CoinB"), nullptr);
}

TEST_F(PhysicsContact, ABodysOwnCollidersNeverMeet) {
  SceneObject& body = sphere("Body", {0, 0, 0}, BodyKind::Dynamic);
  // A child without a body of its own: its collider joins the parent's body and overlaps the
  // parent's sphere completely.
  SceneObject& part = SceneObject::create("Part", &body.transform());
  part.addComponent<SphereCollider>().setIsTrigger(true);
  part.addComponent<ContactRecorder>();
  SceneObject& other = SceneObject::create("Other", &body.transform());
  // A solid box inside the solid sphere. If the two met, the contact would be recorded on the
  // body's object or push it away from the origin.
  other.addComponent<BoxCollider>();
  ticks(3);
  EXPECT_TRUE(contactLog.empty()) << contactLog.front();
  expectNear(body.transform().position(), {0, 0, 0});
}

// ---------------------------------------------------------------- which pairs meet

struct Party {
  // Together with the trigger flag below, decides which notices a pair can raise.
  BodyKind kind;
  bool trigger;
};
// Two parties and the kind of notice their overlap should give.
struct PairKind {
  const char* name;
  Party a;
  Party b;
  const char* expected;  // "none", "trigger" or "collision"
};
void PrintTo(const PairKind& p, std::ostream* out) { *out << p.name; }

class PhysicsPairKind : public PhysicsContact, public testing::WithParamInterface<PairKind> {};

TEST_P(PhysicsPairKind, NoticesNeedATriggerAndABodyOrADynamicBody) {
  const PairKind& p = GetParam();
  sphere("A", {0, 0, 0}, p.a.kind, p.a.trigger);
  // The centres are 0.5 apart and the radii add up to 1, so the spheres overlap from the first
  // step and only their kinds decide the result.
  sphere("B", {0.5f, 0, 0}, p.b.kind, p.b.trigger);
  ticks(1);
  const std::string expected = p.expected;
  // Both parties are told in either case, with A first. Any other word in the table means an empty
  // log.
  const Lines notices = expected == "trigger"     ? Lines{"A entered by B", "B entered by A"}
                        : expected == "collision" ? Lines{"A hit by B", "B hit by A"}
                                                  : Lines{};
  EXPECT_EQ(contactLog, notices);
}

// The building blocks of the table: three kinds of body, solid or trigger.
constexpr Party kStatic{BodyKind::None, false};
constexpr Party kStaticTrigger{BodyKind::None, true};
constexpr Party kKinematic{BodyKind::Kinematic, false};
constexpr Party kKinematicTrigger{BodyKind::Kinematic, true};
constexpr Party kDynamic{BodyKind::Dynamic, false};
constexpr Party kDynamicTrigger{BodyKind::Dynamic, true};

// A trigger notice needs a trigger on at least one side and a body on at least one side, kinematic
// being enough. A collision needs two solid colliders and at least one dynamic body, so two
// kinematic spheres overlap in silence.
INSTANTIATE_TEST_SUITE_P(
    PhysicsContact, PhysicsPairKind,
    testing::Values(PairKind{"StaticAndStaticTrigger", kStatic, kStaticTrigger, "none"},
                    PairKind{"StaticTriggers", kStaticTrigger, kStaticTrigger, "none"},
                    PairKind{"KinematicAndStatic", kKinematic, kStatic, "none"},
                    PairKind{"Kinematics", kKinematic, kKinematic, "none"},
                    PairKind{"KinematicAndStaticTrigger", kKinematic, kStaticTrigger, "trigger"},
                    PairKind{"KinematicTriggerAndStatic", kKinematicTrigger, kStatic, "trigger"},
                    PairKind{"KinematicTriggers", kKinematicTrigger, kKinematicTrigger, "trigger"},
                    PairKind{"DynamicTriggerAndDynamic", kDynamicTrigger, kDynamic, "trigger"},
                    PairKind{"DynamicAndStatic", kDynamic, kStatic, "collision"},
                    PairKind{"DynamicAndKinematic", kDynamic, kKinematic, "collision"},
                    PairKind{"Dynamics", kDynamic, kDynamic, "collision"}),
    [](const testing::TestParamInfo<PairKind>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- collisions

struct CollisionTarget {
  const char* name;
  // None selects the static wall; the other kinds select a sphere with a body.
  BodyKind kind;
};
void PrintTo(const CollisionTarget& t, std::ostream* out) { *out << t.name; }

class PhysicsCollision : public PhysicsContact, public testing::WithParamInterface<CollisionTarget> {};

TEST_P(PhysicsCollision, ReportsTheOtherPartyAndTheirRelativeVelocityOnce) {
  SceneObject& ball = sphere("Ball", {0, 0, 0}, BodyKind::Dynamic);
  // At 5 units a second the ball covers 0.1 per step.
  ball.getComponent<RigidBody>()->setVelocity({0, 0, 5});
  // Wall and sphere both have their nearest point at z = 2.5, since each reaches 0.5 from z = 3.
  // The expected contact point is therefore the same for the three targets.
  SceneObject& target = GetParam().kind == BodyKind::None ? box("Target", {0, 0, 3}, {4, 4, 1})
                                                          : sphere("Target", {0, 0, 3}, GetParam().kind);
  // The gap from 0.5 to 2.5 takes about 20 steps, so a limit of 30 leaves room and still ends the
  // loop if nothing is hit.
  for (int i = 0; i < 30 && collisionsSeen.empty(); ++i) engine.tick(kStep);
  ticks(30);  // resting against each other raises nothing more
  EXPECT_EQ(contactLog, (Lines{"Ball hit by Target", "Target hit by Ball"}));
  ASSERT_EQ(collisionsSeen.size(), 2u);

  // The first entry is the ball's, as the log order checked above confirms.
  const Collision& byBall = collisionsSeen[0].collision;
  EXPECT_EQ(byBall.sceneObject.get(), &target);
  EXPECT_EQ(byBall.collider.get(), target.getComponent<Collider>());
  // For the wall both sides are null, so this also checks that no body is reported for a static
  // collider.
  EXPECT_EQ(byBall.rigidBody.get(), target.getComponent<RigidBody>());
  // The other party's velocity minus the receiver's, as it was before the impact: 0 - 5 = -5. The
  // target sees the same pair with the sign reversed.
  expectNear(byBall.relativeVelocity, {0, 0, -5});
  ASSERT_FALSE(byBall.contacts.empty());
  for (const Collision::Contact& c : byBall.contacts) EXPECT_LT(c.normal.z, -0.99f);  // from the target toward the ball

  const Collision& byTarget = collisionsSeen[1].collision;
  EXPECT_EQ(byTarget.sceneObject.get(), &ball);
  EXPECT_EQ(byTarget.rigidBody.get(), ball.getComponent<RigidBody>());
  expectNear(byTarget.relativeVelocity, {0, 0, 5});
  ASSERT_FALSE(byTarget.contacts.empty());
  // From the ball toward the target, the opposite of the normal the ball was given.
  EXPECT_GT(byTarget.contacts[0].normal.z, 0.99f);
  // The wide tolerance allows for a slight overlap or gap at the step in which the contact is
  // found.
  EXPECT_NEAR(byTarget.contacts[0].point.z, 2.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(PhysicsContact, PhysicsCollision,
                         testing::Values(CollisionTarget{"StaticWall", BodyKind::None},
                                         CollisionTarget{"RestingBall", BodyKind::Dynamic},
                                         CollisionTarget{"KinematicBall", BodyKind::Kinematic}),
                         [](const testing::TestParamInfo<CollisionTarget>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PhysicsContact, ACompoundBodyNamesTheChildColliderThatTouched) {
  SceneObject& car = sphere("Car", {0, 0, 0}, BodyKind::Dynamic);
  car.getComponent<RigidBody>()->setVelocity({0, 0, 5});
  SceneObject& nose = SceneObject::create("Nose", &car.transform());
  // The nose's front lies at 1 + 0.25 = 1.25, ahead of the sphere's 0.5, so it reaches the wall
  // first.
  nose.transform().setLocalPosition({0, 0, 1});
  nose.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
  nose.addComponent<ContactRecorder>();
  box("Wall", {0, 0, 4}, {4, 4, 1});
  // The wall's face is at 3.5, a gap of 2.25 or about 23 steps at 0.1 each, within the limit of
  // 40.
  for (int i = 0; i < 40 && collisionsSeen.empty(); ++i) engine.tick(kStep);
  // The child that touched hears first, then the object carrying the body. The wall gets a single
  // notice, and it names the child.
  EXPECT_EQ(contactLog, (Lines{"Nose hit by Wall", "Car hit by Wall", "Wall hit by Nose"}));
  ASSERT_EQ(collisionsSeen.size(), 3u);
  const Collision& byWall = collisionsSeen[2].collision;
  EXPECT_EQ(byWall.collider.get(), nose.getComponent<Collider>());
  EXPECT_EQ(byWall.sceneObject.get(), &nose);
  // The collider and the object are the child's, but the body is the car's, since the child has
  // none.
  EXPECT_EQ(byWall.rigidBody.get(), car.getComponent<RigidBody>());
}

// ---------------------------------------------------------------- bodies

class PhysicsBody : public testing::Test {
 protected:
  void ticks(int n) {
    for (int i = 0; i < n; ++i) engine.tick(kStep);
  }
  // A unit box of mass 2 without gravity at the origin.
  RigidBody& block() {
    SceneObject& o = SceneObject::create("Block");
    auto& body = o.addComponent<RigidBody>();
    // A mass other than 1, so that pushes divided by the mass can be told apart from those that
    // ignore it.
    body.setMass(2);
    body.setUseGravity(false);
    o.addComponent<BoxCollider>();
    return body;
  }
  Engine engine;
};

TEST_F(PhysicsBody, FallsUnderGravityAndWritesItsPlacementBack) {
  SceneObject& o = SceneObject::create("Stone");
  o.transform().setPosition({0, 10, 0});
  auto& body = o.addComponent<RigidBody>();
  o.addComponent<SphereCollider>();
  // The figures below are worked out with 9.81, so the default gravity is checked first.
  expectNear(Physics::gravity(), {0, -9.81f, 0});
  ticks(10);
  // Each step adds g dt to the velocity, then moves by the velocity: 55 g dt² in 10 steps.
  EXPECT_NEAR(o.transform().position().y, 10 - 55 * 9.81f * kStep * kStep, 1e-3f);
  expectNear(body.velocity(), {0, -10 * 9.81f * kStep, 0}, 1e-3f);
}

struct Push {
  const char* name;
  ForceMode mode;
  float expectedSpeed;  // after one step, for a push of 4 on a mass of 2
};
void PrintTo(const Push& p, std::ostream* out) { *out << p.name; }

class PhysicsForceMode : public PhysicsBody, public testing::WithParamInterface<Push> {};

TEST_P(PhysicsForceMode, ChangesVelocityByItsRule) {
  RigidBody& body = block();
  // The push is the same for the three modes; only the rule for turning it into velocity differs.
  body.addForce({4, 0, 0}, GetParam().mode);
  ticks(1);
  expectNear(body.velocity(), {GetParam().expectedSpeed, 0, 0});
}

// Force is divided by the mass and applied over the step: 4 / 2 * 0.02 = 0.04. Impulse is divided
// by the mass alone, giving 2. VelocityChange ignores the mass and gives the full 4.
INSTANTIATE_TEST_SUITE_P(PhysicsBody, PhysicsForceMode,
                         testing::Values(Push{"Force", ForceMode::Force, 4.0f / 2 * kStep},
                                         Push{"Impulse", ForceMode::Impulse, 2},
                                         Push{"VelocityChange", ForceMode::VelocityChange, 4}),
                         [](const testing::TestParamInfo<Push>& info) { return std::string(info.param.name); });

TEST_F(PhysicsBody, AnImpulseOffCentreKnocksAndSpinsTheBody) {
  RigidBody& body = block();
  // Inertia of a unit box of mass 2: 2 / 12 * (1 + 1) = 1/3 about each axis.
  body.addForceAtPosition({0, 0, 4}, {0.5f, 0, 0}, ForceMode::Impulse);
  // An impulse acts at once, without a step: 4 / 2 = 2.
  expectNear(body.velocity(), {0, 0, 2});
  // The arm (0.5, 0, 0) crossed with the impulse (0, 0, 4) gives (0, -2, 0). Divided by the
  // inertia of 1/3, that is -6 about y.
  expectNear(body.angularVelocity(), {0, -6, 0});
  // The spin adds to the body's own motion: at 0.5 from the centre, -6 about y contributes 3 along
  // z, and 2 + 3 = 5.
  expectNear(body.pointVelocity({0.5f, 0, 0}), {0, 0, 5});
  ticks(1);
  const Transform& t = body.transform();
  expectNear(t.position(), {0, 0, 2 * kStep});
  // One step turns the body by -6 * 0.02 = -0.12 radians about y, which swings its forward axis
  // toward -x.
  expectNear(t.forward(), {-std::sin(6 * kStep), 0, std::cos(6 * kStep)});

  // In this mode a torque bypasses the inertia and is added as it stands: -6 + 3 = -3.
  body.addTorque({0, 3, 0}, ForceMode::VelocityChange);
  expectNear(body.angularVelocity(), {0, -3, 0});
}

TEST_F(PhysicsBody, KinematicAndFrozenBodiesTakeNoTurnOrPush) {
  RigidBody& body = block();
  body.setFreezeRotation(true);
  // The same off-centre push that spins a free block; with rotation frozen it must leave the
  // angular velocity at zero.
  body.addForceAtPosition({0, 0, 4}, {0.5f, 0, 0}, ForceMode::Impulse);
  expectNear(body.angularVelocity(), {0, 0, 0});
  body.setIsKinematic(true);
  // Clears any linear velocity left by the first impulse, so the position check below tests only
  // the push on the kinematic body.
  body.setVelocity({});
  body.addForce({0, 0, 4}, ForceMode::Impulse);
  ticks(3);
  expectNear(body.transform().position(), {0, 0, 0});
  body.transform().setPosition({1, 0, 0});  // a kinematic body stays where it is put
  ticks(1);
  expectNear(body.transform().position(), {1, 0, 0});
}

TEST_F(PhysicsBody, CentreOfMassOfACompoundIsTheVolumeWeightedCentre) {
  SceneObject& o = SceneObject::create("Dumbbell");
  o.transform().setPosition({5, 0, 0});
  o.transform().setEulerAngles({0, 90, 0});
  auto& body = o.addComponent<RigidBody>();
  body.setUseGravity(false);
  o.addComponent<BoxCollider>();
  SceneObject& far = SceneObject::create("Far", &o.transform());
  far.transform().setLocalPosition({3, 0, 0});
  far.addComponent<BoxCollider>().setSize({2, 1, 1});  // twice the volume
  // In the body's own space: volume 1 at x = 0 and volume 2 at x = 3 give (0 * 1 + 3 * 2) / 3 = 2.
  // The object's turn does not affect it.
  expectNear(body.centerOfMass(), {2, 0, 0});
  // A turn of 90 degrees about y carries local +x onto world -z, so the 2 units along x appear as
  // z = -2, beside the object's x of 5.
  expectNear(body.worldCenterOfMass(), {5, 0, -2});
  // The child's collider counts as part of the body, since the child has no body of its own.
  EXPECT_EQ(body.colliders().size(), 2u);
  // A push through the centre of mass does not turn it.
  body.addForceAtPosition({0, 4, 0}, body.worldCenterOfMass(), ForceMode::Impulse);
  expectNear(body.angularVelocity(), {0, 0, 0});
}

TEST_F(PhysicsBody, PlacingTheTransformTeleportsAndKeepsTheVelocity) {
  RigidBody& body = block();
  body.setVelocity({1, 0, 0});
  ticks(1);
  // Replaces the position reached by the simulation. The next step starts from 10 and adds one
  // step of motion, 0.02.
  body.transform().setPosition({10, 0, 0});
  ticks(1);
  expectNear(body.transform().position(), {10 + kStep, 0, 0});
  expectNear(body.velocity(), {1, 0, 0});
}

TEST_F(PhysicsBody, ADisabledBodyStopsAndResumesWithItsVelocity) {
  RigidBody& body = block();
  body.setVelocity({1, 0, 0});
  ticks(1);
  body.setEnabled(false);
  ticks(5);
  // Only the one step before the body was disabled has moved it.
  expectNear(body.transform().position(), {kStep, 0, 0});
  // While its body is disabled the collider counts as static and belongs to no body.
  EXPECT_EQ(body.getComponent<Collider>()->attachedRigidBody(), nullptr);
  body.setEnabled(true);
  ticks(1);
  // The velocity of 1 was kept through the pause, so one more step adds another 0.02.
  expectNear(body.transform().position(), {2 * kStep, 0, 0});
}

TEST_F(PhysicsBody, ASecondBodyOnAnObjectIsRefused) {
  RigidBody& first = block();
  testing_support::LogCapture log;
  // The component is still added and returned, so it can be used, but it does not take over the
  // object.
  RigidBody& second = first.sceneObject().addComponent<RigidBody>();
  EXPECT_TRUE(log.contains(LogLevel::Error, "RigidBody on \"Block\": the object already has a rigid body"));
  // If the second body had any effect, gravity would pull the block down over the five steps.
  second.setUseGravity(true);
  ticks(5);
  expectNear(first.transform().position(), {0, 0, 0});
  EXPECT_EQ(first.getComponent<Collider>()->attachedRigidBody(), &first);
}

struct BadValue {
  const char* name;
  // Applies one bad value to a moving, spinning block.
  std::function<void(RigidBody&)> set;
  const char* message;
};
void PrintTo(const BadValue& b, std::ostream* out) { *out << b.name; }

class PhysicsBadValue : public PhysicsBody, public testing::WithParamInterface<BadValue> {};

TEST_P(PhysicsBadValue, IsRefusedWithAnErrorLineAndTheBodyStaysAsItWas) {
  RigidBody& body = block();
  body.setVelocity({1, 0, 0});
  body.setAngularVelocity({0, 1, 0});
  // Brings the block to x = 0.02 before the bad value, so there is a valid state to keep.
  ticks(1);
  testing_support::LogCapture log;
  GetParam().set(body);
  // Needed because a bad transform is noticed only in the step; the setters refuse theirs at the
  // call.
  ticks(1);
  EXPECT_TRUE(log.contains(LogLevel::Error, GetParam().message));
  expectNear(body.velocity(), {1, 0, 0});
  expectNear(body.angularVelocity(), {0, 1, 0});
  // Two undisturbed steps of 0.02. In the transform case this also shows that the body's own
  // placement is written back over the NaN.
  expectNear(body.transform().position(), {2 * kStep, 0, 0});
  EXPECT_EQ(body.mass(), 2);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The rows cover NaN and infinity as well as masses that are finite but not above zero. Each gives
// a piece of the line that must be logged.
INSTANTIATE_TEST_SUITE_P(
    PhysicsBody, PhysicsBadValue,
    testing::Values(
        BadValue{"NaNVelocity", [](RigidBody& b) { b.setVelocity({kNaN, 0, 0}); }, "velocity (nan, 0, 0) refused"},
        BadValue{"InfiniteAngularVelocity", [](RigidBody& b) { b.setAngularVelocity({0, kInf, 0}); },
                 "angular velocity (0, inf, 0) refused"},
        BadValue{"NaNPosition", [](RigidBody& b) { b.setPosition({0, kNaN, 0}); }, "position (0, nan, 0) refused"},
        BadValue{"NaNForce", [](RigidBody& b) { b.addForce({kNaN, 0, 0}, ForceMode::Impulse); }, "force"},
        BadValue{"ZeroMass", [](RigidBody& b) { b.setMass(0); }, "mass 0 refused"},
        BadValue{"NegativeMass", [](RigidBody& b) { b.setMass(-1); }, "mass -1 refused"},
        // Game code may place the transform anywhere; the physics step refuses what is not finite.
        BadValue{"NaNTransform", [](RigidBody& b) { b.transform().setPosition({kNaN, 0, 0}); },
                 "RigidBody on \"Block\": placement (nan, 0, 0) refused"}),
    [](const testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- scene files

namespace {

// Wraps the given text as the component list of a single object, so it may hold several components
// separated by commas. The caller owns the scene, and "test.json" is the name that load errors
// begin with.
std::unique_ptr<Scene> sceneWith(const std::string& components) {
  const std::string text = R"({ "objects": [ { "name": "Thing", "components": [ )" + components + " ] } ] }";
  return SceneReader::fromJson(parseJsonDocument(text, "test.json"), "test.json", -1);
}

}  // namespace

TEST(PhysicsLoad, ReadsBodiesAndCollidersFromASceneFile) {
  Engine engine;
  std::unique_ptr<Scene> scene = sceneWith(R"(
      { "type": "RigidBody", "mass": 3, "useGravity": false, "isKinematic": true, "freezeRotation": true },
      { "type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0], "isTrigger": true },
      { "type": "SphereCollider", "radius": 2 },
      { "type": "CapsuleCollider", "radius": 0.25, "height": 1.5, "direction": "Z" })");
  // The scene holds just the one object, so it is the first root.
  const SceneObject& o = *scene->roots().front();
  const auto& body = *o.getComponent<RigidBody>();
  EXPECT_EQ(body.mass(), 3);
  EXPECT_FALSE(body.useGravity());
  EXPECT_TRUE(body.isKinematic());
  EXPECT_TRUE(body.freezeRotation());
  const auto& box = *o.getComponent<BoxCollider>();
  EXPECT_EQ(box.size(), Vector3(1, 2, 3));
  EXPECT_EQ(box.center(), Vector3(0, 1, 0));
  EXPECT_TRUE(box.isTrigger());
  EXPECT_EQ(o.getComponent<SphereCollider>()->radius(), 2);
  const auto& capsule = *o.getComponent<CapsuleCollider>();
  // This value and the height below have exact binary forms, so they can be compared without a
  // tolerance.
  EXPECT_EQ(capsule.radius(), 0.25f);
  EXPECT_EQ(capsule.height(), 1.5f);
  EXPECT_EQ(capsule.direction(), CapsuleCollider::Direction::Z);
}

struct BadAuthoredValue {
  const char* name;
  // JSON for one or more components, placed in the list by sceneWith().
  const char* component;
  // Where the bad value sits in the whole document, not in the fragment above.
  const char* path;
  const char* found;
};
void PrintTo(const BadAuthoredValue& b, std::ostream* out) { *out << b.name; }

class PhysicsLoadRefusal : public testing::TestWithParam<BadAuthoredValue> {};

TEST_P(PhysicsLoadRefusal, NamesTheFileThePathAndTheValue) {
  Engine engine;
  try {
    sceneWith(GetParam().component);
    // Reached only if nothing was thrown. An exception of another type is not caught here and
    // fails the test as well.
    FAIL() << "the load succeeded";
  } catch (const LoadError& e) {
    const std::string message = e.what();
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with the file name and the path.
    EXPECT_EQ(message.rfind(std::string("test.json: ") + GetParam().path + ": ", 0), 0u) << message;
    EXPECT_NE(message.find("above zero"), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("found ") + GetParam().found), std::string::npos) << message;
  }
}

// The last row puts a valid collider before the bad body, so the path must say components[1] and
// count entries from zero. The array in the first row is quoted in compact form, without spaces.
INSTANTIATE_TEST_SUITE_P(
    PhysicsLoad, PhysicsLoadRefusal,
    testing::Values(
        BadAuthoredValue{"FlatBox", R"({ "type": "BoxCollider", "size": [1, 0, 1] })",
                         "$.objects[0].components[0].size", "[1,0,1]"},
        BadAuthoredValue{"NegativeRadius", R"({ "type": "SphereCollider", "radius": -1 })",
                         "$.objects[0].components[0].radius", "-1"},
        BadAuthoredValue{"ZeroCapsuleHeight", R"({ "type": "CapsuleCollider", "height": 0 })",
                         "$.objects[0].components[0].height", "0"},
        BadAuthoredValue{"ZeroMass", R"({ "type": "BoxCollider" }, { "type": "RigidBody", "mass": 0 })",
                         "$.objects[0].components[1].mass", "0"}),
    [](const testing::TestParamInfo<BadAuthoredValue>& info) { return std::string(info.param.name); });
