// Lifecycle calls of components: creation, activation, enabling, destruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/describe/Describe.h"

using namespace engine;

namespace {

// Shared by all recorders and longer lived than an Engine, so both fixtures clear it in SetUp.
// Without that, the exact comparisons would also see entries of earlier tests.
std::vector<std::string> lifeLog;

// Writes "<object> <call>" for every lifecycle call; update and late update are
// written with the frame number so that tests can tell ticks apart.
class LifeRecorder : public Component {
  ZURO_COMPONENT(LifeRecorder)

 public:
  // The calls up to start and the two destruction calls are expected once per component, while
  // update and lateUpdate repeat. A repeated set-up call therefore shows as an extra entry and
  // fails the exact comparison.
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start @" + frame()); }
  void update() override { note("update @" + frame()); }
  void lateUpdate() override { note("lateUpdate @" + frame()); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }

 private:
  static std::string frame() { return std::to_string(Time::frameCount()); }
  // The prefix is the name of the object, not of the component, so two recorders on one object
  // write equal entries that tests tell apart by count alone.
  void note(const std::string& call) { lifeLog.push_back(name() + " " + call); }
};

ZURO_DEFINE_COMPONENT(LifeRecorder)
void LifeRecorder::describe(TypeBuilder<LifeRecorder>&) {}

// Needs a live Engine, which the tests construct first. The recorder is added while the object is
// active, so awake and onEnable are already in the log when this returns.
SceneObject& spawnNew() {
  SceneObject& o = SceneObject::create("New");
  o.addComponent<LifeRecorder>();
  return o;
}

// Creates "New" once, at the step of the frame tick named by `when`.
class Spawner : public Component {
  ZURO_COMPONENT(Spawner)

 public:
  // Holds the step at which to spawn; empty means that nothing is due, since no step has an empty
  // name.
  std::string when;
  void start() override { spawnIf("start"); }
  void fixedUpdate() override { spawnIf("fixedUpdate"); }
  void update() override { spawnIf("update"); }
  void lateUpdate() override { spawnIf("lateUpdate"); }
  void Spawn() { spawnNew(); }
  // Suspends until the next frame before spawning. Started between ticks 1 and 2, it therefore
  // makes the object during tick 2 and not at the call.
  Routine spawnAfterOneFrame() {
    co_await nextFrame();
    spawnNew();
  }

