// Scheduled calls of reflected operations: invoke, invokeRepeating, cancelInvoke, isInvoking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/describe/Describe.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Schedules operations of a component by name and checks in which frame they run, or that they
// never do. CallTarget registers its methods under the names that invoke, invokeRepeating and
// cancelInvoke are given, and each method that runs writes its name and the frame count to this
// shared log. The fixture clears the log and creates the target, and each tick is 1/60 s, so 0.1 s
// is 6 ticks.
std::vector<std::string> callLog;

void note(const std::string& text) { callLog.push_back(text + " @" + std::to_string(Time::frameCount())); }

class CallTarget : public Component {
  ZURO_COMPONENT(CallTarget)

 public:
  int cancelAfter = 0;  // when set, Ping cancels its own repetition after this many calls

  void Ping() {
    note("Ping");
    // Left at 0 the counter goes to -1 and on down, so these tests never cancel by accident. Set
    // to 2 it reaches 0 in the second call.
    if (--cancelAfter == 0) cancelInvoke("Ping");
  }
  void Pong() { note("Pong"); }
  void Take(int value) { note("Take " + std::to_string(value)); }
  Routine Pulse() {
    note("Pulse begins");
    co_await nextFrame();
    note("Pulse ends");
  }
  std::uint64_t pingFrame = 0;  // schedules Ping with a delay of 1 s in its update of this tick
  void update() override {
    if (Time::frameCount() == pingFrame) invoke("Ping", 1.0f);
  }
};

ZURO_DEFINE_COMPONENT(CallTarget)
void CallTarget::describe(TypeBuilder<CallTarget>& t) {
  // Only the names given here can be scheduled. Take is registered too, but it needs an argument
  // that a scheduled call cannot supply, so it serves as a refused case.
  t.op("Ping", &CallTarget::Ping).op("Pong", &CallTarget::Pong).op("Take", &CallTarget::Take).op("Pulse", &CallTarget::Pulse);
}

class ScheduledCalls : public testing::Test {
 protected:
  void SetUp() override {
    callLog.clear();
    target = &SceneObject::create("Target").addComponent<CallTarget>();
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) engine.tick(1.0f / 60);
  }

  // Declared before the engine, so it is constructed first and destroyed after it.
  testing_support::LogCapture log;
  Engine engine;
  CallTarget* target = nullptr;
};

TEST_F(ScheduledCalls, InvokeRunsOnceWhenTheDelayHasPassed) {
  target->pingFrame = 5;
  ticks(70);
  EXPECT_EQ(callLog, (std::vector<std::string>{"Ping @65"}));
  EXPECT_FALSE(target->isInvoking());
}

TEST_F(ScheduledCalls, AZeroDelayRunsInTheNextTickNotTheCurrentOne) {
  ticks(2);
  target->invoke("Pong", 0);
  // A negative delay counts as no delay: this call runs in the same tick as the one above it.
  target->invoke("Pong", -1);
  EXPECT_TRUE(callLog.empty());
  ticks(1);
  EXPECT_EQ(callLog, (std::vector<std::string>{"Pong @3", "Pong @3"}));
}

TEST_F(ScheduledCalls, InvokeRepeatingRunsAfterTheFirstDelayThenEveryPeriod) {
  target->invokeRepeating("Pong", 0.5f, 0.25f);
  EXPECT_TRUE(target->isInvoking("Pong"));
  // The first call comes after 30 ticks and the next ones 15 ticks apart. Frame 76 lies between
  // the fourth call and the fifth, which would be due in frame 90.
  ticks(76);
  EXPECT_EQ(callLog, (std::vector<std::string>{"Pong @30", "Pong @45", "Pong @60", "Pong @75"}));
  target->cancelInvoke();
  EXPECT_FALSE(target->isInvoking());
  ticks(30);
  EXPECT_EQ(callLog.size(), 4u);
}

TEST_F(ScheduledCalls, ARepeatingCallRunsAtMostOncePerTick) {
  // With a period of 0 the next call is due as soon as one has run. It must wait for the next
  // tick, or the tick would never end.
  target->invokeRepeating("Pong", 0, 0);
  ticks(3);
  EXPECT_EQ(callLog, (std::vector<std::string>{"Pong @1", "Pong @2", "Pong @3"}));
}

TEST_F(ScheduledCalls, DueCallsRunByDueTimeThenInTheOrderScheduled) {
  target->invoke("Pong", 0.03f);
  target->invoke("Ping", 0.02f);
  target->invoke("Pong", 0.02f);
  // Time is about 0.017 s after the first tick and 0.033 s after the second, so all three calls
  // fall due in frame 2. The 0.03 s call was scheduled first but runs last.
  ticks(2);
  EXPECT_EQ(callLog, (std::vector<std::string>{"Ping @2", "Pong @2", "Pong @2"}));
}

TEST_F(ScheduledCalls, CancelInvokeByNameCancelsOnlyThatOperation) {
  target->invoke("Ping", 0.1f);
  target->invokeRepeating("Pong", 0.1f, 0.1f);
  target->cancelInvoke("Pong");
  EXPECT_TRUE(target->isInvoking());
  EXPECT_TRUE(target->isInvoking("Ping"));
  EXPECT_FALSE(target->isInvoking("Pong"));
  ticks(20);
  EXPECT_EQ(callLog, (std::vector<std::string>{"Ping @6"}));
}

TEST_F(ScheduledCalls, ARepeatingCallMayCancelItselfWhileRunning) {
  target->cancelAfter = 2;
  target->invokeRepeating("Ping", 0, 0.1f);
  ticks(30);
  // The period counts from the due time, not from the frame in which the call ran: due at 0 s and
  // then at 0.1 s, which is frame 6 and not 7.
  EXPECT_EQ(callLog, (std::vector<std::string>{"Ping @1", "Ping @6"}));
  EXPECT_FALSE(target->isInvoking());
}

TEST_F(ScheduledCalls, AnOperationReturningARoutineIsStartedAsARoutine) {
  target->invoke("Pulse", 0);
  ticks(2);
  EXPECT_EQ(callLog, (std::vector<std::string>{"Pulse begins @1", "Pulse ends @2"}));
}

TEST_F(ScheduledCalls, CallsOfADestroyedTargetNeverRun) {
  target->invokeRepeating("Pong", 0.1f, 0.1f);
  engine.destroy(*target);
  ticks(20);
  EXPECT_TRUE(callLog.empty());
  EXPECT_EQ(engine.scheduledCalls().count(), 0u);
}

TEST_F(ScheduledCalls, CallsKeepRunningWhileTheTargetIsDisabled) {
  target->invoke("Pong", 0);
  target->setEnabled(false);
  ticks(1);
  EXPECT_EQ(callLog, (std::vector<std::string>{"Pong @1"}));
}

TEST_F(ScheduledCalls, AnOperationThatCannotBeScheduledIsAnErrorLine) {
  for (const char* operation : {"Missing", "Take"}) {
    SCOPED_TRACE(operation);
    log.clear();
    target->invoke(operation, 0);
    // The refusal is logged by invoke itself, before a tick has run, and nothing is left
    // scheduled.
    EXPECT_TRUE(log.contains(LogLevel::Error, std::string("CallTarget.") + operation));
    EXPECT_FALSE(target->isInvoking(operation));
  }
  ticks(2);
  EXPECT_TRUE(callLog.empty());
}

}  // namespace
