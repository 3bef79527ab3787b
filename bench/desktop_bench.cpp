// What the window's 3D view costs on the CPU each frame: walking the scene into its draw
// list (the shapes of every collider, the bodies and the markers), by the size of the scene.

#include <benchmark/benchmark.h>

#include <cmath>

#include "front/scene_draw_list.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace {

using namespace platform;

// `n` static boxes on a grid, one in ten a pick-up zone, one in fifty an agent.
void buildScene(Engine& e, int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    GameObject& o = e.createObject("Box");
    o.setPosition({static_cast<float>(i % side) * 3, 0.5f, static_cast<float>(i / side) * 3});
    auto* box = o.addComponent<BoxCollider>();
    if (i % 10 == 0) {
      o.setTag("Ammo");
      box->isTrigger = true;
      box->size = {2, 2, 2};
    }
    if (i % 50 == 0) o.addComponent<NavMeshAgent>();
  }
}

void BM_DrawListOfScene(benchmark::State& state) {
  Engine e;
  buildScene(e, static_cast<int>(state.range(0)));
  std::size_t shapes = 0;
  for (auto _ : state) {
    const front::DrawList list = front::buildDrawList(e, {{0, 50, 0}, false, 0});
    shapes = list.solid.size();
    benchmark::DoNotOptimize(list.solid.data());
  }
  state.counters["shapes"] = static_cast<double>(shapes);
}
BENCHMARK(BM_DrawListOfScene)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
