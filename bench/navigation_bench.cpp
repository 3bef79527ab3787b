// Navigation costs on a level the size of a mission map: a 50 x 50 m floor with 100 crates
// and walls. Mesh build cold and from the cache, path queries, and crowd updates.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_geometry_shapes.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_cache.h"

namespace {

using namespace platform;
using namespace platform::nav;

constexpr float kHalfSize = 25.0f;

// A fixed linear congruential sequence, so the level is the same on every machine.
class Sequence {
 public:
  float next(float lo, float hi) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const float unit = static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
    return lo + (hi - lo) * unit;
  }

 private:
  std::uint64_t state_ = 20240611;
};

NavGeometry level() {
  NavGeometry geometry;
  appendFloor(geometry, -kHalfSize, -kHalfSize, kHalfSize, kHalfSize, 0.0f);
  Sequence seq;
  for (int i = 0; i < 100; ++i) {
    const Vec3 half{seq.next(0.3f, 2.0f), seq.next(0.3f, 1.5f), seq.next(0.3f, 2.0f)};
    const Vec3 center{seq.next(-22, 22), half.y, seq.next(-22, 22)};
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
BENCHMARK(BM_MeshCacheHitDisk)->Unit(benchmark::kMicrosecond);

void BM_FindPathAcrossLevel(benchmark::State& state) {
  const auto mesh = benchMesh();
  std::size_t corners = 0;
  for (auto _ : state) {
    const auto path = mesh->findPath({-23, 0, -23}, {23, 0, 23});
    corners = path.size();
    benchmark::DoNotOptimize(corners);
  }
  state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_FindPathAcrossLevel)->Unit(benchmark::kMicrosecond);

// 50 agents walking to far points of the level; whoever arrives gets the next point, so the
// crowd keeps moving however many iterations the benchmark runs.
void BM_CrowdUpdate(benchmark::State& state) {
  const int agentCount = static_cast<int>(state.range(0));
  NavCrowd crowd(benchMesh(), agentCount);
  Sequence seq;
  std::vector<Vec3> targets;
  for (int i = 0; i < 256; ++i) targets.push_back({seq.next(-23, 23), 0, seq.next(-23, 23)});
  std::vector<AgentId> ids;
  std::size_t nextTarget = 0;
  for (int i = 0; i < agentCount; ++i) {
    const AgentId id = crowd.add({seq.next(-23, 23), 0, seq.next(-23, 23)}, AgentParams{});
    ids.push_back(id);
  }
  std::int64_t retargets = 0;
  int frame = 0;
  for (auto _ : state) {
    // Checked every quarter second, as a game's AI would, not every frame.
    if (frame++ % 15 == 0) {
      for (AgentId id : ids) {
        if (crowd.hasPath(id) || crowd.pathPending(id)) continue;
        for (int attempt = 0; attempt < 4; ++attempt) {
          if (crowd.setDestination(id, targets[nextTarget++ % targets.size()])) break;
        }
        ++retargets;
      }
    }
    crowd.update(1.0f / 60.0f);
  }
  state.counters["agents"] = agentCount;
  state.counters["retargets"] = static_cast<double>(retargets);
}
BENCHMARK(BM_CrowdUpdate)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