 private:
  void spawnIf(const std::string& step) {
    if (when != step) return;
    // Cleared before the spawn because update and the other steps come round again; a second "New"
    // would double the entries the test compares.
    when.clear();
    spawnNew();
  }
};

// The op registered in describe below is what lets invoke("Spawn", 0) reach the method by its
// name.
ZURO_DEFINE_COMPONENT(Spawner)
void Spawner::describe(TypeBuilder<Spawner>& t) { t.op("Spawn", &Spawner::Spawn); }

// Returns the calls of one object in log order, without its name. The space belongs to the prefix,
// so "New" does not match a longer name that begins with it. For "New start @1" the prefix takes
// four characters and "start @1" is left.
std::vector<std::string> entriesOf(const std::string& object) {
  std::vector<std::string> found;
  for (const std::string& line : lifeLog)
    if (line.rfind(object + " ", 0) == 0) found.push_back(line.substr(object.size() + 1));
  return found;
}

class Lifecycle : public testing::Test {
 protected:
  void SetUp() override { lifeLog.clear(); }
  static constexpr float dt = 1.0f / 60;
};

// The first comparison comes before any tick, which shows that awake and onEnable run during
// creation. Tick 1 then adds start ahead of update, and tick 2 adds no second start.
TEST_F(Lifecycle, AwakeAndOnEnableAtCreationStartAndUpdateInTheFirstTick) {
  Engine engine;
  spawnNew();
  EXPECT_EQ(entriesOf("New"), (std::vector<std::string>{"awake", "onEnable"}));
  engine.tick(dt);
  engine.tick(dt);
  EXPECT_EQ(entriesOf("New"), (std::vector<std::string>{"awake", "onEnable", "start @1", "update @1", "lateUpdate @1",
                                                        "update @2", "lateUpdate @2"}));
}

// One way of having "New" created during tick 2. The arrange function must only prepare the
// creation: an object made at once would start in tick 2 and fail the test.
struct CreationPoint {
  const char* step;
  std::function<void(Engine&, Spawner&)> arrange;  // run between tick 1 and tick 2
};
// GoogleTest finds this overload through the type's namespace and prints the step name for a
// parameter instead of its raw bytes.
void PrintTo(const CreationPoint& point, std::ostream* out) { *out << point.step; }

class CreatedDuringATick : public testing::TestWithParam<CreationPoint> {
 protected:
  void SetUp() override { lifeLog.clear(); }
};

TEST_P(CreatedDuringATick, StartsAndFirstUpdatesInTheNextTick) {
  Engine engine;
  SceneObject& spawnerObject = SceneObject::create("Spawner");
  Spawner& spawner = spawnerObject.addComponent<Spawner>();
  // Tick 1 uses up the start call of this Spawner while its step is still empty. That is why the
  // "start" case below has to add a second Spawner, whose start falls in tick 2.
  engine.tick(1.0f / 60);
  GetParam().arrange(engine, spawner);

  engine.tick(1.0f / 60);  // tick 2: "New" is created and set up at once
  ASSERT_NE(SceneObject::find("New"), nullptr);
  EXPECT_EQ(entriesOf("New"), (std::vector<std::string>{"awake", "onEnable"}));
  // Whatever the step that created the object, even one ahead of update, it gets no start or
  // update in tick 2. Its first full round is tick 3.
  engine.tick(1.0f / 60);
  EXPECT_EQ(entriesOf("New"),
            (std::vector<std::string>{"awake", "onEnable", "start @3", "update @3", "lateUpdate @3"}));
}

// The cases place the creation at different points of tick 2: input hook, dispatcher queue,
// component calls, a resumed routine and a scheduled call. The closing function turns the step
// into the test's name, so steps must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, CreatedDuringATick,
    testing::Values(
        CreationPoint{"inputStep", [](Engine& e, Spawner&) {
                        // The hook stays installed for later ticks, so the frame check keeps tick
                        // 3 from creating another "New".
                        e.onInputStep = [](std::uint64_t frame) {
                          if (frame == 2) spawnNew();
                        };
                      }},
        CreationPoint{"dispatcher", [](Engine& e, Spawner&) { e.dispatcher().enqueue([] { spawnNew(); }); }},
        CreationPoint{"fixedUpdate", [](Engine&, Spawner& s) { s.when = "fixedUpdate"; }},
        CreationPoint{"start", [](Engine&, Spawner&) { SceneObject::create("Late").addComponent<Spawner>().when = "start"; }},
        CreationPoint{"update", [](Engine&, Spawner& s) { s.when = "update"; }},
        CreationPoint{"routine", [](Engine&, Spawner& s) { s.startRoutine(s.spawnAfterOneFrame()); }},
        CreationPoint{"scheduledCall", [](Engine&, Spawner& s) { s.invoke("Spawn", 0); }},
        CreationPoint{"lateUpdate", [](Engine&, Spawner& s) { s.when = "lateUpdate"; }}),
    [](const testing::TestParamInfo<CreationPoint>& info) { return std::string(info.param.step); });

// The host has been through a tick already, so what decides the first start is when the component
// was added, not the age of its object.
TEST_F(Lifecycle, ComponentAddedToALiveObjectMidFrameStartsInTheNextTick) {
  Engine engine;
  SceneObject& host = SceneObject::create("Host");
  engine.tick(dt);
  engine.onInputStep = [&](std::uint64_t frame) {
    if (frame == 2) host.addComponent<LifeRecorder>();
  };
  engine.tick(dt);
  EXPECT_EQ(entriesOf("Host"), (std::vector<std::string>{"awake", "onEnable"}));
  engine.tick(dt);
  EXPECT_EQ(entriesOf("Host"), (std::vector<std::string>{"awake", "onEnable", "start @3", "update @3", "lateUpdate @3"}));
}

