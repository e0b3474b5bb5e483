/*
 * Drives the spawner frame by frame and compares what it raised, cloned, logged or loaded with
 * worked-out expectations. The last test loads JSON scenes into a bare engine; the others each
 * build a SpawnRig, configure its spawner, run to chosen frames and read events, lists or counts.
 * Expected frames follow from 60 ticks a second: a wait of t seconds begun at frame f ends at f +
 * 60t, and a wait of 0 ends at f + 1.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/SceneReader.h"
#include "engine/base/JsonDocument.h"
#include "engine/reflect/TypeInfo.h"
#include "tests/kit/SpawnRig.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::LogLevel;
using engine::SceneObject;
using engine::Vector3;
using Strings = std::vector<std::string>;
using SpawnType = Zuro_Spawn::SpawnType;
using CyclesType = Zuro_Spawn::CyclesType;

// The spawner of the documented example: cycles of 3 s with 4 spawns, a first
// delay of 1 s and a rest of 2 s, enabled on start (frame 1).
void configureExample(Zuro_Spawn& s, SpawnType amount) {
  s.EnableOnStart = true;
  s.AmountSystem = amount;
  // 3 s over 4 spawns gives 0.75 s, or 45 ticks, per slot; the first delay is 60 ticks and the
  // rest 120.
  s.CycleTime = 3;
  s.SpawnRatePerCycle = 4;
  s.FirstCycleDelay = 1;
  s.RestTimeBetweenCycles = 2;
}

Strings repeated(const std::string& event, int times) { return Strings(static_cast<std::size_t>(times), event); }

Strings joined(std::initializer_list<Strings> parts) {
  Strings all;
  for (const Strings& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::string cloneNames(const std::vector<engine::Ref<SceneObject>>& clones) {
  std::string names;
  for (const auto& c : clones) names += (names.empty() ? "" : " ") + (c ? c->name() : std::string("-"));
  return names;
}

// ---------------------------------------------------------------- cycle timing

TEST(SpawnCycles, FollowTheExampleTimingFrameByFrame) {
  struct Case {
    SpawnType amount;
    Strings expected;  // through frame 620 at 60 frame ticks a second
  };
  // Divided: 1 + 60 = 61, then 45 ticks per slot up to 196, where the last spawn also ends the
  // cycle; 196 + 120 = 316 starts the next. Swarm: the end at 61 leads to a start at 181 and, 180
  // ticks later, to spawns at 361. A third swarm would be due at 481 + 180 = 661, past frame 620.
  const Case cases[] = {
      // Spawns at 1, 1.75, 2.5, 3.25 s; the next cycle starts after the rest, at 5.25 s,
      // and waits CycleTime / rate before each of its spawns.
      {SpawnType::DividedByCycleTime,
       {"start@1", "spawn@61", "spawn@106", "spawn@151", "spawn@196", "end@196", "start@316", "spawn@361", "spawn@406",
        "spawn@451", "spawn@496", "end@496", "start@616"}},
      // All four at 1 s in one frame tick; later cycles spawn CycleTime after their start.
      {SpawnType::SingleSwarm,
       joined({{"start@1"}, repeated("spawn@61", 4), {"end@61", "start@181"}, repeated("spawn@361", 4),
               {"end@361", "start@481"}})},
  };
  for (const Case& c : cases) {
    SpawnRig rig;
    configureExample(rig.spawner, c.amount);
    rig.addTemplate("Bull");
    rig.runTo(620);
    EXPECT_EQ(rig.events, c.expected) << static_cast<int>(c.amount);
    EXPECT_EQ(rig.spawner.TotalSpawnedObjects, 8);
    EXPECT_EQ(rig.spawner.CurrentActiveObjects, 8);
    // The current-cycle lists are cleared after the initial wait: at once for the
    // cycle that began at 616, after CycleTime for the swarm that began at 481.
    EXPECT_EQ(rig.spawner.CurrentSpawnObjects.size(), c.amount == SpawnType::SingleSwarm ? 4u : 0u);
  }
}

// With a rest of 0 the end and the following start share a frame. The second swarm waits the full
// CycleTime of 1 s from its start, so it falls at 2 + 60 = 62.
TEST(SpawnCycles, NoRestStartsTheNextCycleInTheFrameOfTheEnd) {
  SpawnRig rig;
  Zuro_Spawn& s = rig.spawner;
  s.EnableOnStart = true;
  s.AmountSystem = SpawnType::SingleSwarm;
  s.CycleTime = 1;
  s.SpawnRatePerCycle = 2;
  rig.runTo(62);
  // A first delay of 0 is still a wait: the first spawns come one frame tick later.
  EXPECT_EQ(rig.events, (Strings{"start@1", "spawn@2", "spawn@2", "end@2", "start@2", "spawn@62", "spawn@62", "end@62",
                                 "start@62"}));
}

TEST(SpawnCycles, EachSpawnClonesItsTemplateAtThePointWithTheAnglesUnderTheParent) {
  SpawnRig rig(3, Vector3(5, 1, -2));
  Zuro_Spawn& s = rig.spawner;
  s.EnableOnStart = true;
  s.AmountSystem = SpawnType::SingleSwarm;
  s.SpawnRatePerCycle = 3;
  s.TargetRotation = Zuro_Spawn::RotationSettings::LookAtInsideShape;
  SceneObject& parent = SceneObject::create("Holder");
  // The parent is off the origin, so a spawn point applied as a local position would end up
  // shifted by (-4, 0, 7) and fail the distance check below.
  parent.transform().setPosition(Vector3(-4, 0, 7));
  s.AsChildTo = &parent;
  rig.addTemplate("Bull");
  // The next cycle has already started in frame 2, but it clears the current-cycle lists only
  // after its first wait, so they still describe this swarm.
  rig.runTo(2);

  ASSERT_EQ(s.CurrentSpawnObjects.size(), 3u);
  ASSERT_EQ(s.CurrentSpawnPoints.size(), 3u);
  ASSERT_EQ(s.CurrentSpawnAngles.size(), 3u);
  EXPECT_EQ(rig.spawnPoints, s.CurrentSpawnPoints);
  for (std::size_t i = 0; i < 3; ++i) {
    SceneObject& clone = *s.CurrentSpawnObjects[i];
    EXPECT_EQ(clone.name(), "Bull(Clone)");
    EXPECT_EQ(clone.parent(), &parent);
    const Vector3 p = clone.transform().position();
    EXPECT_NEAR(Vector3::distance(p, s.CurrentSpawnPoints[i]), 0, 1e-4f);
    // Turned toward the centre: its forward points from the clone to the spawner.
    const Vector3 toCentre = (Vector3(5, 1, -2) - p).normalized();
    EXPECT_NEAR(Vector3::dot(clone.transform().forward(), toCentre), 1, 1e-4f);
    EXPECT_EQ(s.ActiveObjectsInScene[i], s.CurrentSpawnObjects[i]);
  }
}

// ---------------------------------------------------------------- enabling

TEST(SpawnCycles, LimitedCyclesFinishAfterTheLastRestAndReEnablingRunsOneMoreCycle) {
  SpawnRig rig;
  Zuro_Spawn& s = rig.spawner;
  s.EnableOnStart = true;
  s.RepeatSystem = CyclesType::LimittedCycles;
  s.NumberOfCycles = 2;
  s.CycleTime = 1;
  s.SpawnRatePerCycle = 2;
  s.RestTimeBetweenCycles = 1;
  s.UpdateTime = 0.25f;
  s.EnableRateAccelerator = true;
  s.TargetSpawnRate = 2;  // steps that change nothing, so that the accelerator is running
  // Half a second per slot is 30 ticks: spawns at 2 and 32, a rest of 60 until 92, then 122 and
  // 152. The second rest ends at 212, so frame 211 is the last one on which the spawner still
  // counts as enabled.
  rig.runTo(211);
  EXPECT_EQ(rig.takeEvents(),
            (Strings{"start@1", "spawn@2", "spawn@32", "end@32", "start@92", "spawn@122", "spawn@152", "end@152"}));
  EXPECT_TRUE(s.Enable());
  EXPECT_EQ(rig.engine.routines().liveCount(), 2u);  // the main cycle's rest and the accelerator

  rig.runTo(212);  // the rest after the second cycle is over
  EXPECT_FALSE(s.Enable());
  EXPECT_EQ(rig.engine.routines().liveCount(), 0u);
  rig.runTo(400);
  EXPECT_TRUE(rig.takeEvents().empty());

  // NumberOfCycles is already used up, yet switching on grants one cycle: spawns at 430 and 460,
  // then a rest to 520, after which the spawner is off again with no routine left.
  s.EnableState(true);
  rig.runTo(600);
  EXPECT_EQ(rig.takeEvents(), (Strings{"start@400", "spawn@430", "spawn@460", "end@460"}));
  EXPECT_FALSE(s.Enable());
  EXPECT_EQ(rig.engine.routines().liveCount(), 0u);
}

TEST(SpawnCycles, SwitchingOnOrOffTwiceChangesNothing) {
  SpawnRig rig;
  Zuro_Spawn& s = rig.spawner;
  s.CycleTime = 1;
  s.SpawnRatePerCycle = 1;
  rig.runTo(1);
  s.EnableState(false);
  EXPECT_EQ(rig.engine.routines().liveCount(), 0u);
  s.EnableState(true);
  s.EnableState(true);
  EXPECT_EQ(rig.engine.routines().liveCount(), 2u);  // one main cycle, one accelerator
  // No tick has passed since the switch, so OnCycleStart is raised inside EnableState itself, and
  // the second call adds no further start.
  EXPECT_EQ(rig.takeEvents(), Strings{"start@1"});
  s.EnableState(false);
  s.EnableState(false);
  EXPECT_EQ(rig.engine.routines().liveCount(), 0u);
}

TEST(SpawnCycles, ReEnablingContinuesTheInterruptedCycleWithoutTheFirstDelay) {
  SpawnRig rig;
  configureExample(rig.spawner, SpawnType::DividedByCycleTime);
  rig.addTemplate("Bull");
  rig.runTo(110);  // spawns at 61 and 106
  rig.spawner.EnableState(false);
  rig.runTo(300);
  rig.spawner.EnableState(true);
  // The wait of 45 ticks puts the spawn at 345, where the first delay would have given 360. The
  // rest then lasts to 465, so no new start shows up by frame 400.
  rig.runTo(400);
  // The third slot was taken before its wait was cut short, so one slot is left;
  // it waits CycleTime / rate. Then the cycle ends and rests.
  EXPECT_EQ(rig.events, (Strings{"start@1", "spawn@61", "spawn@106", "start@300", "spawn@345", "end@345"}));
  EXPECT_EQ(rig.spawner.TotalSpawnedObjects, 3);
}

TEST(SpawnCycles, ListenersThatSwitchTheSpawnerOffStopItAtOnce) {
  {
    // Off from the cycle's end, with no rest: no successor is started.
    SpawnRig rig;
    Zuro_Spawn& s = rig.spawner;
    s.EnableOnStart = true;
    s.AmountSystem = SpawnType::SingleSwarm;
    s.SpawnRatePerCycle = 1;
    s.CycleTime = 1;
    // The switch comes while the end event is being raised, before the start that would follow in
    // the same frame, so it must be noticed once the listeners return.
    s.OnCycleEnd.addListener([&s] { s.EnableState(false); });
    rig.runTo(200);
    EXPECT_EQ(rig.events, (Strings{"start@1", "spawn@2", "end@2"}));
    EXPECT_EQ(rig.engine.routines().liveCount(), 0u);
  }
  {
    // Off from a spawn of a swarm: the swarm's other spawns do not follow.
    SpawnRig rig;
    Zuro_Spawn& s = rig.spawner;
    s.EnableOnStart = true;
    s.AmountSystem = SpawnType::SingleSwarm;
    s.SpawnRatePerCycle = 4;
    s.OnSpawnCalledEvent.addListener([&s](Vector3) { s.EnableState(false); });
    rig.runTo(200);
    EXPECT_EQ(rig.events, (Strings{"start@1", "spawn@2"}));
    // Off and on again from the cycle start: one main cycle and one accelerator run.
    int starts = 0;
    // Switching on inside the listener raises OnCycleStart again, nested in the first call. The
    // counter lets only the first start switch, otherwise this would recurse without end. The
    // outer run has been replaced by then and must not go on.
    s.OnCycleStart.addListener([&s, &starts] {
      if (++starts == 1) {
        s.EnableState(false);
        s.EnableState(true);
      }
    });
    s.OnSpawnCalledEvent.removeAllListeners();
    s.EnableState(true);
    EXPECT_EQ(rig.engine.routines().liveCount(), 2u);
  }
}

// ---------------------------------------------------------------- rates and limits

TEST(SpawnCycles, AcceleratorStepsTheRateTowardTheTarget) {
  struct Case {
    int rate, target, amount;
    std::vector<int> afterSteps;  // the rate after each of the first three steps
  };
  // First row: 4 + 4 = 8, then 12 is held at the target of 10. Second row: 10 - 4 = 6, then 2 is
  // held at 3. So AddedAmount is a step size in either direction, and the last step is shortened
  // to land on the target.
  const Case cases[] = {
      {4, 10, 4, {8, 10, 10}},
      {10, 3, 4, {6, 3, 3}},
      {5, 5, 1, {5, 5, 5}},
  };
  for (const Case& c : cases) {
    SpawnRig rig;
    Zuro_Spawn& s = rig.spawner;
    s.EnableOnStart = true;
    s.FirstCycleDelay = 1000;  // no spawns meanwhile
    s.EnableRateAccelerator = true;
    s.SpawnRatePerCycle = c.rate;
    s.TargetSpawnRate = c.target;
    s.AddedAmount = c.amount;
    s.UpdateTime = 1;
    std::vector<int> seen;
    // UpdateTime of 1 s puts the steps at 61, 121 and 181. The rate is read one frame earlier as
    // well, which pins each step to its exact frame.
    for (std::uint64_t frame : {61, 121, 181}) {
      rig.runTo(frame - 1);
      EXPECT_EQ(s.SpawnRatePerCycle, seen.empty() ? c.rate : seen.back()) << "before the step of frame " << frame;
      rig.runTo(frame);
      seen.push_back(s.SpawnRatePerCycle);
    }
    EXPECT_EQ(seen, c.afterSteps) << c.rate << " -> " << c.target;
  }
}

TEST(SpawnCycles, AcceleratorFlagTakesEffectAtTheNextStep) {
  SpawnRig rig;
  Zuro_Spawn& s = rig.spawner;
  s.EnableOnStart = true;
  s.FirstCycleDelay = 1000;
  s.TargetSpawnRate = 10;
  s.AddedAmount = 2;
  s.UpdateTime = 1;
  rig.runTo(90);
  EXPECT_EQ(s.SpawnRatePerCycle, 4);  // the step at frame 61 ran with the flag clear
  // The steps keep their rhythm while the flag is clear, so setting it at 90 neither steps at once
  // nor restarts the wait; the next step is still the one at 121, giving 4 + 2 = 6.
  s.EnableRateAccelerator = true;
  rig.runTo(120);
  EXPECT_EQ(s.SpawnRatePerCycle, 4);
  rig.runTo(121);
  EXPECT_EQ(s.SpawnRatePerCycle, 6);
}

// CycleTime 2 over 4 slots is 30 ticks per slot. Slots 1 and 2 spawn at 2 and 32; slots 3 and 4
// are held at 62 and 92, each raising a start. The run begun at 92 finds no slot left, so it ends
// the cycle and starts the next in the same frame, whose first slot is held at 122.
TEST(SpawnCycles, HeldChecksUseSlotsUntilAClonePassesOut) {
  // Two clones at most; slots every 0.5 s. A held check takes a slot and starts a new run.
  const Strings heldUntil150 = {"start@1", "spawn@2", "spawn@32", "start@62", "start@92", "end@92", "start@92",
                                "start@122"};
  struct Case {
    const char* what;
    bool destroy;  // else deactivated, which still counts
    Strings after150;
  };
  // Both changes are made at frame 100. A destroyed clone makes room, so the slot at 152 spawns
  // and the one at 182 is held again; a deactivated clone keeps its place, so both slots are held.
  const Case cases[] = {
      {"destroyed", true, {"spawn@152", "start@182"}},
      {"deactivated", false, {"start@152", "start@182"}},
  };
  for (const Case& c : cases) {
    SpawnRig rig;
    Zuro_Spawn& s = rig.spawner;
    s.EnableOnStart = true;
    s.CycleTime = 2;
    s.SpawnRatePerCycle = 4;
    s.LimitActiveObjectsInScene = true;
    s.MaxNumberInScene = 2;
    rig.addTemplate("Bull");
    rig.runTo(100);
    if (c.destroy)
      rig.engine.destroy(*s.ActiveObjectsInScene.front());
    else
      s.ActiveObjectsInScene.front()->setActive(false);
    rig.runTo(190);
    EXPECT_EQ(rig.events, joined({heldUntil150, c.after150})) << c.what;
    EXPECT_EQ(s.TotalSpawnedObjects, c.destroy ? 3 : 2) << c.what;
    EXPECT_EQ(s.CurrentActiveObjects, 2) << c.what;
  }
}

TEST(SpawnCycles, RateOfZeroWithoutRestRunsOneEmptyCyclePerFrameTick) {
  // Left open by the design: every run would end its cycle and start the next in
  // the same frame tick without end. Empty cycles follow one frame tick apart.
  SpawnRig rig;
  Zuro_Spawn& s = rig.spawner;
  s.EnableOnStart = true;
  s.CycleTime = 1;
  s.SpawnRatePerCycle = 1;
  rig.runTo(2);
  EXPECT_EQ(rig.takeEvents(), (Strings{"start@1", "spawn@2", "end@2", "start@2"}));
  // The slot taken at frame 2 still spawns after its wait; then every run ends its cycle at once.
  s.SpawnRatePerCycle = 0;
  // The run begun at frame 2 already holds its slot and spawns at 62. After that, frame 62 still
  // fits one empty cycle, and each later frame tick gives one start and one end.
  rig.runTo(65);
  EXPECT_EQ(rig.takeEvents(), (Strings{"spawn@62", "end@62", "start@62", "end@62", "start@63", "end@63", "start@64",
                                       "end@64", "start@65", "end@65"}));
  // The rate may rise again: normal cycles resume.
  s.SpawnRatePerCycle = 1;
  rig.runTo(127);
  EXPECT_EQ(rig.takeEvents(), (Strings{"start@66", "spawn@126", "end@126", "start@126"}));

  // With limited cycles the empty cycles count, and the spawner finishes.
  s.SpawnRatePerCycle = -2;
  s.RepeatSystem = CyclesType::LimittedCycles;
  // Cycles ended so far: at 2, twice at 62, at 63, 64, 65 and 126. The slot taken at 126 spawns at
  // 186 and ends the eighth; the empty one in the same frame is the ninth and finishes the
  // spawner. A negative rate ends a cycle just as 0 does.
  s.NumberOfCycles = 9;  // seven cycles so far
  rig.runTo(300);
  EXPECT_EQ(rig.takeEvents(), (Strings{"spawn@186", "end@186", "start@186", "end@186"}));
  EXPECT_FALSE(s.Enable());
}

// ---------------------------------------------------------------- templates

TEST(SpawnCycles, LoopSelectionCyclesThroughTheTemplatesFromIndexOne) {
  struct Case {
    int templates;
    std::string names;
  };
  // The indices run 1, 2, 0, 1 for the swarm and go on with 2, 0 for the extra cycle. With one
  // template every step wraps back to 0.
  const Case cases[] = {
      {3, "T1(Clone) T2(Clone) T0(Clone) T1(Clone) T2(Clone) T0(Clone)"},
      {1, "T0(Clone) T0(Clone) T0(Clone) T0(Clone) T0(Clone) T0(Clone)"},
  };
  for (const Case& c : cases) {
    SpawnRig rig;
    Zuro_Spawn& s = rig.spawner;
    s.EnableOnStart = true;
    s.SelectType = Zuro_Spawn::SelectObjectType::Loop;
    s.AmountSystem = SpawnType::SingleSwarm;
    s.SpawnRatePerCycle = 4;
    for (int i = 0; i < c.templates; ++i) rig.addTemplate("T" + std::to_string(i));
    rig.runTo(2);  // four spawns of the main cycle
    s.CreateCustomCycle(2, 0.1f);  // the extra cycle advances the same sequence
    rig.runTo(20);
    EXPECT_EQ(cloneNames(s.ActiveObjectsInScene), c.names) << c.templates;
  }
}

TEST(SpawnCycles, AnEmptyTemplateListStillRecordsPointsAndRaisesTheSpawnEvent) {
  testing_support::LogCapture log;
  SpawnRig rig;
  Zuro_Spawn& s = rig.spawner;
  s.EnableOnStart = true;
  s.AmountSystem = SpawnType::SingleSwarm;
  s.SpawnRatePerCycle = 3;
  rig.runTo(2);
  EXPECT_EQ(rig.events, (Strings{"start@1", "spawn@2", "spawn@2", "spawn@2", "end@2", "start@2"}));
  EXPECT_EQ(s.CurrentSpawnPoints.size(), 3u);
  EXPECT_EQ(s.CurrentSpawnAngles.size(), 3u);
  EXPECT_TRUE(s.ActiveObjectsInScene.empty());
  EXPECT_EQ(s.TotalSpawnedObjects, 0);
  // The main cycle logs nothing about the empty list, unlike an extra cycle, which warns for each
  // slot.
  EXPECT_TRUE(log.lines().empty());
}

TEST(SpawnCycles, AMissingTemplateEntryIsReportedAndSkipped) {
  testing_support::LogCapture log;
  SpawnRig rig;
  Zuro_Spawn& s = rig.spawner;
  s.EnableOnStart = true;
  s.SelectType = Zuro_Spawn::SelectObjectType::Loop;
  s.AmountSystem = SpawnType::SingleSwarm;
  s.SpawnRatePerCycle = 2;
  rig.addTemplate("T0");
  s.SpawnObjectList.emplace_back(nullptr);
  // Loop begins at index 1, so the first spawn of the swarm meets the empty entry and clones
  // nothing; the second wraps to index 0 and clones T0. Both still raise their spawn event.
  rig.runTo(2);
  EXPECT_EQ(cloneNames(s.ActiveObjectsInScene), "T0(Clone)");
  EXPECT_EQ(rig.events, (Strings{"start@1", "spawn@2", "spawn@2", "end@2", "start@2"}));
  EXPECT_TRUE(log.contains(
      LogLevel::Error, "Zuro_Spawn on \"Spawner\": entry 1 of SpawnObjectList names no object; nothing cloned"));
}

// ---------------------------------------------------------------- extra cycles

TEST(SpawnCustomCycles, SpawnAtTheirDelaysWithoutTouchingTheMainCycleRecords) {
  SpawnRig rig;
  Zuro_Spawn& s = rig.spawner;
  rig.addTemplate("Bull");
  rig.runTo(10);
  ASSERT_FALSE(s.Enable());
  s.CreateCustomCycle(3, 0.5f);  // runs on a disabled spawner too
  s.CreateCustomCycle(0, 0.5f);
  s.CreateCustomCycle(-1, 0.5f);
  std::vector<std::size_t> counts;
  // The call at frame 10 with 30 ticks per slot spawns at 40, 70 and 100. Each is sampled one
  // frame before and on its frame, and frame 200 shows that no fourth follows.
  for (std::uint64_t frame : {39, 40, 69, 70, 99, 100, 200}) {
    rig.runTo(frame);
    counts.push_back(s.ActiveObjectsInScene.size());
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1, 1, 2, 2, 3, 3}));
  EXPECT_TRUE(rig.events.empty());
  EXPECT_TRUE(s.CurrentSpawnObjects.empty());
  EXPECT_TRUE(s.CurrentSpawnPoints.empty());
  // Clones of extra cycles are listed in ActiveObjectsInScene only; the totals, the current-cycle
  // lists and the events belong to the main cycle.
  EXPECT_EQ(s.TotalSpawnedObjects, 0);
  EXPECT_EQ(s.CurrentActiveObjects, 0);
}

TEST(SpawnCustomCycles, AreStoppedBySwitchingOffAndWarnPerSlotWithoutTemplates) {
  testing_support::LogCapture log;
  SpawnRig rig;
  Zuro_Spawn& s = rig.spawner;
  s.FirstCycleDelay = 1000;
  rig.runTo(1);
  s.EnableState(true);
  s.CreateCustomCycle(5, 0.5f);
  // Begun at frame 1, the slots fall at 31 and 61. The third was due at 91, so switching off at 61
  // keeps the warnings at 2 instead of 5.
  rig.runTo(61);  // two slots
  s.EnableState(false);
  rig.runTo(400);
  int warnings = 0;
  for (const engine::LogLine& line : log.lines())
    if (line.level == LogLevel::Warning && line.text == "There are no objects to spawn") ++warnings;
  EXPECT_EQ(warnings, 2);
  EXPECT_EQ(rig.engine.routines().liveCount(), 0u);
}

// ---------------------------------------------------------------- queries

TEST(SpawnQueries, PruneDestroyedClonesAndHandOutTheOwnLists) {
  SpawnRig rig;
  Zuro_Spawn& s = rig.spawner;
  s.EnableOnStart = true;
  s.AmountSystem = SpawnType::SingleSwarm;
  s.SpawnRatePerCycle = 3;
  // Puts the next swarm 6000 ticks away, so nothing clears the current-cycle lists or adds clones
  // during the test.
  s.CycleTime = 100;
  rig.addTemplate("Bull");
  rig.runTo(2);
  ASSERT_EQ(s.ActiveObjectsInScene.size(), 3u);
  SceneObject* first = s.ActiveObjectsInScene[0].get();
  rig.engine.destroy(*s.ActiveObjectsInScene[1]);
  rig.runTo(3);
  EXPECT_EQ(s.ActiveObjectsInScene.size(), 3u);  // entries stay until a prune
  // Equal addresses show that the query returns the spawner's own list. The call also prunes it,
  // from 3 to 2, but leaves CurrentSpawnObjects alone until that list's own query runs.
  EXPECT_EQ(&s.GetAllActiveOjectsInScene(), &s.ActiveObjectsInScene);
  EXPECT_EQ(s.ActiveObjectsInScene.size(), 2u);
  EXPECT_EQ(s.CurrentSpawnObjects.size(), 3u);
  EXPECT_EQ(&s.GetCurrentSpawnedObjects(), &s.CurrentSpawnObjects);
  EXPECT_EQ(s.CurrentSpawnObjects.size(), 2u);
  EXPECT_EQ(s.CurrentSpawnObjects[0].get(), first);
  EXPECT_EQ(&s.GetCurrentSpawnedPoints(), &s.CurrentSpawnPoints);
  EXPECT_EQ(&s.GetCurrentSpawnAngles(), &s.CurrentSpawnAngles);
  EXPECT_EQ(s.CurrentSpawnPoints.size(), 3u);  // points are never pruned
}

TEST(SpawnQueries, LastSpawnedObjectFallsBackWithItsWarnings) {
  // Both texts are compared letter by letter with the log, so their spelling has to stay as the
  // spawner writes it.
  constexpr const char* kLastDestroyed = "Last Spawned object is destroyed, return the one before it";
  constexpr const char* kAllDestroyed = "The spawnd objects list is empty, all spawend objects is destroyed";
  testing_support::LogCapture log;
  SpawnRig rig;
  Zuro_Spawn& s = rig.spawner;
  rig.addTemplate("Bull");

  log.clear();
  EXPECT_EQ(s.GetLastSpawnedObject(), nullptr);
  EXPECT_EQ(log.lines(), (std::vector<engine::LogLine>{{LogLevel::Warning, kAllDestroyed}}));

  s.CreateCustomCycle(3, 0.1f);
  rig.runTo(30);
  ASSERT_EQ(s.ActiveObjectsInScene.size(), 3u);
  SceneObject* second = s.ActiveObjectsInScene[1].get();
  log.clear();
  EXPECT_EQ(s.GetLastSpawnedObject(), s.ActiveObjectsInScene[2].get());
  EXPECT_TRUE(log.lines().empty());

  rig.engine.destroy(*s.ActiveObjectsInScene[2]);
  rig.runTo(31);
  EXPECT_EQ(s.GetLastSpawnedObject(), second);
  EXPECT_EQ(log.lines(), (std::vector<engine::LogLine>{{LogLevel::Warning, kLastDestroyed}}));

  log.clear();
  rig.engine.destroy(*s.ActiveObjectsInScene[0]);
  rig.engine.destroy(*s.ActiveObjectsInScene[1]);
  rig.runTo(32);
  // Now both warnings are due: the newest remaining clone is gone, then no clone is left. The
  // first call of the test gave only the second warning, since nothing had been spawned.
  EXPECT_EQ(s.GetLastSpawnedObject(), nullptr);
  EXPECT_EQ(log.lines(),
            (std::vector<engine::LogLine>{{LogLevel::Warning, kLastDestroyed}, {LogLevel::Warning, kAllDestroyed}}));
}

// ---------------------------------------------------------------- scene files

TEST(SpawnSceneFile, UsesTheGivenNamesAndTheLoaderAppliesTheValidation) {
  struct Case {
    const char* fields;
    Vector3 gridSize;
    float outerScale, randomMaximum;
    int numberOfCycles;
  };
  // Row 1: 0.25 is 2.5 tenths and ties down to 2, -0.3 is raised to 0, and 0 limited cycles become
  // 1. Row 2: 0.04 rounds to 0 and is raised to 0.1; 0.35 as a float lies just below the tie, so
  // it gives 0.3, while 0.75 is an exact tie and goes up. Row 3: OuterScale is raised to
  // InnerScale, the random maximum to the minimum, and NumberOfCycles turns to -1 because the
  // cycles are not limited.
  const Case cases[] = {
      // Tenths with ties to the even digit; x and z at least 0.1, y at least 0.
      {R"("GridSize": [0.25, -0.3, 1.04], "RepeatSystem": "LimittedCycles", "NumberOfCycles": 0)",
       Vector3(0.2f, 0, 1), 16, 0, 1},
      {R"("GridSize": [0.04, 0.35, 0.75], "RepeatSystem": "LimittedCycles", "NumberOfCycles": 3)",
       Vector3(0.1f, 0.3f, 0.8f), 16, 0, 3},
      {R"("InnerScale": 5, "OuterScale": 3, "RandomRange_Minimum": 20, "RandomRange_Maximum": -10,
          "NumberOfCycles": 5)",
       Vector3(1, 0, 1), 5, 20, -1},
  };
  for (const Case& c : cases) {
    engine::Engine engine;
    const std::string text = std::string(R"({ "objects": [ { "name": "Spawner",
        "components": [ { "type": "Zuro_Spawn", )") + c.fields + "} ] } ] }";
    auto loaded = engine::SceneReader::fromJson(engine::parseJsonDocument(text, "spawn.json"), "spawn.json", -1);
    engine::Scene& scene = engine.addScene(std::move(loaded), engine::LoadSceneMode::Single);
    const auto& s = *scene.findByPath("Spawner")->getComponent<Zuro_Spawn>();
    EXPECT_EQ(s.GridSize, c.gridSize) << c.fields;
    EXPECT_EQ(s.OuterScale, c.outerScale) << c.fields;
    EXPECT_EQ(s.RandomRange_Maximum, c.randomMaximum) << c.fields;
    EXPECT_EQ(s.NumberOfCycles, c.numberOfCycles) << c.fields;
  }

  engine::Engine engine;
  // The raw string ends at the first closing bracket followed by a double quote, so that pair must
  // not occur inside the JSON.
  const char* every = R"({
    "templates": { "Bull": { "name": "Bull" } },
    "objects": [
      { "name": "Probe", "components": [ { "type": "Probe" } ] },
      { "name": "Spawner", "components": [ { "type": "Zuro_Spawn",
          "EnableOnStart": true, "SpawnObjectList": [ { "template": "Bull" } ], "SelectType": "Loop",
          "AsChildTo": { "ref": "Probe" }, "SpawnShape": "Square", "IgnoredPositionsLayers": [7, 9],
          "InnerScale": 2, "OuterScale": 6, "Hight": 1.5, "EnableSnap": true, "GridSize": [0.5, 0.5, 0.5],
          "RepeatSystem": "LimittedCycles", "AmountSystem": "SingleSwarm", "SpawnRatePerCycle": 6, "CycleTime": 2.5,
          "RestTimeBetweenCycles": 0.5, "NumberOfCycles": 3, "FirstCycleDelay": 0.25,
          "EnableRateAccelerator": true, "TargetSpawnRate": 9, "AddedAmount": 2, "UpdateTime": 4,
          "TargetRotation": "NoTargetPoint_Random", "RandomRange_Minimum": -45, "RandomRange_Maximum": 45,
          "LimitActiveObjectsInScene": true, "MaxNumberInScene": 12, "CurrentActiveObjects": 0,
          "TotalSpawnedObjects": 0,
          "OnCycleStart": [ { "target": "Probe", "op": "Probe.Event" } ],
          "OnCycleEnd": [ { "target": "Spawner", "op": "Zuro_Spawn.CreateCustomCycle", "args": [2, 0.5] } ],
          "OnSpawnCalledEvent": [ { "target": "Probe", "op": "Probe.Event" } ],
          "EnableDebug": false, "HideEdges": true, "CircleSegments": 30, "SquareInnerSegmentsX4": 3,
          "xSnapPointScale": 0.25, "EdgeColor": [1, 0, 0, 1], "PointColor": [0, 1, 0, 1] } ] }
    ] })";
  auto loaded = engine::SceneReader::fromJson(engine::parseJsonDocument(every, "every.json"), "every.json", -1);
  engine::Scene& scene = engine.addScene(std::move(loaded), engine::LoadSceneMode::Single);
  const auto& s = *scene.findByPath("Spawner")->getComponent<Zuro_Spawn>();
  EXPECT_EQ(s.SpawnObjectList.size(), 1u);
  EXPECT_EQ(s.SelectType, Zuro_Spawn::SelectObjectType::Loop);
  EXPECT_EQ(s.AsChildTo.get(), scene.findByPath("Probe"));
  EXPECT_EQ(s.SpawnShape, Zuro_Spawn::SpawnShapeType::Square);
  EXPECT_TRUE(s.IgnoredPositionsLayers.contains(7) && s.IgnoredPositionsLayers.contains(9));
  EXPECT_EQ(s.AmountSystem, SpawnType::SingleSwarm);
  EXPECT_EQ(s.TargetRotation, Zuro_Spawn::RotationSettings::NoTargetPoint_Random);
  EXPECT_EQ(s.NumberOfCycles, 3);
  // A call read from the file is held as a persistent call, so it can be counted without raising
  // the event.
  EXPECT_EQ(s.OnCycleEnd.persistentCalls().size(), 1u);
  EXPECT_EQ(s.xSnapPointScale, 0.25f);
  EXPECT_EQ(s.PointColor, engine::Color(0, 1, 0, 1));

  // The attributes come from the type's static description, so this part depends on no loaded
  // scene.
  const engine::TypeInfo& type = Zuro_Spawn::staticType();
  EXPECT_EQ(type.findField("RepeatSystem")->attributes.header, "Spawn Cycle Settings");
  EXPECT_EQ(type.findField("OnCycleStart")->attributes.header, "Events Section");
  EXPECT_TRUE(type.findField("TotalSpawnedObjects")->attributes.readOnly);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
