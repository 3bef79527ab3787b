// `missions-window`: the game in a desktop window. The engine is set up exactly as for a
// headless run; the window drives its frames on real time at a steady 60 a second, draws the
// scene from its main camera with OpenGL and a depth buffer, the game's GUI, the
// phone-style controls and the services' screens with Dear ImGui, and feeds keyboard, mouse
// and touch to the touch-input layer. With `--edit`, a designer's play mode (F2) runs on top
// (front/play_mode): the shell only hands it the flag, the keys and the frame.

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/platform_setup.h"
#include "desktop/desktop_input.h"
#include "desktop/pushed_events.h"
#include "desktop/sdl_window.h"
#include "front/camera_choice.h"
#include "front/frame_timing.h"
#include "front/free_camera.h"
#include "front/gui_renderer.h"
#include "front/overlays.h"
#include "front/play_mode/play_mode.h"
#include "front/play_mode/play_mode_panels.h"
#include "front/scene_draw_list.h"
#include "front/scene_renderer.h"
#include "kit/input_names.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_scenes.h"
#include "platform/prefs/preference_store.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"

namespace {

struct Options {
  std::string content = "content";
  std::string scene;
  std::string prefs;
  std::string size = "1280x720";
  std::int64_t frames = 0;  // 0: until the window closes or the game quits
  std::string screenshot;
  std::vector<std::string> clicks, keys, texts;
  bool edit = false;
  std::string timeline, record;
  bool debug = false;
  bool stats = false;
  bool thirdPerson = false;
};

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  auto& registry = platform::ClassRegistry::instance();
  app::registerAllClasses(registry);

