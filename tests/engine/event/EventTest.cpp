// Event lists: code listeners, removal, and listeners wired in scene files.
#include "engine/event/Event.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "engine/scene/SceneReader.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Shared by all EventSink instances and by the code listener of one test, so that the order across
// different listeners can be compared. It outlives a single test, which is why the fixture clears
// it.
std::vector<std::string> eventLog;

class EventSource : public Component {
  ZURO_COMPONENT(EventSource)

 public:
  Event<> OnPlain;
  Event<int> OnCount;
  Event<float, bool> OnPair;
  Event<std::string, Vector3, SceneObject*> OnTriple;
};

ZURO_DEFINE_COMPONENT(EventSource)
void EventSource::describe(TypeBuilder<EventSource>& t) {
  t.field("OnPlain", &EventSource::OnPlain)
      .field("OnCount", &EventSource::OnCount)
      .field("OnPair", &EventSource::OnPair)
      .field("OnTriple", &EventSource::OnTriple);
}

class EventSink : public Component {
  ZURO_COMPONENT(EventSink)

 public:
  void Plain() { note("Plain"); }
  void Count(int n) { note("Count " + std::to_string(n)); }
  void Scale(float f) { note("Scale " + formatNumber(f)); }
  void Flag(bool b) { note(std::string("Flag ") + (b ? "true" : "false")); }
  void Pair(float f, bool b) { note("Pair " + formatNumber(f) + (b ? " true" : " false")); }
  void Triple(std::string s, Vector3 v, SceneObject* o) {
    note("Triple " + s + " " + formatValue(Value(v)) + " " + (o ? o->name() : "none"));
  }
  void Named(SceneObject* o) { note("Named " + (o ? o->name() : std::string("none"))); }

 private:
  // The object's name goes first because two objects in the wired scene carry an EventSink; "Sink
  // Plain" and "Inner Plain" would otherwise look the same.
  void note(const std::string& text) { eventLog.push_back(name() + " " + text); }
};

ZURO_DEFINE_COMPONENT(EventSink)
void EventSink::describe(TypeBuilder<EventSink>& t) {
  t.op("Plain", &EventSink::Plain)
      .op("Count", &EventSink::Count)
      .op("Scale", &EventSink::Scale)
      .op("Flag", &EventSink::Flag)
      .op("Pair", &EventSink::Pair)
      .op("Triple", &EventSink::Triple)
      .op("Named", &EventSink::Named);
}

TEST(Events, CodeListenersRunInTheOrderAddedWithZeroToThreeArguments) {
  std::vector<std::string> calls;
  Event<> none;
  Event<int> one;
  Event<float, bool> two;
  Event<std::string, Vector3, int> three;
  none.addListener([&] { calls.push_back("none a"); });
  none.addListener([&] { calls.push_back("none b"); });
  one.addListener([&](int n) { calls.push_back("one " + std::to_string(n)); });
  two.addListener([&](float f, bool b) { calls.push_back("two " + formatNumber(f) + (b ? " true" : " false")); });
  three.addListener([&](std::string s, Vector3 v, int n) {
    calls.push_back("three " + s + " " + formatValue(Value(v)) + " " + std::to_string(n));
  });
  three.addListener([&](std::string, Vector3, int) { calls.push_back("three again"); });

  none.invoke();
  one.invoke(7);
  two.invoke(2.5f, true);
  three.invoke("go", Vector3(1, 2, 3), -4);
  EXPECT_EQ(calls, (std::vector<std::string>{"none a", "none b", "one 7", "two 2.5 true", "three go (1, 2, 3) -4",
                                             "three again"}));
}

TEST(Events, RemovedListenersAreSkippedAndTheOthersKeepTheirOrder) {
  std::vector<int> calls;
  Event<int> e;
  const int first = e.addListener([&](int n) { calls.push_back(n + 1); });
  const int second = e.addListener([&](int n) { calls.push_back(n + 2); });
  e.addListener([&](int n) { calls.push_back(n + 3); });
  e.removeListener(second);
  e.removeListener(second);  // a second removal changes nothing
  e.invoke(10);
  // From the raise with 10, the first listener gives 11 and the third 13; the 12 of the removed
  // one is missing.
  EXPECT_EQ(calls, (std::vector<int>{11, 13}));
  EXPECT_EQ(e.listenerCount(), 2u);
  e.removeListener(first);
  e.removeAllListeners();
  e.invoke(10);
  // Still the two entries of the earlier raise, so raising the emptied event called nobody.
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(e.listenerCount(), 0u);
}

// The listener grows the list it is being called from. The raise in progress must neither run the
// new entries nor lose the running listener's captures.
TEST(Events, AListenerAddedWhileRaisingRunsFromTheNextRaise) {
  std::vector<std::string> calls;
  Event<> e;
  e.addListener([&] {
    calls.push_back("adder");
    if (calls.size() == 1)
      for (int i = 0; i < 20; ++i) e.addListener([&] { calls.push_back("added"); });
  });
  e.invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
  e.invoke();
  // The size check holds in the first raise only, so the 20 listeners are added once. The second
  // raise adds one "adder" and 20 "added" to the entry already there: 1 + 1 + 20 = 22.
  EXPECT_EQ(calls.size(), 22u);
}

// Knows which of its instances are alive, so that a listener can tell whether
// the state it is running with still exists.
struct Sentinel {
  static inline std::set<const Sentinel*> alive;
  Sentinel() { alive.insert(this); }
  // A copy has its own address and must register as well, since storing the listener may copy the
  // closure. Declaring this constructor also leaves the type without a move constructor, so moves
  // come through here too.
  Sentinel(const Sentinel&) { alive.insert(this); }
  ~Sentinel() { alive.erase(this); }
};