// The child is active itself but sits under an inactive parent, and that alone holds back its
// awake. The tick in between leaves the log empty, so ticking does not set up inactive objects.
TEST_F(Lifecycle, InactiveObjectsDeferAwakeUntilActivated) {
  Engine engine;
  SceneObject& parent = SceneObject::create("Parent");
  parent.setActive(false);
  SceneObject& child = SceneObject::create("Child", &parent.transform());
  child.addComponent<LifeRecorder>();
  parent.addComponent<LifeRecorder>();
  engine.tick(dt);
  EXPECT_TRUE(lifeLog.empty());

  parent.setActive(true);
  // Activation works from the parent down and finishes awake and onEnable of one object before the
  // next. The child's recorder was added first, so the order of adding does not decide here.
  EXPECT_EQ(lifeLog, (std::vector<std::string>{"Parent awake", "Parent onEnable", "Child awake", "Child onEnable"}));
  engine.tick(dt);
  EXPECT_EQ(entriesOf("Child"), (std::vector<std::string>{"awake", "onEnable", "start @2", "update @2", "lateUpdate @2"}));
}

// Tick 2 passes while the object is inactive and leaves no entry. After reactivation neither awake
// nor start comes again, since both ran by tick 1; the updates resume with frame 3.
TEST_F(Lifecycle, DeactivationCallsOnDisableAndReactivationOnlyOnEnable) {
  Engine engine;
  SceneObject& o = spawnNew();
  engine.tick(dt);
  lifeLog.clear();
  o.setActive(false);
  engine.tick(dt);
  o.setActive(true);
  engine.tick(dt);
  EXPECT_EQ(entriesOf("New"), (std::vector<std::string>{"onDisable", "onEnable", "update @3", "lateUpdate @3"}));
}

