// Timed routines: when waits resume, chaining, stopping, owners going away, failures.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/describe/Describe.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Runs real engines tick by tick and checks in which frame routines resume and what ends them. The
// routines write to this log through note, which adds the current frame count, so comparing the
// whole log checks order and timing together. RoutineHost can start a routine from inside a tick,
// while the other tests hand it one between ticks, where the count is still that of the last
// finished tick. The log outlives each test, so the fixtures clear it in SetUp. Each test has its
// engine before it creates scene objects.
std::vector<std::string> routineLog;

void note(const std::string& text) { routineLog.push_back(text + " @" + std::to_string(Time::frameCount())); }

enum class WaitKind { Seconds, NextFrame };

// Starts a routine from its own update or late update at a chosen frame.
class RoutineHost : public Component {
  ZURO_COMPONENT(RoutineHost)

 public:
  std::uint64_t startFrame = 0;
  bool startInLateUpdate = false;
  std::function<Routine(RoutineHost&)> routine;

  void update() override {
    if (!startInLateUpdate) startIfDue();
  }
  void lateUpdate() override {
    if (startInLateUpdate) startIfDue();
  }

  // The text is taken by value so that the coroutine frame holds its own copy. A reference to the
  // caller's temporary would dangle once the routine has suspended and the starting expression is
  // over.
  Routine waitThenNote(double seconds, std::string text) {
    co_await waitSeconds(seconds);
    note(text);
  }
  Routine repeat(WaitKind kind, int times) {
    for (int i = 0; i < times; ++i) {
      if (kind == WaitKind::Seconds)
        co_await waitSeconds(0);
      else
        co_await nextFrame();
      note("resumed");
    }
  }
  // Ends by starting its successor, which the component then owns.
  Routine first() {
    note("first");
    co_await nextFrame();
    note("first resumed");
    // Starting the successor runs it at once up to its own first wait, so "second" is logged in
    // the same frame as "first resumed", before this routine has returned.
    startRoutine(second());
  }
  Routine second() {
    note("second");
    co_await nextFrame();
    note("second resumed");
    co_await waitSeconds(1);
    note("second done");
  }
  Routine stopsAllThenContinues() {
    co_await nextFrame();
    note("stopping");
    // This also stops the routine that is running now. It is not cut off here: the code up to the
    // next co_await still runs, and only the resumption after that wait is lost.
    stopAllRoutines();
    note("after stop");
    co_await nextFrame();
    note("never");
  }
  Routine stopsAllAtOnce() {
    // Called while startRoutine is still running this first part, before the routine has ever been
    // suspended. The stop has to reach it even so.
    stopAllRoutines();
    note("first part");
    co_await nextFrame();
    note("never");
  }
  Routine ticking(std::string text) {
    for (;;) {
      co_await nextFrame();
      note(text);
    }
  }

 private:
  void startIfDue() {
    // The frame count equals startFrame in one tick only, so the routine starts once. The second
    // test skips hosts without a routine, since calling an empty std::function throws.
    if (Time::frameCount() == startFrame && routine) startRoutine(routine(*this));
  }
};

ZURO_DEFINE_COMPONENT(RoutineHost)
void RoutineHost::describe(TypeBuilder<RoutineHost>&) {}

class Routines : public testing::Test {
 protected:
  void SetUp() override {
    routineLog.clear();
    host = &SceneObject::create("Host").addComponent<RoutineHost>();
  }
  void ticks(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine.tick(dt);
  }

  Engine engine;
  // Not owned. Tests that destroy the host or its object must not use this pointer once the tick
  // that carries out the destruction has run.
  RoutineHost* host = nullptr;
};

