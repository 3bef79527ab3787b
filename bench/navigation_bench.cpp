// Navigation costs on a level the size of a large mission map: a 100 x 100 m floor with 200
// crates and walls. Mesh build cold and from the cache, path queries (also over a mesh with
// 100 links), crowd updates of 25, 100 and 200 agents (alone and through the engine's frame),
// and the frame in which every agent is sent somewhere new.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_geometry_shapes.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_cache.h"
#include "platform/navigation/navigation.h"

namespace {

using namespace platform;
using namespace platform::nav;

constexpr float kHalfSize = 50.0f;
constexpr float kInner = 47.0f;  // where agents and targets are picked
constexpr float kDt = 1.0f / 60.0f;

// A fixed linear congruential sequence, so the level is the same on every machine.
class Sequence {
 public:
  float next(float lo, float hi) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const float unit = static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
    return lo + (hi - lo) * unit;
  }
  Vec3 point() { return {next(-kInner, kInner), 0, next(-kInner, kInner)}; }

 private:
  std::uint64_t state_ = 20240611;
};

NavGeometry level() {
  NavGeometry geometry;
  appendFloor(geometry, -kHalfSize, -kHalfSize, kHalfSize, kHalfSize, 0.0f);
  Sequence seq;
  for (int i = 0; i < 200; ++i) {
    const Vec3 half{seq.next(0.3f, 2.0f), seq.next(0.3f, 1.5f), seq.next(0.3f, 2.0f)};
    const Vec3 center{seq.next(-45, 45), half.y, seq.next(-45, 45)};
    appendBox(geometry, center, half, Quat::euler(0, seq.next(0, 90), 0));
  }
  return geometry;
}

const NavGeometry& benchLevel() {
  static const NavGeometry geometry = level();
  return geometry;
}

std::shared_ptr<const NavMesh> benchMesh() {
  static const std::shared_ptr<const NavMesh> mesh = [] {
    std::string error;
    auto built = NavMesh::build(benchLevel(), NavBuildSettings{}, &error);
    if (!built) throw std::runtime_error(error);
    return built;
  }();
  return mesh;
}

void BM_MeshBuildCold(benchmark::State& state) {
  for (auto _ : state) {
    NavMeshCache cache;
    auto mesh = cache.getOrBuild(benchLevel(), NavBuildSettings{}, nullptr);
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = static_cast<double>(benchMesh()->polygonCount());
  state.counters["tiles"] = static_cast<double>(benchMesh()->tileCount());
}
BENCHMARK(BM_MeshBuildCold)->Unit(benchmark::kMillisecond);

// A reload of the same level in the same run: hashing the input is all that is left.
void BM_MeshCacheHitMemory(benchmark::State& state) {
  NavMeshCache cache;
  cache.getOrBuild(benchLevel(), NavBuildSettings{}, nullptr);
  for (auto _ : state) {
    auto mesh = cache.getOrBuild(benchLevel(), NavBuildSettings{}, nullptr);
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["builds"] = static_cast<double>(cache.builds());
}
BENCHMARK(BM_MeshCacheHitMemory)->Unit(benchmark::kMicrosecond);

// The first load of a level in a new run, with the mesh file from an earlier run.
void BM_MeshCacheHitDisk(benchmark::State& state) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / "navigation_bench_cache";
  std::error_code ec;
  std::filesystem::remove_all(directory, ec);
  NavMeshCache(directory).getOrBuild(benchLevel(), NavBuildSettings{}, nullptr);
  std::size_t builds = 0;
  for (auto _ : state) {
    NavMeshCache cache(directory);
    auto mesh = cache.getOrBuild(benchLevel(), NavBuildSettings{}, nullptr);
    benchmark::DoNotOptimize(mesh);
    builds += cache.builds();
  }
  state.counters["builds"] = static_cast<double>(builds);
  std::filesystem::remove_all(directory, ec);
}
BENCHMARK(BM_MeshCacheHitDisk)->Unit(benchmark::kMillisecond);

void BM_FindPathAcrossLevel(benchmark::State& state) {
  const auto mesh = benchMesh();
  std::size_t corners = 0;
  for (auto _ : state) {
    const auto path = mesh->findPath({-46, 0, -46}, {46, 0, 46});
    corners = path.size();
    benchmark::DoNotOptimize(corners);
  }
  state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_FindPathAcrossLevel)->Unit(benchmark::kMicrosecond);

// The same path on the same level with 100 links placed about it (3 m jumps between floor
// points, both ways), against the mesh without them: Arg 0 no links, Arg 1 the 100. The
// walker's jump (0.5 m up, 3.5 m across, no drops) finds next to none of its own among the
// crates (two, from one crate top to the next), so that the links are the hundred. Read the
// ratio of the two.
std::shared_ptr<const NavMesh> meshWithLinks(int count) {
  NavBuildSettings settings;
  settings.jump = {0.5f, 3.5f, 0.0f, 20.0f};
  NavGeometry geometry = benchLevel();
  Sequence seq;
  while (static_cast<int>(geometry.links.size()) < count) {
    const Vec3 from = seq.point();
    const float angle = seq.next(0, 2 * kPi);
    const Vec3 to = from + Vec3{std::sin(angle), 0, std::cos(angle)} * 3.0f;
    if (!benchMesh()->onMesh(from) || !benchMesh()->onMesh(to)) continue;
    geometry.links.push_back({from, to, true, NavLinkKind::Jump});
  }
  std::string error;
  auto mesh = NavMesh::build(geometry, settings, &error);
  if (!mesh) throw std::runtime_error(error);
  return mesh;
}

void BM_FindPathAcrossLevelWithLinks(benchmark::State& state) {
  static const std::shared_ptr<const NavMesh> without = meshWithLinks(0);
  static const std::shared_ptr<const NavMesh> with = meshWithLinks(100);
  const auto& mesh = state.range(0) == 0 ? without : with;
  std::size_t crossed = 0;
  for (auto _ : state) {
    const auto path = mesh->planPath({-46, 0, -46}, {46, 0, 46}, mesh->searchExtents());
    crossed = path.links.size();
    benchmark::DoNotOptimize(crossed);
  }
  state.counters["links"] = static_cast<double>(mesh->links().size());
  state.counters["crossed"] = static_cast<double>(crossed);
}
BENCHMARK(BM_FindPathAcrossLevelWithLinks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Gives the agent the next target that is on the mesh and reachable.
bool sendSomewhere(NavCrowd& crowd, AgentId id, Sequence& seq) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (crowd.setDestination(id, seq.point())) return true;
  }
  return false;
}

