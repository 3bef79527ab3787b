// What drawing a frame costs on the CPU: the draw list (colliders, bodies, markers, and every
// model posed from its animator) and the renderer's GL calls (the shadow pass, the sky, the
// shapes, the models skinned on the GPU, the lines), without waiting for the GPU: the frame
// is finished outside the timing. Run under a display (`xvfb-run -a`) or with
// SDL_VIDEODRIVER=offscreen; the GL is whatever the machine gives (llvmpipe here).
//
// The sample levels npc_kill and level1 after a second of play, and 200 skinned humanoids
// running in a field, each on its own animator.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/platform_setup.h"
#include "front/camera_choice.h"
#include "front/gl.h"
#include "front/model_poser.h"
#include "front/scene_draw_list.h"
#include "front/scene_renderer.h"
#include "platform/animation/animator.h"
#include "platform/assets/model_renderer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/level/content_scenes.h"
#include "platform/physics/collider.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct GlContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlContext() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("draw_bench", 0, 0, kWidth, kHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) context = SDL_GL_CreateContext(window);
  }
  ~GlContext() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  bool ok() const { return context != nullptr; }
};

GlContext& gl() {
  static GlContext c;
  return c;
}

std::unique_ptr<platform::Engine> engineOn(const std::string& scene, std::string& error) {
  auto& registry = platform::ClassRegistry::instance();
  app::registerAllClasses(registry);
  platform::level::LevelError levelError;
  auto folder = platform::level::ContentFolder::open(MISSIONS_CONTENT_DIR, &levelError);
  if (!folder) {
    error = levelError.toString();
    return nullptr;
  }
  auto engine = std::make_unique<platform::Engine>();
  engine->setSceneSource(
      std::make_shared<platform::level::ContentScenes>(std::move(*folder), engine->registry()));
  app::installPlatform(*engine, {1280, 720});
  if (!engine->loadSceneNow(scene, &error)) return nullptr;
  return engine;
}

// `withGl` false: the draw list and the posing alone, what the game's own code costs whatever
// the GPU; on llvmpipe the vertex shading (the skinning) runs on the calling thread too.
void drawFrames(benchmark::State& state, platform::Engine& engine, bool withGl = true) {
  if (!withGl) {
    front::ModelPoser poser;
    for (auto _ : state) {
      state.PauseTiming();
      engine.runFrame(1.0 / 60);
      state.ResumeTiming();
      const front::Camera camera = front::chooseCamera(engine, false);
      front::DrawOptions options{camera.position, false, 0};
      options.models = &poser;
      const front::DrawList list = front::buildDrawList(engine, options);
      benchmark::DoNotOptimize(list.models.data());
    }
    return;
  }
  if (!gl().ok()) {
    state.SkipWithError("no GL context (run under xvfb-run, or SDL_VIDEODRIVER=offscreen)");
    return;
  }
  front::SceneRenderer renderer;
  front::ModelPoser poser;
  std::size_t models = 0, shapes = 0;
  for (auto _ : state) {
    // Neither the game's own frame nor the GPU finishing the last one is the drawing's cost.
    state.PauseTiming();
    engine.runFrame(1.0 / 60);
    glFinish();
    state.ResumeTiming();
    const front::Camera camera = front::chooseCamera(engine, false);
    front::DrawOptions options{camera.position, false, 0};
    options.models = &poser;
    const front::DrawList list = front::buildDrawList(engine, options);
    renderer.draw(list, camera, kWidth, kHeight);
    models = list.models.size();
    shapes = list.solid.size();
  }
  state.counters["models"] = static_cast<double>(models);
  state.counters["shapes"] = static_cast<double>(shapes);
}

void BM_DrawSampleLevel(benchmark::State& state, const char* scene) {
  std::string error;
  auto engine = engineOn(scene, error);
  if (!engine) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 60; ++i) engine->runFrame(1.0 / 60);
  drawFrames(state, *engine);
}
BENCHMARK_CAPTURE(BM_DrawSampleLevel, npc_kill, "npc_kill")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawSampleLevel, level1, "level1")->Unit(benchmark::kMillisecond);

// 200 humanoids in a field, each running on its own animator at its own phase.
void BM_DrawSkinnedCrowd(benchmark::State& state, bool withGl) {
  std::string error;
  auto engine = engineOn("walkers", error);
  if (!engine) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    platform::GameObject& o = engine->createObject("Runner");
    o.setPosition(
        {static_cast<float>(i % 20) * 1.5f - 15, 0, static_cast<float>(i / 20) * 1.5f + 4});
    auto* a = o.addComponent<platform::Animator>();
    platform::AnimatorStateDef run;
    run.name = "Run";
    run.clip = "run";
    run.length = 0.6f;
    run.loop = true;
    a->states = {run};
    a->defaultState = "Run";
    a->play("Run", static_cast<float>(i % 7) / 7);
    o.addComponent<platform::ModelRenderer>()->model = "models/humanoid.glb";
  }
  drawFrames(state, *engine, withGl);
}
BENCHMARK_CAPTURE(BM_DrawSkinnedCrowd, draw, true)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawSkinnedCrowd, poseAndList, false)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