  Options o;
  CLI::App cli{"missions-window: play a content folder in a desktop window"};
  cli.add_option("--content", o.content, "Content folder")->capture_default_str();
  cli.add_option("--scene", o.scene, "First scene (default: the first of the build list)");
  cli.add_option("--prefs", o.prefs, "Preference file (default: the user's data folder)");
  cli.add_option("--size", o.size, "Window size in pixels, WxH")->capture_default_str();
  auto* framesOpt = cli.add_option("--frames", o.frames, "Stop after this many frames")
                        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1} << 40));
  cli.add_option("--screenshot", o.screenshot, "Write the last frame to this PNG file")
      ->needs(framesOpt);
  cli.add_option("--click", o.clicks,
                 "FRAME:X,Y: a left click at window coordinates before that frame (repeatable)");
  cli.add_option("--key", o.keys,
                 "FRAME:KEY[:FRAMES]: a key (SDL's name: Return, F2, S, Left Ctrl) held from that "
                 "frame for FRAMES frames, 1 unless given (repeatable)");
  cli.add_option("--text", o.texts, "FRAME:TEXT: text typed before that frame (repeatable)");
  auto* editOpt = cli.add_flag("--edit", o.edit,
                               "The designer's play mode: panels on F2, hot reload, F5 restarts");
  cli.add_option("--timeline", o.timeline, "With --edit: write the run's timeline to this file")
      ->needs(editOpt);
  cli.add_option("--record", o.record,
                 "With --edit: write the run's input as a script to this file at the end")
      ->needs(editOpt);
  cli.add_flag("--debug", o.debug, "Start with the debug shapes on (F4 toggles them)");
  cli.add_flag("--stats", o.stats,
               "Start with the frame costs shown (F3 toggles them), and print them at the end");
  cli.add_flag("--third-person", o.thirdPerson,
               "Start behind the player (\"Camera\" switches) while no camera controller is there");
  CLI11_PARSE(cli, argc, argv);

  int width = 0, height = 0;
  if (!app::parseScreenSize(o.size, width, height)) {
    std::cerr << "missions-window: --size expects WIDTHxHEIGHT (like 1280x720), found \"" << o.size
              << "\"\n";
    return 2;
  }
  desktop::PushedEvents pushed;
  for (const std::string& text : o.clicks) {
    if (!pushed.addClick(text)) {
      std::cerr << "missions-window: --click expects FRAME:X,Y (like 30:640,500), found \"" << text
                << "\"\n";
      return 2;
    }
  }
  for (const std::string& text : o.keys) {
    if (!pushed.addKey(text)) {
      std::cerr << "missions-window: --key expects FRAME:KEY[:FRAMES] (like 30:Return), found \""
                << text << "\"\n";
      return 2;
    }
  }
  for (const std::string& text : o.texts) {
    if (!pushed.addText(text)) {
      std::cerr << "missions-window: --text expects FRAME:TEXT, found \"" << text << "\"\n";
      return 2;
    }
  }

  platform::level::LevelError levelError;
  auto folder = platform::level::ContentFolder::open(o.content, &levelError);
  if (!folder) {
    std::cerr << "missions-window: " << levelError.toString() << '\n';
    return 2;
  }
  const std::string scene =
      o.scene.empty() && !folder->buildList().empty() ? folder->buildList().front() : o.scene;
  const std::filesystem::path textures = folder->root() / "textures";

  platform::EngineConfig config;
  const std::string prefsFile =
      o.prefs.empty() ? platform::defaultPreferencePath().string() : o.prefs;
  config.prefs = app::openPreferenceFile(prefsFile, std::cerr);
  if (!config.prefs) return 2;
  platform::Engine engine(std::move(config));
  engine.log().addListener([](const platform::LogLine& line) {
    std::cerr << "[" << line.frame << " " << line.time << "s] " << line.text << '\n';
  });
  auto scenes =
      std::make_shared<platform::level::ContentScenes>(std::move(*folder), engine.registry());
  engine.setSceneSource(scenes);
  // The game lays its GUI out on the same screen as headless runs; the window stretches it.
  // Pages open in the system browser once the link check has passed them.
  const app::PlatformSetup setup =
      app::installPlatform(engine, {1280, 720}, "", {}, [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) std::cerr << "missions-window: open " << url << '\n';
      });
  platform::GuiSystem& gui = platform::guiSystem(engine);
  gui.debugDraw().setEnabled(o.debug);

  desktop::Window window;
  if (!window.open(width, height, "missions — " + scene)) return 1;
  const front::Fonts fonts;
  front::GuiRenderer guiRenderer(textures, fonts);
  std::optional<front::SceneRenderer> sceneRenderer;
  try {
    sceneRenderer.emplace();
  } catch (const std::exception& e) {
    std::cerr << "missions-window: " << e.what() << '\n';
    return 1;
  }
  desktop::DesktopInput input(engine);
  std::optional<front::PlayMode> playMode;
  std::optional<front::PlayModePanels> panels;
  if (o.edit) {
    front::PlayModeOptions edit;
    edit.content = o.content;
    edit.timelineFile = o.timeline;
    edit.recordFile = o.record;
    edit.look = setup.screenHooks().look;
    edit.say = [](const std::string& line) { std::cerr << line << '\n'; };
    playMode.emplace(engine, scenes, input, std::move(edit));
    panels.emplace(*playMode);
  }

  front::FrameStats stats;
  front::FramePacer pacer(window.vsync());
  const Clock::time_point started = Clock::now();
  engine.observer().phaseBegan = [&](platform::FramePhase p) {
    stats.engineMark(p, secondsSince(started));
  };

  std::string error;
  if (!engine.loadSceneNow(scene, &error)) {
    std::cerr << "missions-window: " << error << '\n';
    return 2;
  }

  // A scene nobody plays by input is looked at from a camera the person moves freely.
  std::optional<front::Camera> freeCamera;
  std::string freeCameraScene;
  bool thirdPerson = o.thirdPerson, showStats = o.stats, showHelp = false, captured = false;
  double lastStart = -1;
  std::int64_t frame = 0;
  bool shot = false;
  for (;;) {
    const double start = secondsSince(started);
    const double measured = lastStart < 0 ? front::FramePacer::kPeriod : start - lastStart;
    lastStart = start;
    ++frame;

    int winW = 0, winH = 0, drawW = 0, drawH = 0;
    window.size(winW, winH);
    window.drawableSize(drawW, drawH);
    const auto w = static_cast<float>(winW), h = static_cast<float>(winH);
    const front::WindowView view{
        w, h,
        front::GuiScale(static_cast<float>(gui.immediate().screenWidth()),
                        static_cast<float>(gui.immediate().screenHeight()), w, h)};
    pushed.push(window.sdl(), frame);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      ImGui_ImplSDL2_ProcessEvent(&event);
      input.handle(event, view);
    }
    if (input.quit()) break;
    if (input.toggled(front::WindowKey::DebugShapes))
      gui.debugDraw().setEnabled(!gui.debugDraw().enabled());
    if (input.toggled(front::WindowKey::Stats)) showStats = !showStats;
    if (input.toggled(front::WindowKey::Help)) showHelp = !showHelp;

    // The play mode runs the game on the fixed clock, so that its recording replays exactly.
    if (playMode) playMode->beforeFrame(start);
    input.beforeFrame(static_cast<float>(measured));
    engine.runFrame(playMode ? front::PlayMode::kFrameSeconds : pacer.gameSeconds(measured));
    input.afterFrame();

    // The kit's player has moved itself on the frame's input; a scene without one is looked
    // round from the window's own camera, which the same axes fly.
    double mark = secondsSince(started);
    front::Camera camera = front::chooseCamera(engine, thirdPerson);
    if (front::findMovablePlayer(engine)) {
      if (camera.fromPlayer && engine.input().buttonDown(kit::kCameraButton)) {
        thirdPerson = !thirdPerson;
        camera = front::chooseCamera(engine, thirdPerson);
      }
    } else if (!camera.controlled) {
      if (!freeCamera || freeCameraScene != engine.sceneName()) {
        freeCamera = camera;
        freeCamera->source = "free (" + camera.source + ")";
        freeCameraScene = engine.sceneName();
      }
      front::fly(*freeCamera, engine.input(), static_cast<float>(std::min(measured, 1.0 / 3.0)));
      camera = *freeCamera;
    }
    if (const bool capture = input.wantsCapture(); capture != captured) {
      SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
      captured = capture;
    }
    if (playMode) playMode->afterFrame(camera, w, h);
    double now = secondsSince(started);
    stats.add(front::Stage::Camera, now - mark);
    mark = now;

    front::DrawList drawList = front::buildDrawList(
        engine, {camera.position, gui.debugDraw().enabled(), static_cast<float>(start)});
    if (playMode) front::addDebugShapes(drawList, playMode->selectionShapes());
    sceneRenderer->draw(drawList, camera, drawW, drawH);
    now = secondsSince(started);
    stats.add(front::Stage::DrawScene, now - mark);
    mark = now;

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    guiRenderer.draw(*ImGui::GetBackgroundDrawList(), engine, gui, w, h, input.mouseX(),
                     input.mouseY(), input.leftHeld());
    const front::OverlayFrame overlay{
        ImGui::GetForegroundDrawList(), &fonts, w, h, input.mouseX(), input.mouseY(), start};
    const bool panelsShown = playMode && playMode->panelsShown();
    if (input.playing() && !panelsShown) front::drawTouchControls(overlay, input);
    auto* ads = platform::findAds(engine);
    auto* consent = platform::findConsentDialog(engine);
    if (auto ad = ads ? ads->onScreen() : std::nullopt) {
      front::drawAd(overlay, *ad, input.pressedOverlay());
    } else if (auto dialog = consent ? consent->dialog() : std::nullopt) {
      front::drawConsentDialog(overlay, *dialog, input.pressedOverlay());
    }
    if (showHelp) front::drawHelp(overlay);
    if (showStats)
      front::drawFrameCosts(overlay, stats,
                            {drawList.solid.size() + drawList.seeThrough.size(),
                             drawList.meshes.size(), drawList.lines.size()},
                            pacer.swapWaits());
    std::ostringstream status;
    status << engine.sceneName() << "  ·  camera " << camera.source << "  ·  ";
    if (input.playing())
      status << (captured ? "Escape frees the mouse  ·  " : "click the view to play  ·  ");
    status << "F1 help";
    if (playMode) status << "  ·  F2 play mode";
    if (!panelsShown) front::drawStatus(overlay, status.str());
    if (panels) panels->draw(w, h);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    now = secondsSince(started);
    stats.add(front::Stage::DrawGui, now - mark);
    mark = now;

    const bool done = (o.frames && frame >= o.frames) || engine.application().quitRequested();
    if (done && !o.screenshot.empty()) {
      if (!window.screenshot(o.screenshot)) {
        std::cerr << "missions-window: could not write " << o.screenshot << '\n';
        return 1;
      }
      shot = true;
    }
    SDL_GL_SwapWindow(window.sdl());
    now = secondsSince(started);
    const double sleep = pacer.sleepAfterSwap(now, now - mark);
    if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    stats.add(front::Stage::Present, secondsSince(started) - mark);
    stats.endFrame(measured);
    if (done) break;
  }
  if (playMode) playMode->finish();
  if (o.stats) {
    // What the F3 panel showed last, for a run without anyone watching.
    std::ostringstream line;
    line.setf(std::ios::fixed);
    line.precision(3);
    line << "missions-window: last " << stats.frames() << " frames: " << stats.averageFrameMs()
         << " ms a frame (worst " << stats.worstFrameMs() << ")";
    for (std::size_t i = 0; i < front::kStageCount; ++i) {
      const auto stage = static_cast<front::Stage>(i);
      line << ", " << front::stageName(stage) << " " << stats.averageMs(stage);
    }
    std::cerr << line.str() << '\n';
  }
  if (!o.screenshot.empty() && !shot) {
    std::cerr << "missions-window: the window closed before the screenshot\n";
    return 1;
  }
  return 0;
}
