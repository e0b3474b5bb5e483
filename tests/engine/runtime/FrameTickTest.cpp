// The order of the steps of one frame tick, and the fixed-step pattern.
#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/describe/Describe.h"

using namespace engine;

namespace {

// Records the lifecycle calls that components get during a tick and compares them with the full
// expected sequence, then checks how many fixed steps a tick runs. TickRecorder writes to this
// shared log, and its two subclasses differ from it only in execution order. Hooks, routines and
// scheduled calls write to the same log, so their place between the lifecycle calls can be seen.
// Tests often run one tick to get components started, clear the log and then examine the next tick
// alone.
std::vector<std::string> tickLog;

// Writes "<object> <call>" for every lifecycle call it gets.
class TickRecorder : public Component {
  ZURO_COMPONENT(TickRecorder)

 public:
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("lateUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
  // Registered as an operation in describe, so that a test can schedule it by name and see where
  // scheduled calls fall in the tick.
  void Mark() { note("scheduled"); }

 private:
  void note(const std::string& call) { tickLog.push_back(name() + " " + call); }
};

ZURO_DEFINE_COMPONENT(TickRecorder)
void TickRecorder::describe(TypeBuilder<TickRecorder>& t) { t.op("Mark", &TickRecorder::Mark); }

// The same recorder with an execution order of its own (not inherited from TickRecorder's 0).
class EarlyRecorder : public TickRecorder {
  ZURO_COMPONENT(EarlyRecorder)
};
// Lower execution orders are called first: -10 comes before the 0 of a plain recorder, and
// LateRecorder's 10 comes after it.
ZURO_DEFINE_COMPONENT(EarlyRecorder)
void EarlyRecorder::describe(TypeBuilder<EarlyRecorder>& t) { t.base<TickRecorder>().executionOrder(-10); }

class LateRecorder : public TickRecorder {
  ZURO_COMPONENT(LateRecorder)
};
ZURO_DEFINE_COMPONENT(LateRecorder)
void LateRecorder::describe(TypeBuilder<LateRecorder>& t) { t.base<TickRecorder>().executionOrder(10); }

Routine noteAfterOneFrame(std::string text) {
  co_await nextFrame();
  tickLog.push_back(text);
}

class FrameTick : public testing::Test {
 protected:
  void SetUp() override { tickLog.clear(); }
  void TearDown() override {
    if (!sceneFile.empty()) std::filesystem::remove(sceneFile);
  }

  std::string writeScene(const std::string& text) {
    // The process id keeps test processes that run side by side from using the same file. A second
    // call within one test overwrites the first scene, so each test can have only one.
    sceneFile = (std::filesystem::temp_directory_path() / ("zuro-frametick-" + std::to_string(::getpid()) + ".json")).string();
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before its path is returned.
    std::ofstream(sceneFile) << text;
    return sceneFile;
  }

  std::string sceneFile;
};

TEST_F(FrameTick, StepsRunInTheDocumentedOrderWithinOneTick) {
  Engine engine;
  engine.buildList().add("Loaded", writeScene(R"({ "objects": [ { "name": "Loaded",
      "components": [ { "type": "TickRecorder" } ] } ] })"));
  SceneObject& a = SceneObject::create("A");
  auto& recorder = a.addComponent<TickRecorder>();
  SceneObject& b = SceneObject::create("B");
  b.addComponent<TickRecorder>();
  engine.tick(0.02f);  // A and B start here

  // Created after the first tick, so it starts in the second one. Starts come after the fixed
  // steps, which is why C has no fixedUpdate in the expected log.
  SceneObject::create("C").addComponent<TickRecorder>();
  engine.onInputStep = [](std::uint64_t) { tickLog.push_back("input"); };
  engine.dispatcher().enqueue([] { tickLog.push_back("dispatcher"); });
  recorder.startRoutine(noteAfterOneFrame("A routine"));
  recorder.invoke("Mark", 0);
  // Takes effect at the end of the tick: B still gets its fixedUpdate, update and lateUpdate
  // before onDisable and onDestroy.
  engine.destroy(b);
  // Also deferred. The scene arrives after the destructions, and its component only wakes and is
  // enabled in that tick, without a start.
  engine.loadScene(0, LoadSceneMode::Additive);
  // Drops the lines of the first tick and C's awake and onEnable.
  tickLog.clear();
  engine.tick(0.02f);  // exactly one fixed step

