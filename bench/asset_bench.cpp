// Loading a level's models and pictures: everything a sample scene shows (the models its
// ModelRenderers name, the textures its assets list, the default wall and floor surfaces),
// read and decoded from the content folder by a fresh library (cold: the files come from the
// page cache, not the disk), and again from a library that has them (cached). level1 has the
// most models of the sample levels; CampaignMenu the most picture bytes (its slide shows).

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "platform/assets/asset_library.h"
#include "platform/assets/model_renderer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/level/content_scenes.h"

namespace {

struct SceneAssetList {
  std::vector<std::string> models, textures;
};

void collect(const platform::GameObject& o, std::set<std::string>& models) {
  for (const auto* r : o.getComponents<platform::ModelRenderer>())
    if (!r->model.empty()) models.insert(r->model);
  for (const platform::ObjectRef& c : o.children())
    if (const platform::GameObject* child = c.get()) collect(*child, models);
}

SceneAssetList listOf(const std::string& scene) {
  auto& registry = platform::ClassRegistry::instance();
  app::registerAllClasses(registry);
  platform::level::LevelError error;
  auto folder = platform::level::ContentFolder::open(MISSIONS_CONTENT_DIR, &error);
  platform::level::ContentScenes scenes(*folder, registry);
  auto doc = scenes.read(scene, &error);
  platform::EngineConfig config;
  config.registry = &registry;
  platform::Engine engine(std::move(config));
  engine.beginSceneBuild();
  doc->build(engine);
  std::set<std::string> models;
  for (const platform::GameObject* root : engine.roots())
    if (root) collect(*root, models);
  SceneAssetList list;
  list.models.assign(models.begin(), models.end());
  list.textures = doc->assets().textures;
  list.textures.push_back("wall_concrete");
  list.textures.push_back("floor_tiles");
  return list;
}

struct Folder {
  platform::level::ContentFolder folder;
  platform::assets::AssetLibrary::Files files() const {
    return {[this](const std::string& p, std::string& out, std::string* e) {
              return folder.read(folder.root() / p, out, e);
            },
            [this](const std::string& p) {
              std::error_code ec;
              return std::filesystem::is_regular_file(folder.root() / p, ec);
            }};
  }
};

Folder openFolder() {
  platform::level::LevelError error;
  return {*platform::level::ContentFolder::open(MISSIONS_CONTENT_DIR, &error)};
}

void loadAll(platform::assets::AssetLibrary& library, const SceneAssetList& list,
             benchmark::State& state) {
  for (const std::string& m : list.models)
    if (!library.model(m)) state.SkipWithError(("model " + m + " did not load").c_str());
  for (const std::string& t : list.textures)
    if (!library.texture(t)) state.SkipWithError(("texture " + t + " did not load").c_str());
}

void BM_LoadSceneAssetsCold(benchmark::State& state, const char* scene) {
  const SceneAssetList list = listOf(scene);
  const Folder folder = openFolder();
  for (auto _ : state) {
    platform::assets::AssetLibrary library(folder.files());
    loadAll(library, list, state);
    benchmark::DoNotOptimize(library.reads());
  }
  state.counters["files"] = static_cast<double>(list.models.size() + list.textures.size());
}

void BM_LoadSceneAssetsCached(benchmark::State& state, const char* scene) {
  const SceneAssetList list = listOf(scene);
  const Folder folder = openFolder();
  platform::assets::AssetLibrary library(folder.files());
  loadAll(library, list, state);
  for (auto _ : state) loadAll(library, list, state);
}

BENCHMARK_CAPTURE(BM_LoadSceneAssetsCold, level1, "level1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSceneAssetsCached, level1, "level1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadSceneAssetsCold, CampaignMenu, "CampaignMenu")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadSceneAssetsCached, CampaignMenu, "CampaignMenu")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