TEST(Events, AListenerRemovingItselfWhileRaisedKeepsItsStateUntilItReturns) {
  bool stateKept = false;
  int others = 0;
  Event<> e;
  // Declared ahead of the listener, which captures it by reference: the id is known only once
  // addListener() has returned, and the listener reads it later, during the raise.
  int self = 0;
  self = e.addListener([&, sentinel = Sentinel()] {
    e.removeListener(self);
    // Here sentinel is the copy inside the running closure. If removeListener() had destroyed that
    // closure at once, its address would be gone from the set.
    stateKept = Sentinel::alive.count(&sentinel) == 1;
  });
  e.addListener([&] { ++others; });
  e.invoke();
  EXPECT_TRUE(stateKept);
  EXPECT_EQ(others, 1);
  e.invoke();
  EXPECT_EQ(others, 2);
  EXPECT_EQ(e.listenerCount(), 1u);
  // The event still exists at this point, so the removed closure was really released and not just
  // skipped until the event goes away.
  EXPECT_TRUE(Sentinel::alive.empty());
}

// A listener without "args" gets the arguments of the event; one with "args" gets those constants
// instead, and an empty list means no arguments at all. That is how OnCount, which carries an int,
// can call Flag with true, and why Probe.Event is wired twice. A "target" with a slash names a
// child object.
const char* const kWiredScene = R"({
  "objects": [
    { "name": "Source", "components": [ { "type": "EventSource",
        "OnPlain": [ { "target": "Sink", "op": "EventSink.Plain" }, { "target": "Sink/Inner", "op": "EventSink.Plain" } ],
        "OnCount": [ { "target": "Sink", "op": "EventSink.Count" }, { "target": "Sink", "op": "EventSink.Scale" },
                     { "target": "Sink", "op": "EventSink.Flag", "args": [true] } ],
        "OnPair": [ { "target": "Sink", "op": "EventSink.Pair" }, { "target": "Sink", "op": "Probe.Event" },
                    { "target": "Sink", "op": "Probe.Event", "args": [] } ],
        "OnTriple": [ { "target": "Sink", "op": "EventSink.Triple" },
                      { "target": "Sink", "op": "EventSink.Named", "args": [ { "ref": "Sink/Inner" } ] } ] } ] },
    { "name": "Sink", "components": [ { "type": "EventSink" }, { "type": "Probe", "Label": "wired" } ],
      "children": [ { "name": "Inner", "components": [ { "type": "EventSink" } ] } ] }
  ]
})";

// Members are built in the order declared and destroyed in reverse, so the log capture is in place
// before the engine starts and outlasts it. The source pointer refers into the loaded scene and
// doesn't own the component.
class WiredEvents : public testing::Test {
 protected:
  void SetUp() override {
    eventLog.clear();
    engine.addScene(SceneReader::fromJson(nlohmann::json::parse(kWiredScene), "wired.json", -1), LoadSceneMode::Single);
    source = SceneObject::find("Source")->getComponent<EventSource>();
  }

  testing_support::LogCapture log;
  Engine engine;
  EventSource* source = nullptr;
};

TEST_F(WiredEvents, WiredListenersGetTheEventsArgumentsOrTheirConstants) {
  source->OnPlain.invoke();
  source->OnCount.invoke(3);
  source->OnPair.invoke(0.25f, false);
  source->OnTriple.invoke("hi", Vector3(0, -1, 2.5f), &source->sceneObject());
  // One raise of OnCount with 3 gives three entries: Count takes the int, Scale takes it as a
  // float that prints as "3", and Flag gets its constant. Named reports Inner, its constant, while
  // Triple reports Source, the object passed by the raise.
  EXPECT_EQ(eventLog, (std::vector<std::string>{"Sink Plain", "Inner Plain", "Sink Count 3", "Sink Scale 3",
                                                "Sink Flag true", "Sink Pair 0.25 false", "Sink Triple hi (0, -1, 2.5) Source",
                                                "Sink Named Inner"}));
  // The listener without "args" prints both values of the event, the one with the empty list
  // prints none.
  EXPECT_TRUE(log.contains(LogLevel::Info, "probe Sink wired 0.25 false @0"));
  EXPECT_TRUE(log.contains(LogLevel::Info, "probe Sink wired @0"));
}

TEST_F(WiredEvents, CodeListenersRunAfterTheWiredOnesAndRemovingAllKeepsTheWired) {
  source->OnPlain.addListener([] { eventLog.push_back("code"); });
  source->OnPlain.invoke();
  EXPECT_EQ(eventLog, (std::vector<std::string>{"Sink Plain", "Inner Plain", "code"}));
  // Cleared so that the next comparison holds the entries of the second raise alone.
  eventLog.clear();
  source->OnPlain.removeAllListeners();
  source->OnPlain.invoke();
  EXPECT_EQ(eventLog, (std::vector<std::string>{"Sink Plain", "Inner Plain"}));
}

TEST_F(WiredEvents, ADestroyedTargetIsSkipped) {
  engine.destroy(*SceneObject::find("Inner"));
  // One tick lies between the request to destroy and the raise, so the listeners are checked in a
  // later frame than the one that asked for it.
  engine.tick(1.0f / 60);
  source->OnPlain.invoke();
  source->OnTriple.invoke("x", Vector3(), nullptr);
  // Inner's own listener is dropped without an error. Named still runs because its target Sink is
  // alive, but its constant reference to Inner now arrives as null and prints "none".
  EXPECT_EQ(eventLog, (std::vector<std::string>{"Sink Plain", "Sink Triple x (0, 0, 0) none", "Sink Named none"}));
}

}  // namespace
