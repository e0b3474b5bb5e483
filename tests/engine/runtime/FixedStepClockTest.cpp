// The fixed-step clock cannot hang a frame tick: excess game time is dropped with one warning,
// a tick runs a bounded number of steps, and whole steps are counted so that the clock stays
// exact over any run length.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

class FixedStepClock : public testing::Test {
 protected:
  void SetUp() override {
    Log::clearCapture();
    Log::startCapture();
    engine.physicsStep = [this](float) { ++steps; };
  }
  void TearDown() override { Log::stopCapture(); }

  int stepsOfTick(float step) {
    steps = 0;
    engine.tick(step);
    return steps;
  }
  int warnings() const {
    int count = 0;
    for (const LogLine& line : Log::captured()) count += line.level == LogLevel::Warning;
    return count;
  }

  Engine engine;
  int steps = 0;
};

TEST_F(FixedStepClock, AHugeFrameStepRunsOneCatchUpOfStepsAndWarnsOnce) {
  // --dt 1e20 once hung here: 0.02 added to 1e20 is 1e20.
  EXPECT_EQ(stepsOfTick(1e20f), 16);
  EXPECT_EQ(stepsOfTick(1e20f), 16);
  EXPECT_EQ(warnings(), 1);
  EXPECT_TRUE(Log::capturedContains(LogLevel::Warning, "fell 1e+20 s behind the game time; the excess beyond 0.333333 s is dropped"));
  // At 2e20 s an ordinary step no longer moves the game time: the tick still ends.
  EXPECT_LE(stepsOfTick(0.02f), 16);
}

TEST_F(FixedStepClock, AFrameStepAboveTheCatchUpDropsTheExcessAndKeepsTheStepsWhole) {
  EXPECT_EQ(stepsOfTick(1.0f), 16);
  EXPECT_EQ(warnings(), 1);
  // The clock goes on from where the drop left it: its last step was at 1 - 1/3 + 16 x 0.02 s.
  EXPECT_EQ(stepsOfTick(0.02f), 1);
  EXPECT_EQ(stepsOfTick(0.05f), 3);
  EXPECT_EQ(stepsOfTick(0.05f), 2);
}

TEST_F(FixedStepClock, ALongRunNearTwoToTheFortyEighthSecondsEndsEveryTick) {
  // There one step of 0.02 s is below half the resolution of the game time's double.
  TimeState& time = engine.time();
  time.time = std::ldexp(1.0, 48);
  time.fixedStart = time.fixedTime = time.time - 0.25;
  time.fixedSteps = 0;
  int total = 0;
  for (int tick = 0; tick < 10; ++tick) {
    const int ran = stepsOfTick(1.0f / 60);
    EXPECT_LE(ran, 16);
    total += ran;
  }
  EXPECT_GE(total, 12) << "the quarter second that was due is caught up";
}

TEST_F(FixedStepClock, CountsWholeStepsSoThatNoneIsLostOverAMillionTicks) {
  const float step = 1.0f / 60;
  long total = 0;
  for (int tick = 0; tick < 1000000; ++tick) total += stepsOfTick(step);
  const double fixedStep = engine.time().fixedDeltaTime;
  EXPECT_EQ(static_cast<std::uint64_t>(total), engine.time().fixedSteps);
  EXPECT_EQ(total, static_cast<long>(std::floor((engine.time().time + 1e-9) / fixedStep)));
  EXPECT_DOUBLE_EQ(engine.time().fixedTime, static_cast<double>(total) * fixedStep);
  EXPECT_EQ(warnings(), 0);
}

}  // namespace
