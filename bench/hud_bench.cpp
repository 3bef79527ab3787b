// What the HUD and the world feedback add to a frame of the NPC kill mission on the CPU,
// mid-fight (rounds in flight, marks on the walls, the guard firing back): the kit's
// PlayerHud reading the player (its prompt ray included), the window laying the HUD out and
// drawing it into Dear ImGui's list, the weapon in hand, the flashes, tracers, marks and
// bodies added to the scene's draw list. Each alone, and all of it as one frame adds it.
// Read the total against the budget of 0.2 ms a frame.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <memory>
#include <sstream>

#include "app/platform_setup.h"
#include "app/scripted_run.h"
#include "front/camera_choice.h"
#include "front/hud_drawing.h"
#include "front/hud_layout.h"
#include "front/imgui_text.h"
#include "front/scene_draw_list.h"
#include "front/weapon_in_hand.h"
#include "front/world_effects.h"
#include "kit/player_hud.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace {

// The kill mission played to 2.2 s of its road: the player has turned to the guard, aims and
// fires; the guard has been firing at him for half a second.
struct Fight {
  std::unique_ptr<app::ScriptedRun> run;
  front::WorldEffects effects;
  std::unique_ptr<front::Fonts> fonts;
  std::unique_ptr<ImDrawList> list;
  front::Camera camera;

  Fight() {
    app::registerAllClasses(platform::ClassRegistry::instance());
    app::RunOptions o;
    o.content = MISSIONS_SOURCE_DIR "/content";
    o.scene = "npc_kill";
    o.script = MISSIONS_SOURCE_DIR "/content/scripts/npc_kill.txt";
    o.frames = 132;
    std::ostringstream out, err;
    run = app::ScriptedRun::open(o, out, err);
    if (!run || !run->start()) return;
    effects.listen(run->engine());
    run->play();
    while (run->beforeFrame()) run->runFrame();
    camera = front::chooseCamera(run->engine());
    // A firefight at its busiest: the pools full of marks, a score of rounds in flight.
    const platform::GameObject* guard = run->engine().findPath("/Guard");
    const platform::ObjectRef shooter = guard ? guard->ref() : platform::ObjectRef{};
    const float t = static_cast<float>(run->engine().time().time);
    for (std::size_t i = 0; i < front::WorldEffects::kMarks; ++i)
      effects.shot(
          {shooter, "Rifle", {6, 1.7f, 12}, {-0.45f, -0.1f, -0.88f}, {0, 1, 0}, true, true}, t - 1);
    for (int i = 0; i < 20; ++i)
      effects.shot(
          {shooter, "Rifle", {6, 1.7f, 12}, {-0.45f, -0.1f, -0.88f}, {0, 1, 0}, true, true},
          t - 0.004f * static_cast<float>(i));
    ImGui::CreateContext();
    fonts = std::make_unique<front::Fonts>();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // One frame begun sets up what the draw lists share (the circles' tessellation).
    io.DisplaySize = {1280, 720};
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
  }
  platform::Engine& engine() { return run->engine(); }
  kit::PlayerHud& hud() { return *kit::findPlayerHud(engine()); }
  float now() { return static_cast<float>(engine().time().time); }
};

Fight& fight() {
  static Fight f;
  return f;
}

const front::ScreenLayout kScreen = front::ScreenLayout::forWindow(1280, 720);

void readHud(Fight& f) { f.hud().lateUpdate(); }

void drawHud(Fight& f) {
  f.list->_ResetForNewFrame();
  f.list->PushClipRectFullScreen();
  f.list->PushTextureID(ImGui::GetIO().Fonts->TexID);
  const front::HudLayout l =
      front::layoutHud(f.hud(), kScreen, f.camera.verticalFov, front::measureWith(*f.fonts));
  front::drawHud(*f.list, *f.fonts, l, kScreen.width, kScreen.height);
  benchmark::DoNotOptimize(f.list->VtxBuffer.Size);
}

void addFeedback(Fight& f, front::DrawList& list) {
  list.inHand.clear();
  const front::WeaponInHand held =
      front::addWeaponInHand(list, f.engine(), f.camera, f.now(), [](const std::string&) {});
  const platform::GameObject* player = front::findPlayer(f.engine());
  f.effects.addTo(list, f.now(), player ? player->ref() : platform::ObjectRef{},
                  held.shown ? std::optional<front::Vec3>(held.muzzle) : std::nullopt);
  benchmark::DoNotOptimize(list.solid.data());
}

void BM_KillMission_HudReadsTheKit(benchmark::State& state) {
  Fight& f = fight();
  for (auto _ : state) readHud(f);
}
BENCHMARK(BM_KillMission_HudReadsTheKit)->Unit(benchmark::kMicrosecond);

void BM_KillMission_HudLaidOutAndDrawn(benchmark::State& state) {
  Fight& f = fight();
  for (auto _ : state) drawHud(f);
}
BENCHMARK(BM_KillMission_HudLaidOutAndDrawn)->Unit(benchmark::kMicrosecond);

void BM_KillMission_FeedbackInTheDrawList(benchmark::State& state) {
  Fight& f = fight();
  const front::DrawList scene =
      front::buildDrawList(f.engine(), {f.camera.position, false, 0, f.now()});
  front::DrawList list = scene;
  std::size_t added = 0;
  for (auto _ : state) {
    // Back to the scene alone, keeping the buffers, as a frame's list is rebuilt.
    list.solid.resize(scene.solid.size());
    list.seeThrough.resize(scene.seeThrough.size());
    addFeedback(f, list);
    added = list.solid.size() + list.seeThrough.size() + list.inHand.size() - scene.solid.size() -
            scene.seeThrough.size();
  }
  state.counters["shapes added"] = static_cast<double>(added);
  state.counters["rounds in flight"] = static_cast<double>(f.effects.liveShots(f.now()));
}
BENCHMARK(BM_KillMission_FeedbackInTheDrawList)->Unit(benchmark::kMicrosecond);

// All of it, as one frame of the window adds it.
void BM_KillMission_HudAndFeedbackPerFrame(benchmark::State& state) {
  Fight& f = fight();
  const front::DrawList scene =
      front::buildDrawList(f.engine(), {f.camera.position, false, 0, f.now()});
  front::DrawList list = scene;
  for (auto _ : state) {
    readHud(f);
    drawHud(f);
    list.solid.resize(scene.solid.size());
    list.seeThrough.resize(scene.seeThrough.size());
    addFeedback(f, list);
  }
}
BENCHMARK(BM_KillMission_HudAndFeedbackPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