TEST_F(Lifecycle, DisabledComponentsAreNotUpdatedAndStartWhenFirstEnabled) {
  Engine engine;
  SceneObject& o = SceneObject::create("New");
  auto& recorder = o.addComponent<LifeRecorder>();
  // The component was enabled when added, so onEnable has run and this call adds onDisable. Its
  // start is still owed, and tick 1 does not run it.
  recorder.setEnabled(false);
  engine.tick(dt);
  EXPECT_EQ(entriesOf("New"), (std::vector<std::string>{"awake", "onEnable", "onDisable"}));
  lifeLog.clear();
  // Enabling calls onEnable at once, but the owed start waits for the next tick and carries frame
  // 2.
  recorder.setEnabled(true);
  engine.tick(dt);
  EXPECT_EQ(entriesOf("New"), (std::vector<std::string>{"onEnable", "start @2", "update @2", "lateUpdate @2"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheTick) {
  Engine engine;
  SceneObject& o = spawnNew();
  SceneObject& child = SceneObject::create("Child", &o.transform());
  child.addComponent<LifeRecorder>();
  Ref<SceneObject> ref(&o);
  Ref<SceneObject> childRef(&child);
  engine.tick(dt);
  lifeLog.clear();

  // The call only requests destruction. Object, handles and lookup by name stay valid until tick 2
  // ends, so both objects still get their update and lateUpdate in it.
  engine.destroy(o);
  EXPECT_TRUE(ref) << "still there until the end of the tick";
  EXPECT_EQ(SceneObject::find("New"), &o);
  engine.tick(dt);
  // Destruction runs in two passes over the object and its child: first onDisable for both, then
  // onDestroy for both, parent before child in each. No onDestroy thus runs while another part of
  // the tree is still enabled.
  EXPECT_EQ(lifeLog, (std::vector<std::string>{"New update @2", "Child update @2", "New lateUpdate @2",
                                               "Child lateUpdate @2", "New onDisable", "Child onDisable",
                                               "New onDestroy", "Child onDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(engine.liveObjectCount(), 0u);
}

// At 60 ticks a second, 0.5 s are 30 ticks and 1 s are 60. Both requests are made after tick 10,
// so the component goes at the end of tick 40 and the object at the end of tick 70. The loops stop
// one tick short of each to check that nothing goes early.
TEST_F(Lifecycle, DestroyWithADelayWaitsThatMuchGameTime) {
  Engine engine;
  SceneObject& o = spawnNew();
  SceneObject& other = SceneObject::create("Other");
  auto& part = other.addComponent<LifeRecorder>();
  Ref<SceneObject> ref(&o);
  Ref<LifeRecorder> partRef(&part);
  for (int i = 0; i < 10; ++i) engine.tick(dt);
  engine.destroy(o, 1.0f);
  engine.destroy(part, 0.5f);
  for (int i = 0; i < 29; ++i) engine.tick(dt);
  EXPECT_TRUE(partRef) << "after tick 39";
  engine.tick(dt);
  EXPECT_FALSE(partRef) << "after tick 40";
  EXPECT_TRUE(SceneObject::find("Other")) << "destroying a component keeps its object";
  for (int i = 0; i < 29; ++i) engine.tick(dt);
  EXPECT_TRUE(ref) << "after tick 69";
  engine.tick(dt);
  EXPECT_FALSE(ref) << "after tick 70";
}

// Both recorders log as "New", so tick 2 shows two updates and two late updates, followed by a
// single onDisable and onDestroy. One entry per call in tick 3 shows that the first recorder
// carries on.
TEST_F(Lifecycle, DestroyingAComponentCallsItsOnDisableAndOnDestroyOnly) {
  Engine engine;
  SceneObject& o = spawnNew();
  auto& second = o.addComponent<LifeRecorder>();
  engine.tick(dt);
  lifeLog.clear();
  engine.destroy(second);
  engine.tick(dt);
  EXPECT_EQ(entriesOf("New"), (std::vector<std::string>{"update @2", "update @2", "lateUpdate @2", "lateUpdate @2",
                                                        "onDisable", "onDestroy"}));
  // The list holds just the remaining recorder; the transform is not counted in it.
  EXPECT_EQ(o.components().size(), 1u);
  lifeLog.clear();
  engine.tick(dt);
  EXPECT_EQ(entriesOf("New"), (std::vector<std::string>{"update @3", "lateUpdate @3"}));
}

// Destroys "Victim" from its own update; the victim keeps running to the end of that tick.
class SelfDestroyer : public Component {
  ZURO_COMPONENT(SelfDestroyer)

 public:
  void update() override {
    // The request is made in the middle of tick 2 and carried out at its end, so the recorder on
    // the same object still logs its update and lateUpdate.
    if (Time::frameCount() == 2) Engine::current().destroy(sceneObject());
  }
  void onDestroy() override {
    // Destruction calls may create objects; they are live like any other.
    SceneObject::create("Debris").addComponent<LifeRecorder>();
  }
};

ZURO_DEFINE_COMPONENT(SelfDestroyer)
void SelfDestroyer::describe(TypeBuilder<SelfDestroyer>&) {}

TEST_F(Lifecycle, ObjectsCreatedByDestructionCallsLiveOn) {
  Engine engine;
  SceneObject& victim = SceneObject::create("Victim");
  victim.addComponent<SelfDestroyer>();
  // Added after the SelfDestroyer, so its update in tick 2 runs when destruction has already been
  // requested. The expected "update @2" covers that case.
  victim.addComponent<LifeRecorder>();
  engine.tick(dt);
  engine.tick(dt);
  EXPECT_EQ(SceneObject::find("Victim"), nullptr);
  EXPECT_EQ(entriesOf("Victim"), (std::vector<std::string>{"awake", "onEnable", "start @1", "update @1",
                                                           "lateUpdate @1", "update @2", "lateUpdate @2",
                                                           "onDisable", "onDestroy"}));
  // "Debris" came into being at the end of tick 2, during the destruction calls, so its start
  // falls in tick 3 as for an object made in any other step.
  engine.tick(dt);
  EXPECT_EQ(entriesOf("Debris"), (std::vector<std::string>{"awake", "onEnable", "start @3", "update @3", "lateUpdate @3"}));
}

// Adds a child with a recorder to its own object while that object is being destroyed.
class ChildOnDestroy : public Component {
  ZURO_COMPONENT(ChildOnDestroy)

 public:
  // The new object is attached to a parent that is already on its way out, so it has to be removed
  // along with it although it was no child when destruction was requested.
  void onDestroy() override { SceneObject::create("Late", &transform()).addComponent<LifeRecorder>(); }
};

ZURO_DEFINE_COMPONENT(ChildOnDestroy)
void ChildOnDestroy::describe(TypeBuilder<ChildOnDestroy>&) {}

TEST_F(Lifecycle, AChildAddedWhileItsParentIsDestroyedGoesWithIt) {
  Engine engine;
  SceneObject& parent = SceneObject::create("Parent");
  parent.addComponent<ChildOnDestroy>();
  engine.tick(dt);
  engine.destroy(parent);
  engine.tick(dt);
  EXPECT_EQ(SceneObject::find("Late"), nullptr);
  engine.tick(dt);
  engine.tick(dt);
  // Which set-up calls "Late" receives is left open, and an empty list passes too. The live count
  // below confirms that neither object remains.
  for (const std::string& entry : entriesOf("Late")) EXPECT_EQ(entry.find("update"), std::string::npos) << entry;
  EXPECT_EQ(engine.liveObjectCount(), 0u);
}

// In its awake, adds a recorder to its own object or activates its first child.
class SetUpCascade : public Component {
  ZURO_COMPONENT(SetUpCascade)

 public:
  // Must be set before awake runs, as awake reads it to choose its branch. The clone has to carry
  // the same value, or its child would stay inactive in the test.
  bool activateChild = false;
  // Changes the set of things to be set up while set-up is under way. The new part could be
  // reached by this call and again by the surrounding pass, yet must get awake once. The first
  // branch needs an object with at least one child.
  void awake() override {
    if (activateChild)
      sceneObject().children()[0]->setActive(true);
    else
      sceneObject().addComponent<LifeRecorder>();
  }
};

ZURO_DEFINE_COMPONENT(SetUpCascade)
void SetUpCascade::describe(TypeBuilder<SetUpCascade>& t) { t.field("activateChild", &SetUpCascade::activateChild); }

TEST_F(Lifecycle, SetUpCallsThatAddComponentsOrActivateChildrenSetEachUpOnce) {
  for (bool activateChild : {false, true}) {
    SCOPED_TRACE(activateChild ? "activating a child" : "adding a component");
    Engine engine;
    // The inactive shelf holds back the original's awake, which leaves time to set the flag and
    // add the child. The clone is made outside the shelf, so its awake runs during instantiate.
    SceneObject& shelf = SceneObject::create("Shelf");
    shelf.setActive(false);
    SceneObject& original = SceneObject::create("Original", &shelf.transform());
    original.addComponent<SetUpCascade>().activateChild = activateChild;
    SceneObject& child = SceneObject::create("Child", &original.transform());
    child.setActive(false);
    child.addComponent<LifeRecorder>();
    // A clone gets "(Clone)" after its name but its children keep theirs. The child of the copy
    // and that of the original are both called "Child", so the log is cleared between the two
    // checks.
    const std::string watched = activateChild ? "Child" : "Original(Clone)";
    const std::string reactivated = activateChild ? "Child" : "Original";
    lifeLog.clear();

    engine.instantiate(original);  // the copies are set up together
    EXPECT_EQ(entriesOf(watched), (std::vector<std::string>{"awake", "onEnable"}));
    lifeLog.clear();
    shelf.setActive(true);  // the original is set up by activation
    EXPECT_EQ(entriesOf(reactivated), (std::vector<std::string>{"awake", "onEnable"}));
  }
}

// The components are created on Second, First, Child and again Second, and the calls follow that
// sequence, not the order of objects or the hierarchy. All updates come before the first late
// update.
TEST_F(Lifecycle, UpdatesRunInCreationOrderOfComponents) {
  Engine engine;
  SceneObject& first = SceneObject::create("First");
  SceneObject& second = SceneObject::create("Second");
  second.addComponent<LifeRecorder>();
  SceneObject& child = SceneObject::create("Child", &second.transform());
  first.addComponent<LifeRecorder>();
  child.addComponent<LifeRecorder>();
  second.addComponent<LifeRecorder>();
  engine.tick(dt);
  lifeLog.clear();
  engine.tick(dt);
  EXPECT_EQ(lifeLog, (std::vector<std::string>{"Second update @2", "First update @2", "Child update @2",
                                               "Second update @2", "Second lateUpdate @2", "First lateUpdate @2",
                                               "Child lateUpdate @2", "Second lateUpdate @2"}));
}

}  // namespace
