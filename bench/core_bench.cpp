// Costs of the frame loop's fixed work: update dispatch, routine waits and tag lookups.
// The benchmarks come in pairs so that the ratio can be read off one run.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/coroutine.h"
#include "platform/core/engine.h"
#include "platform/core/routine_scheduler.h"
#include "platform/gui/gui_system.h"

namespace {

std::atomic<std::uint64_t> gAllocations{0};

}  // namespace

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace platform;

class Ticker : public Component {
 public:
  std::uint64_t ticks = 0;
  void update() override { ++ticks; }
  static void describe(ClassBuilder<Ticker>&) {}
};

// A class with no per-frame hook, as colliders, UI controls and audio sources are.
class Idle : public Component {
 public:
  static void describe(ClassBuilder<Idle>&) {}
};

void BM_UpdateDispatch10kComponents(benchmark::State& state) {
  Engine e;
  for (int i = 0; i < 10000; ++i) e.createObject("T").addComponent<Ticker>();
  e.runFrame(1.0 / 60);
  for (auto _ : state) e.runFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpdateDispatch10kComponents);

const ClassRegistry& tickerRegistry() {
  static const ClassRegistry r = [] {
    ClassRegistry reg;
    reg.add<Ticker>("Ticker");
    reg.add<Idle>("Idle");
    return reg;
  }();
  return r;
}

// A whole frame of an engine with the GUI installed, 10,000 components of which one in a
// hundred has an update, against the floor: calling those hundred directly.
void BM_UpdateDispatch100Of10kComponents(benchmark::State& state) {
  EngineConfig config;
  config.registry = &tickerRegistry();
  Engine e(std::move(config));
  installGui(e);
  for (int i = 0; i < 10000; ++i) {
    GameObject& o = e.createObject("T");
    if (i % 100 == 50)
      o.addComponent<Ticker>();
    else
      o.addComponent<Idle>();
  }
  e.runFrame(1.0 / 60);
  for (auto _ : state) e.runFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_UpdateDispatch100Of10kComponents);

void BM_Update100Direct(benchmark::State& state) {
  std::vector<std::unique_ptr<Ticker>> owned;
  std::vector<Component*> list;
  for (int i = 0; i < 100; ++i) {
    owned.push_back(std::make_unique<Ticker>());
    list.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (Component* c : list) c->update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Update100Direct);

class Waiter : public Component {
 public:
  Routine loop() {
    for (;;) co_await nextFrame();
  }
};

void BM_RoutinesOneFrameWait10k(benchmark::State& state) {
  RoutineScheduler s;
  Engine e;
  auto* w = e.createObject("W").addComponent<Waiter>();
  std::uint64_t frame = 1;
  s.setNow(frame, 0);
  for (int i = 0; i < 10000; ++i) s.start(1, w->loop());
  std::uint64_t before = gAllocations.load();
  for (auto _ : state) {
    ++frame;
    s.setNow(frame, static_cast<double>(frame) / 60);
    s.resumeDue();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RoutinesOneFrameWait10k);

// The floor: bare coroutines that suspend every frame, resumed from a plain list.
struct RawTask {
  struct promise_type {
    RawTask get_return_object() {
      return RawTask{platform::coro::coroutine_handle<promise_type>::from_promise(*this)};
    }
    platform::coro::suspend_always initial_suspend() noexcept { return {}; }
    platform::coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::abort(); }
  };
  platform::coro::coroutine_handle<promise_type> h;
};

RawTask rawLoop() {
  for (;;) co_await platform::coro::suspend_always{};
}

void BM_RawCoroutinesOneFrameWait10k(benchmark::State& state) {
  std::vector<platform::coro::coroutine_handle<RawTask::promise_type>> tasks;
  for (int i = 0; i < 10000; ++i) tasks.push_back(rawLoop().h);
  for (auto h : tasks) h.resume();
  for (auto _ : state)
    for (auto h : tasks) h.resume();
  for (auto h : tasks) h.destroy();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RawCoroutinesOneFrameWait10k);

// 100 routines due every frame, alone or beside 10,000 asleep on a long wait: a frame should
// cost what is due.
class Sleeper : public Component {
 public:
  Routine loop(float wait) {
    for (;;) co_await seconds(wait);
  }
};

void routinesDue(benchmark::State& state, int asleep) {
  RoutineScheduler s;
  Engine e;
  auto* w = e.createObject("W").addComponent<Sleeper>();
  std::uint64_t frame = 1;
  s.setNow(frame, 0);
  for (int i = 0; i < asleep; ++i) s.start(1, w->loop(1e6f));
  for (int i = 0; i < 100; ++i) s.start(2, w->loop(0));
  for (auto _ : state) {
    ++frame;
    s.setNow(frame, static_cast<double>(frame) / 60);
    s.resumeDue();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
void BM_Routines100DueAlone(benchmark::State& state) { routinesDue(state, 0); }
void BM_Routines100DueBeside10kAsleep(benchmark::State& state) { routinesDue(state, 10000); }
BENCHMARK(BM_Routines100DueAlone);
BENCHMARK(BM_Routines100DueBeside10kAsleep);

// 100 tagged objects, with few or many untagged ones beside them: lookups must not care. The
// tag is longer than a short-string buffer, so a lookup that built a key would allocate.
constexpr std::string_view kLongTag = "EnemyReinforcements";

void findByTag(benchmark::State& state, int untagged) {
  Engine e;
  for (int i = 0; i < untagged; ++i) e.createObject("Prop");
  for (int i = 0; i < 100; ++i) e.createObject("Enemy").setTag(std::string(kLongTag));
  const std::uint64_t before = gAllocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(e.findWithTag(kLongTag));
    benchmark::DoNotOptimize(e.countActiveWithTag(kLongTag));
  }
  state.counters["allocs_per_lookup_pair"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
void BM_FindByTag100Among1k(benchmark::State& state) { findByTag(state, 1000); }
void BM_FindByTag100Among100k(benchmark::State& state) { findByTag(state, 100000); }
BENCHMARK(BM_FindByTag100Among1k);
BENCHMARK(BM_FindByTag100Among100k);

}  // namespace