struct WaitCase {
  const char* name;
  float dt;
  float timeScale;
  double seconds;
  std::uint64_t startFrame;
  // The start frame plus the number of ticks whose scaled steps add up to the wait, and at least
  // one. At 1/60 s and scale 0.5 a tick adds 1/120 s, so 1 s takes 120 ticks and a start in frame
  // 5 resumes in 125. A wait of 0.001 s begun in frame 7 still needs one whole tick and resumes in
  // 8.
  std::uint64_t resumeFrame;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type.
void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class TimedWait : public testing::TestWithParam<WaitCase> {
 protected:
  void SetUp() override { routineLog.clear(); }
};

TEST_P(TimedWait, ResumesAtTheFirstTickWithEnoughScaledTime) {
  const WaitCase& c = GetParam();
  Engine engine;
  auto& host = SceneObject::create("Host").addComponent<RoutineHost>();
  host.startFrame = c.startFrame;
  const double seconds = c.seconds;
  host.routine = [seconds](RoutineHost& h) { return h.waitThenNote(seconds, "resumed"); };
  Time::setTimeScale(c.timeScale);
  while (routineLog.empty() && Time::frameCount() < 1000) engine.tick(c.dt);
  // The loop above gives up at frame 1000, so a wait that never ends shows up here as an empty log
  // and not as a hanging test.
  EXPECT_EQ(routineLog, (std::vector<std::string>{"resumed @" + std::to_string(c.resumeFrame)}));
}

INSTANTIATE_TEST_SUITE_P(Routines, TimedWait,
                         testing::Values(WaitCase{"OneSecondAtSixtyPerSecond", 1.0f / 60, 1, 1.0, 5, 65},
                                         WaitCase{"HalfSecond", 1.0f / 60, 1, 0.5, 1, 31},
                                         WaitCase{"HalfTimeScaleDoublesTheFrames", 1.0f / 60, 0.5f, 1.0, 5, 125},
                                         WaitCase{"TwentyPerSecond", 0.05f, 1, 1.0, 3, 23},
                                         WaitCase{"LessThanOneFrame", 1.0f / 60, 1, 0.001, 7, 8},
                                         WaitCase{"ZeroSeconds", 1.0f / 60, 1, 0.0, 7, 8}),
                         [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

struct ShortWaitCase {
  const char* name;
  WaitKind kind;
  bool startInLateUpdate;
};
void PrintTo(const ShortWaitCase& c, std::ostream* out) { *out << c.name; }

class ShortWait : public testing::TestWithParam<ShortWaitCase> {
 protected:
  void SetUp() override { routineLog.clear(); }
};

TEST_P(ShortWait, NeverResumesInTheTickInWhichItBegan) {
  Engine engine;
  auto& host = SceneObject::create("Host").addComponent<RoutineHost>();
  host.startFrame = 2;
  host.startInLateUpdate = GetParam().startInLateUpdate;
  const WaitKind kind = GetParam().kind;
  host.routine = [kind](RoutineHost& h) { return h.repeat(kind, 3); };
  // The routine begins in frame 2 and its three waits end in frames 3, 4 and 5. The remaining
  // three ticks would show a resumption too many.
  for (int i = 0; i < 8; ++i) engine.tick(1.0f / 60);
  EXPECT_EQ(routineLog, (std::vector<std::string>{"resumed @3", "resumed @4", "resumed @5"}));
  EXPECT_EQ(engine.routines().liveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Routines, ShortWait,
                         testing::Values(ShortWaitCase{"NextFrameFromUpdate", WaitKind::NextFrame, false},
                                         ShortWaitCase{"NextFrameFromLateUpdate", WaitKind::NextFrame, true},
                                         ShortWaitCase{"ZeroSecondsFromUpdate", WaitKind::Seconds, false},
                                         ShortWaitCase{"ZeroSecondsFromLateUpdate", WaitKind::Seconds, true}),
                         [](const testing::TestParamInfo<ShortWaitCase>& info) { return std::string(info.param.name); });

Routine noteAround(std::string text) {
  note(text + " begins");
  co_await nextFrame();
  note(text + " ends");
}

TEST_F(Routines, RunsAtOnceUpToItsFirstWait) {
  ticks(3);
  host->startRoutine(noteAround("r"));
  EXPECT_EQ(routineLog, (std::vector<std::string>{"r begins @3"}));
  ticks(1);
  EXPECT_EQ(routineLog, (std::vector<std::string>{"r begins @3", "r ends @4"}));
}

// The flag is held by reference through every check, so the caller's variable must outlive the
// routine. The tests change it between ticks to decide when the wait ends.
Routine waitForFlag(const bool& flag) {
  co_await waitUntil([&flag] { return flag; });
  note("flag seen");
}

TEST_F(Routines, WaitUntilIsCheckedFromTheNextTick) {
  bool flag = true;
  ticks(2);
  host->startRoutine(waitForFlag(flag));
  flag = true;
  EXPECT_TRUE(routineLog.empty()) << "already true, still not within the tick it began";
  ticks(1);
  EXPECT_EQ(routineLog, (std::vector<std::string>{"flag seen @3"}));

  routineLog.clear();
  bool later = false;
  host->startRoutine(waitForFlag(later));
  ticks(4);
  EXPECT_TRUE(routineLog.empty());
  // Frame 7 is over here, after four ticks without a resumption, so the condition is first found
  // true in frame 8.
  later = true;
  ticks(1);
  EXPECT_EQ(routineLog, (std::vector<std::string>{"flag seen @8"}));
}

TEST_F(Routines, ARoutineChainsByStartingASuccessorAndEnding) {
  ticks(1);
  host->startRoutine(host->first());
  ticks(3);
  EXPECT_EQ(routineLog, (std::vector<std::string>{"first @1", "first resumed @2", "second @2", "second resumed @3"}));
  EXPECT_EQ(engine.routines().liveCount(), 1u);
  // The 1 s wait began in frame 3 and ends 60 ticks later, in frame 63. The run goes on to frame
  // 64.
  ticks(60);
  EXPECT_EQ(routineLog.back(), "second done @63");
}

TEST_F(Routines, StoppingAllRoutinesStopsChainedSuccessors) {
  ticks(1);
  host->startRoutine(host->first());
  ticks(1);  // the successor is waiting now
  ASSERT_EQ(routineLog.back(), "second @2");
  host->stopAllRoutines();
  EXPECT_EQ(engine.routines().liveCount(), 0u);
  // Long enough for both remaining waits of the successor, one frame and then 1 s, to have ended
  // had it survived.
  ticks(70);
  EXPECT_EQ(routineLog.back(), "second @2");
}

TEST_F(Routines, StopRoutineStopsOnlyThatRoutine) {
  const RoutineHandle a = host->startRoutine(host->ticking("a"));
  host->startRoutine(host->ticking("b"));
  ticks(1);
  host->stopRoutine(a);
  ticks(1);
  EXPECT_EQ(routineLog, (std::vector<std::string>{"a @1", "b @1", "b @2"}));
}

// The other routine was started first and so resumes first, which is why it still logs in frame 1
// before the stop. After that neither of them resumes.
TEST_F(Routines, ARoutineStoppingItsOwnComponentsRoutinesEndsAtItsNextWait) {
  host->startRoutine(host->ticking("other"));
  host->startRoutine(host->stopsAllThenContinues());
  ticks(5);
  EXPECT_EQ(routineLog, (std::vector<std::string>{"other @1", "stopping @1", "after stop @1"}));
  EXPECT_EQ(engine.routines().liveCount(), 0u);

  host->startRoutine(host->ticking("again"));
  ticks(1);
  EXPECT_EQ(routineLog.back(), "again @6") << "routines start again afterwards";
}

TEST_F(Routines, ARoutineStoppingItsComponentsRoutinesBeforeItsFirstWaitEndsThere) {
  host->startRoutine(host->ticking("other"));
  host->startRoutine(host->stopsAllAtOnce());
  ticks(3);
  // Frame 0, because no tick has run yet. The other routine was still in its first wait when it
  // was stopped, so it never logs.
  EXPECT_EQ(routineLog, (std::vector<std::string>{"first part @0"}));
  EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(Routines, RoutinesEndWhenTheOwnerIsDestroyed) {
  host->startRoutine(host->ticking("t"));
  ticks(2);
  engine.destroy(host->sceneObject());
  ticks(1);  // still resumes in this tick: destruction happens at its end
  EXPECT_EQ(engine.routines().liveCount(), 0u);
  ticks(3);
  EXPECT_EQ(routineLog, (std::vector<std::string>{"t @1", "t @2", "t @3"}));
}

TEST_F(Routines, RoutinesEndWhenTheOwningComponentIsDestroyed) {
  host->startRoutine(host->ticking("t"));
  ticks(1);
  engine.destroy(*host);
  ticks(3);
  EXPECT_EQ(routineLog, (std::vector<std::string>{"t @1", "t @2"}));
  EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(Routines, RoutinesEndWhenTheOwnerIsDeactivatedAndStayEnded) {
  host->startRoutine(host->ticking("t"));
  ticks(1);
  host->sceneObject().setActive(false);
  // Deactivation ends the routines within the call, before another tick runs. Destruction, in the
  // tests above, leaves them one more resumption.
  EXPECT_EQ(engine.routines().liveCount(), 0u);
  ticks(1);
  host->sceneObject().setActive(true);
  ticks(2);
  EXPECT_EQ(routineLog, (std::vector<std::string>{"t @1"}));
}

TEST_F(Routines, RoutinesEndWhenAParentIsDeactivated) {
  SceneObject& parent = SceneObject::create("Parent");
  host->transform().setParent(&parent.transform());
  host->startRoutine(host->ticking("t"));
  ticks(1);
  parent.setActive(false);
  ticks(2);
  EXPECT_EQ(routineLog, (std::vector<std::string>{"t @1"}));
  EXPECT_EQ(engine.routines().liveCount(), 0u);
}

Routine failAfter(bool waitFirst) {
  // The co_await makes this function a coroutine even when the branch is not taken. With false the
  // exception is thrown during startRoutine, with true during a later tick, and in neither case
  // may it reach the test.
  if (waitFirst) co_await nextFrame();
  throw std::runtime_error("the routine broke");
}

TEST_F(Routines, AFailingRoutineIsLoggedAndTheOthersGoOn) {
  for (bool waitFirst : {false, true}) {
    SCOPED_TRACE(waitFirst ? "after a wait" : "before its first wait");
    routineLog.clear();
    testing_support::LogCapture log;
    host->startRoutine(host->ticking("healthy"));
    host->startRoutine(failAfter(waitFirst));
    ticks(2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "the routine broke"));
    EXPECT_EQ(routineLog.size(), 2u) << "the healthy routine keeps resuming";
    EXPECT_EQ(engine.routines().liveCount(), 1u);
    // Ends the healthy routine before the next pass. Left running, it would add two more lines and
    // a second live routine there, and both counts above would be wrong.
    host->stopAllRoutines();
  }
}

}  // namespace