std::vector<AgentId> spawn(NavCrowd& crowd, int count, Sequence& seq) {
  std::vector<AgentId> ids;
  while (static_cast<int>(ids.size()) < count) {
    const AgentId id = crowd.add(seq.point(), AgentParams{});
    if (!crowd.onMesh(id)) {
      crowd.remove(id);
      continue;
    }
    ids.push_back(id);
  }
  return ids;
}

// Every agent walking to a far point; whoever arrives gets the next one, so the whole crowd
// keeps moving however many frames the benchmark runs. A warm-up gets them all under way.
void BM_CrowdUpdate(benchmark::State& state) {
  const int agentCount = static_cast<int>(state.range(0));
  NavCrowd crowd(benchMesh(), agentCount);
  Sequence seq;
  const std::vector<AgentId> ids = spawn(crowd, agentCount, seq);
  for (AgentId id : ids) sendSomewhere(crowd, id, seq);
  for (int i = 0; i < 120; ++i) crowd.update(kDt);
  std::int64_t retargets = 0;
  int frame = 0;
  for (auto _ : state) {
    // Checked every quarter second, as a game's AI would, not every frame.
    if (frame++ % 15 == 0) {
      for (AgentId id : ids) {
        if (crowd.hasPath(id) || crowd.pathPending(id)) continue;
        sendSomewhere(crowd, id, seq);
        ++retargets;
      }
    }
    crowd.update(kDt);
  }
  state.counters["agents"] = agentCount;
  state.counters["retargets"] = static_cast<double>(retargets);
}
BENCHMARK(BM_CrowdUpdate)->Arg(25)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The worst frame: every agent gets a new destination (each one a reachability search) and
// the crowd then steps once.
void BM_CrowdAllRetargetInOneFrame(benchmark::State& state) {
  const int agentCount = static_cast<int>(state.range(0));
  NavCrowd crowd(benchMesh(), agentCount);
  Sequence seq;
  const std::vector<AgentId> ids = spawn(crowd, agentCount, seq);
  for (AgentId id : ids) sendSomewhere(crowd, id, seq);
  for (int i = 0; i < 60; ++i) crowd.update(kDt);
  for (auto _ : state) {
    for (AgentId id : ids) sendSomewhere(crowd, id, seq);
    crowd.update(kDt);
  }
  state.counters["agents"] = agentCount;
}
BENCHMARK(BM_CrowdAllRetargetInOneFrame)
    ->Arg(25)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// The same moving crowd driven by the engine: NavMeshAgent components on scene objects, one
// runFrame per iteration (the object writes and turning included).
void BM_EngineFrameWithAgents(benchmark::State& state) {
  const int agentCount = static_cast<int>(state.range(0));
  registerNavigationClasses(ClassRegistry::instance());
  Engine engine;
  NavigationSystem& navigation = installNavigation(engine, "");
  navigation.setGeometryProvider([](Engine&, std::uint32_t) { return benchLevel(); });
  navigation.rebuild();
  Sequence seq;
  std::vector<NavMeshAgent*> agents;
  while (static_cast<int>(agents.size()) < agentCount) {
    GameObject& o = engine.createObject("npc" + std::to_string(agents.size()));
    o.setPosition(seq.point());
    auto* agent = o.addComponent<NavMeshAgent>();
    if (!agent->isOnNavMesh()) {
      engine.destroy(o);
      engine.runFrame(kDt);
      continue;
    }
    agents.push_back(agent);
  }
  const auto retarget = [&](NavMeshAgent& agent) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      if (agent.setDestination(seq.point())) return;
    }
  };
  for (NavMeshAgent* a : agents) retarget(*a);
  for (int i = 0; i < 120; ++i) engine.runFrame(kDt);
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 15 == 0) {
      for (NavMeshAgent* a : agents) {
        if (!a->hasPath() && !a->pathPending()) retarget(*a);
      }
    }
    engine.runFrame(kDt);
  }
  state.counters["agents"] = agentCount;
}
BENCHMARK(BM_EngineFrameWithAgents)->Arg(25)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
