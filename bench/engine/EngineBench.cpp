// Costs of the runtime's hot paths: resuming routines, raising event lists,
// cloning templates and the frame tick itself.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/runtime/Engine.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneReader.h"
#include "engine/event/Event.h"
#include "engine/describe/Describe.h"

namespace engine {

class BenchWaiter : public Component {
  ZURO_COMPONENT(BenchWaiter)
 public:
  int resumed = 0;
  Routine waitForever() {
    for (;;) {
      co_await waitSeconds(1);
      ++resumed;
    }
  }
};
ZURO_DEFINE_COMPONENT(BenchWaiter)
void BenchWaiter::describe(TypeBuilder<BenchWaiter>&) {}

class BenchEmpty : public Component {
  ZURO_COMPONENT(BenchEmpty)
 public:
  void update() override {}
};
ZURO_DEFINE_COMPONENT(BenchEmpty)
void BenchEmpty::describe(TypeBuilder<BenchEmpty>&) {}

class BenchFields : public Component {
  ZURO_COMPONENT(BenchFields)
 public:
  float Speed = 1;
  Vector3 Offset;
  Ref<Transform> Target;
  std::vector<float> Steps{1, 2, 3};
  Event<Vector2> OnMove;
};
ZURO_DEFINE_COMPONENT(BenchFields)
void BenchFields::describe(TypeBuilder<BenchFields>& t) {
  t.field("Speed", &BenchFields::Speed)
      .field("Offset", &BenchFields::Offset)
      .field("Target", &BenchFields::Target)
      .field("Steps", &BenchFields::Steps)
      .field("OnMove", &BenchFields::OnMove);
}

namespace {

constexpr float kDt = 1.0f / 60.0f;

// 100 000 routines (and 10 000, whose frames stay in the cache) all due in every
// frame tick (dt 1 s, each waits 1 s again);
// the figure is per resumed routine, the rest of the tick being negligible.
void BM_ResumeWaitingRoutines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  BenchWaiter& waiter = SceneObject::create("Waiter").addComponent<BenchWaiter>();
  for (int i = 0; i < count; ++i) waiter.startRoutine(waiter.waitForever());
  for (auto _ : state) engine.tick(1.0f);
  if (waiter.resumed < count) state.SkipWithError("routines did not resume");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(100000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The baseline for a routine resume: calling a std::function.
void BM_CallStdFunctions(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  int calls = 0;
  std::vector<std::function<void()>> functions(static_cast<std::size_t>(count), [&calls] { ++calls; });
  for (auto _ : state) {
    for (auto& f : functions) f();
    benchmark::DoNotOptimize(calls);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CallStdFunctions)->Arg(100000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RaiseEventTenListeners(benchmark::State& state) {
  Event<Vector2> event;
  float sum = 0;
  for (int i = 0; i < 10; ++i) event.addListener([&sum](Vector2 v) { sum += v.x; });
  for (auto _ : state) {
    event.invoke(Vector2(1, 2));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10);  // per listener
}
BENCHMARK(BM_RaiseEventTenListeners);

// A wired listener goes through reflection: boxed arguments and a type-erased call.
void BM_RaiseEventTenWiredListeners(benchmark::State& state) {
  Engine engine;
  SceneObject& target = SceneObject::create("Target");
  target.addComponent<BenchFields>();
  Event<> event;
  // An operation without parameters, called through its reflected entry.
  static int hits = 0;
  OpInfo counting;
  counting.name = "Count";
  counting.call = [](Component&, std::span<const Value>) { ++hits; };
  const OpInfo* op = &counting;
  for (int i = 0; i < 10; ++i) {
    EventBase::PersistentCall call;
    call.target = Ref<Component>(target.getComponent<BenchFields>());
    call.op = op;
    event.addPersistentCall(std::move(call));
  }
  for (auto _ : state) {
    event.invoke();
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_RaiseEventTenWiredListeners);

// A template of 20 objects with 40 components (two per object), references inside the tree.
void BM_CloneTemplate(benchmark::State& state) {
  Log::setConsole(nullptr);
  Engine engine;
  SceneObject& root = SceneObject::create("Template");
  std::vector<SceneObject*> objects{&root};
  for (int i = 1; i < 20; ++i) objects.push_back(&SceneObject::create("Part", &objects[(i - 1) / 2]->transform()));
  for (SceneObject* o : objects) {
    BenchFields& f = o->addComponent<BenchFields>();
    f.Target = Ref<Transform>(&root.transform());
    o->addComponent<BenchEmpty>();
  }
  root.setActive(false);  // a template is not updated
  for (auto _ : state) {
    SceneObject& copy = *engine.instantiate(root, Vector3(1, 0, 0), Quaternion::identity());
    benchmark::DoNotOptimize(&copy);
    state.PauseTiming();
    engine.destroy(copy);
    engine.tick(kDt);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CloneTemplate)->Unit(benchmark::kMicrosecond);

void BM_FrameTickEmptyComponents(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < count; ++i) SceneObject::create("Empty").addComponent<BenchEmpty>();
  engine.tick(kDt);  // start calls
  for (auto _ : state) engine.tick(kDt);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameTickEmptyComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A scene of about `objects` objects built through templates: "Cell" (10 objects with a component
// each, referring to the cell's root), "Row" (10 instances of Cell under a root) and as many
// instances of Row as fit; read and brought live. The time and the memory the loaded scene holds
// grow in proportion to the objects (up to the load limit of 100 000).
std::string sceneThroughTemplates(std::size_t objects, std::size_t& built) {
  std::string cell = R"("Cell": { "name": "Cell", "components": [ { "type": "BenchFields", "Target": { "ref": "Cell" } } ],
                         "children": [ )";
  for (int i = 0; i < 9; ++i)
    cell += std::string(i ? ", " : "") + R"({ "name": "Part", "components": [ { "type": "BenchFields", "Target": { "ref": "Cell" } } ] })";
  cell += " ] }";
  std::string row = R"("Row": { "name": "Row", "children": [ )";
  for (int i = 0; i < 10; ++i) row += std::string(i ? ", " : "") + R"({ "instance": "Cell", "position": [1, 0, 0] })";
  row += " ] }";
  const std::size_t rows = (objects - 111) / 101;
  std::string placed;
  for (std::size_t i = 0; i < rows; ++i) placed += std::string(i ? ", " : "") + R"({ "instance": "Row" })";
  built = 111 + rows * 101;
  return "{ \"templates\": { " + cell + ", " + row + " }, \"objects\": [ " + placed + " ] }";
}

// Bytes the allocator has handed out and not had back.
double allocatedBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

void BM_LoadSceneThroughTemplates(benchmark::State& state) {
  Log::setConsole(nullptr);
  std::size_t built = 0;
  const nlohmann::json document =
      parseJsonDocument(sceneThroughTemplates(static_cast<std::size_t>(state.range(0)), built), "bench.json");
  Engine engine;
  double heldBytes = 0;
  for (auto _ : state) {
    const double before = allocatedBytes();
    engine.addScene(SceneReader::fromJson(document, "bench.json", -1), LoadSceneMode::Single);
    state.PauseTiming();
    heldBytes = std::max(heldBytes, allocatedBytes() - before);
    engine.addScene(std::make_unique<Scene>("Empty", -1, ""), LoadSceneMode::Single);  // unloads it
    engine.tick(kDt);
    state.ResumeTiming();
  }
  state.SetComplexityN(static_cast<std::int64_t>(built));
  state.counters["objects"] = static_cast<double>(built);
  state.counters["MiB held"] = heldBytes / (1 << 20);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(built));
}
BENCHMARK(BM_LoadSceneThroughTemplates)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The clone limits' accounting, per clone: the live-object count (kept as objects come and go)
// and the size of the original's tree (20 objects here). Compare BM_FrameTickEmptyComponents/10000.
void BM_CloneLimitAccounting(benchmark::State& state) {
  Engine engine;
  SceneObject& root = SceneObject::create("Template");
  std::vector<SceneObject*> objects{&root};
  for (int i = 1; i < 20; ++i) objects.push_back(&SceneObject::create("Part", &objects[(i - 1) / 2]->transform()));
  for (int i = 0; i < 10000; ++i) SceneObject::create("Empty").addComponent<BenchEmpty>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.liveObjectCount());
    benchmark::DoNotOptimize(root.treeSize());
  }
}
BENCHMARK(BM_CloneLimitAccounting)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace engine