  const std::vector<std::string> expected = {
      "input",        "dispatcher",    "A fixedUpdate", "B fixedUpdate", "C start",
      "A update",     "B update",      "C update",      "A routine",     "A scheduled",
      "A lateUpdate", "B lateUpdate",  "C lateUpdate",  "B onDisable",   "B onDestroy",
      "Loaded awake", "Loaded onEnable"};
  EXPECT_EQ(tickLog, expected);
}

TEST_F(FrameTick, ASceneLoadedAtOnceDuringTheInputStepTakesPartFromTheNextTick) {
  Engine engine;
  const std::string file = writeScene(R"({ "objects": [ { "name": "Loaded",
      "components": [ { "type": "TickRecorder" } ] } ] })");
  for (const char* name : {"Old 1", "Old 2", "Old 3"}) SceneObject::create(name).addComponent<TickRecorder>();
  engine.tick(0.02f);
  engine.onInputStep = [&](std::uint64_t frame) {
    // Replaces the scene in the middle of the tick. The old components are gone before the fixed
    // step that is due, and the loaded one must not be drawn into the rest of this tick. Without
    // the frame check the next tick would load the scene again.
    if (frame == 2) engine.loadSceneFileNow(file);
  };
  tickLog.clear();
  engine.tick(0.02f);
  EXPECT_EQ(tickLog, (std::vector<std::string>{"Old 1 onDisable", "Old 1 onDestroy", "Old 2 onDisable", "Old 2 onDestroy",
                                               "Old 3 onDisable", "Old 3 onDestroy", "Loaded awake", "Loaded onEnable"}));
  tickLog.clear();
  engine.tick(0.02f);
  EXPECT_EQ(tickLog, (std::vector<std::string>{"Loaded start", "Loaded update", "Loaded lateUpdate"}));
}

TEST_F(FrameTick, CallsReachComponentsByExecutionOrderThenCreationOrder) {
  Engine engine;
  SceneObject::create("Late").addComponent<LateRecorder>();
  SceneObject::create("Plain 1").addComponent<TickRecorder>();
  SceneObject::create("Early 1").addComponent<EarlyRecorder>();
  SceneObject::create("Plain 2").addComponent<TickRecorder>();
  SceneObject& doomed = SceneObject::create("Early 2");
  doomed.addComponent<EarlyRecorder>();
  SceneObject::create("Early 3").addComponent<EarlyRecorder>();
  const std::vector<std::string> order = {"Early 1", "Early 2", "Early 3", "Plain 1", "Plain 2", "Late"};
  auto calls = [](const std::vector<std::string>& objects, const std::string& call) {
    std::vector<std::string> lines;
    for (const std::string& o : objects) lines.push_back(o + " " + call);
    return lines;
  };
  auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  tickLog.clear();
  engine.tick(0.02f);
  // Every start comes before the first update. A fixed step is due in this tick too, but it runs
  // before the starts, so no fixedUpdate is logged.
  EXPECT_EQ(tickLog, joined({calls(order, "start"), calls(order, "update"), calls(order, "lateUpdate")}));

  // A gap in a group, and a new component in a group that comes before the others.
  engine.destroy(doomed);
  // Carries out the destruction, which leaves a gap between Early 1 and Early 3 for the next tick
  // to pass over.
  engine.tick(0.02f);
  SceneObject::create("Early 4").addComponent<EarlyRecorder>();
  tickLog.clear();
  engine.tick(0.02f);
  const std::vector<std::string> later = {"Early 1", "Early 3", "Early 4", "Plain 1", "Plain 2", "Late"};
  // Those that had started before the tick. Early 4 is missing here because it starts only after
  // the fixed step, but it is in the list for update and lateUpdate.
  const std::vector<std::string> started = {"Early 1", "Early 3", "Plain 1", "Plain 2", "Late"};
  EXPECT_EQ(tickLog, joined({calls(started, "fixedUpdate"), {"Early 4 start"}, calls(later, "update"),
                             calls(later, "lateUpdate")}));
}

