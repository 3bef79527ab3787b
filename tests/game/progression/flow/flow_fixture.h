#pragma once
// A run with physics, animation, audio and the GUI, a registry of its own holding the
// level-flow classes, scripted input, and scenes built by lambdas. Build index 0 is the
// level under test ("start"); "next", "MenuLevel" and "level0" are where the flow leads.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/progression/flow/register_level_flow.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/ui.h"

namespace flow_testing {

inline constexpr double kFrame = 1.0 / 60.0;

class Scenes : public platform::SceneSource {
 public:
  using Builder = std::function<void(platform::Engine&)>;
  const std::vector<std::string>& buildList() const override { return list_; }
  bool build(platform::Engine& e, const std::string& name, std::string*) override {
    if (name == "start" && start) start(e);
    ++loads[name];
    return true;
  }
  Builder start;
  std::map<std::string, int> loads;

 private:
  std::vector<std::string> list_{"start", "next", "MenuLevel", "level0"};
};

class FlowTest : public ::testing::Test {
 protected:
  FlowTest() {
    platform::registerPhysicsClasses(registry);
    platform::registerAnimationClasses(registry);
    platform::registerAudioClasses(registry);
    platform::registerUiClasses(registry);
    game::registerLevelFlowClasses(registry);
    restart();
  }

  // A fresh install: a new engine with an empty store and fresh class-wide values.
  void restart() {
    engine.reset();
    scenes = std::make_shared<Scenes>();
    platform::EngineConfig config;
    config.registry = &registry;
    engine = std::make_unique<platform::Engine>(std::move(config));
    input = std::make_shared<platform::ScriptedInput>();
    engine->input().setSource(input);
    engine->setSceneSource(scenes);
    platform::installPhysics(*engine);
    platform::installAnimation(*engine);
    platform::installAudio(*engine);
    platform::installGui(*engine, 1280, 720);
  }

  // Loads "start", built by `build`.
  void load(Scenes::Builder build) {
    scenes->start = std::move(build);
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("start", &error)) << error;
  }

  void frame() { engine->runFrame(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs frames until `done` holds (at most `limit`); returns how many ran.
  int framesUntil(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      frame();
      if (done()) return i;
    }
    return -1;
  }
  const std::string& scene() const { return engine->sceneName(); }
  std::uint64_t frameCount() const { return engine->time().frameCount; }

  // ---- scene parts, also for helpers outside the fixture ----
 public:
  static platform::GameObject& player(platform::Engine& e, platform::Vec3 at,
                                      std::string tag = "Player") {
    platform::GameObject& p = e.createObject("Player");
    p.setTag(std::move(tag));
    p.setPosition(at);
    p.addComponent<platform::CharacterController>();
    return p;
  }
  // A 2 m trigger box at the origin.
  static platform::GameObject& volume(platform::Engine& e, std::string name) {
    platform::GameObject& v = e.createObject(std::move(name));
    auto* box = v.addComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    return v;
  }
  // The fade-out: "FadeOut" moves Idle to Fade, whose end (after `length` s) calls
  // OnFadeComplete on the object's components.
  static platform::Animator& fadeAnimator(platform::GameObject& o, float length = 1) {
    auto* a = o.addComponent<platform::Animator>();
    a->parameters = {{"FadeOut", platform::AnimatorParameterType::Trigger, 0}};
    platform::AnimatorStateDef idle;
    idle.name = "Idle";
    idle.loop = true;
    platform::AnimatorStateDef fade;
    fade.name = "Fade";
    fade.length = length;
    fade.events = {{1, "OnFadeComplete", "", 0, 0}};
    a->states = {idle, fade};
    platform::AnimatorTransitionDef t;
    t.from = "Idle";
    t.to = "Fade";
    t.conditions = {{"FadeOut", platform::AnimatorConditionMode::If, 0}};
    a->transitions = {t};
    a->defaultState = "Idle";
    return *a;
  }
  // A UI button whose click runs `operation` of `className` on `target`.
  static platform::GameObject& button(platform::Engine& e, std::string name,
                                      platform::GameObject& target, std::string className,
                                      std::string operation, platform::UiRect rect) {
    platform::GameObject& o = e.createObject(std::move(name));
    auto* b = o.addComponent<platform::UiButton>();
    b->rect = rect;
    platform::EventBinding binding;
    binding.target = target.ref();
    binding.className = std::move(className);
    binding.operation = std::move(operation);
    b->onClick.add(binding);
    return o;
  }

 protected:
  // A press and release at the centre of the rectangle, seen by the next frame.
  void clickAt(const platform::UiRect& r) { input->click(r.x + r.w / 2, r.y + r.h / 2); }

  platform::ClassRegistry registry;
  std::shared_ptr<Scenes> scenes;
  std::shared_ptr<platform::ScriptedInput> input;
  std::unique_ptr<platform::Engine> engine;
};

}  // namespace flow_testing
