// What the designer's play mode costs the window: its panels open on the real level of 10,000
// objects (the hierarchy with a group of 2,000 unfolded, the inspector on a pick-up, a
// timeline of 10,000 lines), drawn into an ImGui frame without a window, and a hot reload of
// level1 from the moment its changed file is read to the scene back with the player in place.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/platform_setup.h"
#include "front/imgui_text.h"
#include "front/play_mode/play_mode.h"
#include "front/play_mode/play_mode_panels.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/level/content_scenes.h"
#include "real_level.h"

namespace {

namespace fs = std::filesystem;

// An ImGui context with fonts and a screen, as the window makes it, but drawing nowhere.
struct HeadlessImGui {
  HeadlessImGui() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = {1280, 720};
    fonts.emplace();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ~HeadlessImGui() {
    fonts.reset();
    ImGui::DestroyContext();
  }
  std::optional<front::Fonts> fonts;
};

// An engine set up as the window sets it up over `content`, with the play mode on it.
struct EditedRun {
  explicit EditedRun(const fs::path& content, const std::string& scene) {
    app::registerAllClasses(platform::ClassRegistry::instance());
    platform::level::LevelError error;
    auto folder = platform::level::ContentFolder::open(content, &error);
    scenes = std::make_shared<platform::level::ContentScenes>(std::move(*folder),
                                                              platform::ClassRegistry::instance());
    engine.setSceneSource(scenes);
    const app::PlatformSetup setup = app::installPlatform(engine, {1280, 720});
    front::PlayModeOptions o;
    o.content = content.string();
    o.look = setup.screenHooks().look;
    o.panels = true;
    o.say = [this](const std::string& line) {
      if (line.find("play mode: reloaded ") == 0) ++reloads;
    };
    mode.emplace(engine, *scenes, input, std::move(o));
    std::string why;
    loaded = engine.loadSceneNow(scene, &why);
    frame();
  }
  void frame() {
    mode->beforeFrame(clock);
    input.beforeFrame(1.0f / 60);
    engine.runFrame(front::PlayMode::kFrameSeconds);
    input.afterFrame();
    mode->afterFrame(front::chooseCamera(engine), 1280, 720);
    clock += 1.0 / 60;
  }
  platform::Engine engine;
  std::shared_ptr<platform::level::ContentScenes> scenes;
  front::PlayerInput input{engine};
  std::optional<front::PlayMode> mode;
  double clock = 0;
  bool loaded = false;
  int reloads = 0;
};

void BM_PlayModePanelsOnTheRealLevel(benchmark::State& state) {
  HeadlessImGui imgui;
  EditedRun run(bench::realLevelFolder().root(), "real");
  if (!run.loaded) return state.SkipWithError("the real level did not load");
  front::PlayModePanels panels(*run.mode);
  run.mode->select(run.engine.findPath("/Pickups/I7")->ref());
  for (int i = 0; i < 10000; ++i)
    run.mode->timeline().add({static_cast<std::uint64_t>(i), i / 60.0,
                              "log NPC /Walkers/W" + std::to_string(i % 20) + " patrols"});
  std::size_t vertices = 0;
  for (auto _ : state) {
    // The game's frame is not the panels' cost; the hierarchy's listing every half second is.
    state.PauseTiming();
    run.frame();
    state.ResumeTiming();
    ImGui::NewFrame();
    panels.draw(1280, 720);
    ImGui::Render();
    vertices = static_cast<std::size_t>(ImGui::GetDrawData()->TotalVtxCount);
  }
  state.counters["objects"] = static_cast<double>(run.engine.objectCount());
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_PlayModePanelsOnTheRealLevel)->Unit(benchmark::kMicrosecond);

// A copy of the sample campaign's content, whose level1 the benchmark changes on disk.
class CampaignCopy {
 public:
  CampaignCopy()
      : root_(fs::temp_directory_path() /
              ("missions-play-mode-bench-" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    fs::copy(fs::path(MISSIONS_SOURCE_DIR) / "content", root_, fs::copy_options::recursive);
    std::ifstream in(level());
    std::ostringstream text;
    text << in.rdbuf();
    text_ = text.str();
  }
  ~CampaignCopy() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }
  fs::path level() const { return root_ / "scenes" / "level1.json"; }
  // The level as shipped, or with a space after it: a change the watch sees.
  void write(bool changed) const {
    std::ofstream(level(), std::ios::binary) << text_ << (changed ? " " : "");
  }

 private:
  fs::path root_;
  std::string text_;
};

void BM_HotReloadOfLevel1(benchmark::State& state) {
  CampaignCopy content;
  EditedRun run(content.root(), "level1");
  if (!run.loaded) return state.SkipWithError("level1 did not load");
  bool changed = false;
  for (auto _ : state) {
    state.PauseTiming();
    changed = !changed;
    content.write(changed);
    // The watch sees the change, and then sees it held still: the reload is due.
    run.clock += 1;
    run.mode->beforeFrame(run.clock);
    run.clock += 1;
    const int before = run.reloads;
    state.ResumeTiming();
    run.mode->beforeFrame(run.clock);
    state.PauseTiming();
    if (run.reloads != before + 1) {
      state.SkipWithError(("no reload: " + run.mode->message()).c_str());
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HotReloadOfLevel1)->Unit(benchmark::kMillisecond);

}  // namespace