TEST_F(FrameTick, AComponentOfANewExecutionOrderCreatedDuringATickWaitsForTheNextOne) {
  Engine engine;
  SceneObject::create("Plain").addComponent<TickRecorder>();
  engine.tick(0.01f);
  engine.onInputStep = [](std::uint64_t frame) {
    // A component made during the input step wakes at once but does not start in that tick, unlike
    // one made between two ticks.
    if (frame == 2) SceneObject::create("Early").addComponent<EarlyRecorder>();
  };
  tickLog.clear();
  engine.tick(0.01f);
  EXPECT_EQ(tickLog, (std::vector<std::string>{"Early awake", "Early onEnable", "Plain fixedUpdate", "Plain update",
                                               "Plain lateUpdate"}));
  tickLog.clear();
  // At 0.01 s a tick only every second tick has a fixed step. The one in frame 2 reached Plain,
  // and this third tick has none.
  engine.tick(0.01f);
  EXPECT_EQ(tickLog, (std::vector<std::string>{"Early start", "Early update", "Plain update", "Early lateUpdate",
                                               "Plain lateUpdate"}));
}

struct FixedStepCase {
  float dt;
  // New steps in each tick, as a cycle. At 0.05 s the time is 0.05 and then 0.10, which makes 2
  // and then 5 whole steps of 0.02 s, so the ticks run 2 and 3. At 1/60 s six ticks make 0.1 s and
  // five steps, and the first tick falls short of one.
  std::vector<int> stepsPerTick;  // repeats
};
// Tests are listed by this, not by the bytes of the case.
void PrintTo(const FixedStepCase& c, std::ostream* out) { *out << "dt " << c.dt; }

class FixedSteps : public testing::TestWithParam<FixedStepCase> {};

TEST_P(FixedSteps, DueStepsOfTwoHundredthsRunEachTick) {
  const FixedStepCase& c = GetParam();
  Engine engine;
  int steps = 0;
  float stepSeen = 0;
  engine.physicsStep = [&](float fixedStep) {
    ++steps;
    stepSeen = fixedStep;
    // Code that runs in a fixed step reads its step length from the same call as code in update,
    // so the value is swapped for the fixed steps and put back afterwards.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f) << "the frame step inside a fixed step is the fixed step";
  };
  for (int tick = 0; tick < 60; ++tick) {
    steps = 0;
    engine.tick(c.dt);
    EXPECT_EQ(steps, c.stepsPerTick[tick % c.stepsPerTick.size()]) << "tick " << tick + 1;
    EXPECT_FLOAT_EQ(Time::deltaTime(), c.dt) << "the frame step is restored after the fixed steps";
  }
  EXPECT_FLOAT_EQ(stepSeen, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(FrameTick, FixedSteps,
                         testing::Values(FixedStepCase{1.0f / 60, {0, 1, 1, 1, 1, 1}},
                                         FixedStepCase{0.05f, {2, 3}},
                                         FixedStepCase{0.02f, {1}},
                                         FixedStepCase{0.01f, {0, 1}}));

TEST_F(FrameTick, FixedUpdateRunsOncePerDueStepForStartedComponents) {
  Engine engine;
  SceneObject::create("A").addComponent<TickRecorder>();
  engine.tick(0.05f);  // two steps are due, but A starts only after them
  EXPECT_EQ(std::count(tickLog.begin(), tickLog.end(), "A fixedUpdate"), 0);
  tickLog.clear();
  engine.tick(0.05f);
  // Time goes from 0.05 s to 0.10 s, which takes the number of whole steps from two to five.
  EXPECT_EQ(std::count(tickLog.begin(), tickLog.end(), "A fixedUpdate"), 3);
  EXPECT_EQ(tickLog.front(), "A fixedUpdate");
}

TEST_F(FrameTick, TimeAdvancesByTheScaledStep) {
  Engine engine;
  Time::setTimeScale(0.5f);
  engine.tick(0.1f);
  engine.tick(0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  // Two ticks of 0.1 s at half scale make 0.1 s of game time. The tolerance allows for 0.1f not
  // being exactly 0.1 as a double.
  EXPECT_NEAR(Time::timeAsDouble(), 0.1, 1e-7);
  EXPECT_EQ(Time::frameCount(), 2u);
}

}  // namespace
