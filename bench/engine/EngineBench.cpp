// Costs of the runtime's hot paths: resuming routines, raising event lists,
// cloning templates and the frame tick itself.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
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
    SceneObject& copy = engine.instantiate(root, Vector3(1, 0, 0), Quaternion::identity());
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

}  // namespace
}  // namespace engine
