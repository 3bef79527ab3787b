#pragma once
// A mission test scene: an engine with physics, the GUI (1280 by 720), audio and animation,
// scripted input, and a registry holding the platform's classes, the game's classes and the
// test's own helpers. Objects are built in code; frames run on the 60 Hz clock.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/register_game_classes.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/ui.h"

namespace mission_testing {

using namespace platform;

// Writes what reaches it to a journal: the operations named messages may call, its own
// creation (so that a copy made from a template announces itself) and the trigger contacts
// of its object.
class Journal final : public Component {
 public:
  std::vector<std::string>* out = nullptr;
  std::string label = "journal";
  std::function<void(Journal&, const std::string&)> react;

  static void describe(ClassBuilder<Journal>& c) {
    c.field("label", &Journal::label).op("Ping", &Journal::ping).op("Named", &Journal::named);
  }
  void awake() override { note("awake"); }
  void ping() { note("Ping"); }
  void named(std::string s) { note("Named " + s); }
  void onTriggerEnter(const TriggerContact&) override { note("enter"); }

  void note(const std::string& what) {
    // A copy made from a template keeps only its level fields: it reports to the shared sink.
    if (auto* o = out ? out : sharedOut) o->push_back(label + "." + what);
    if (react) {
      react(*this, what);
    } else if (sharedReact) {
      sharedReact(*this, what);
    }
  }

  inline static std::vector<std::string>* sharedOut = nullptr;
  inline static std::function<void(Journal&, const std::string&)> sharedReact;
};

// Not registered: a named message can never reach it.
class Unregistered final : public Component {
 public:
  int pings = 0;
  void Ping() { ++pings; }
};

inline ClassRegistry& missionRegistry() {
  static ClassRegistry registry;
  static const bool registered = [] {
    registerUiClasses(registry);
    registerAnimationClasses(registry);
    registerAudioClasses(registry);
    registerPhysicsClasses(registry);
    game::registerGameClasses(registry);
    registry.add<Journal>("Journal");
    return true;
  }();
  (void)registered;
  return registry;
}

constexpr double kFrame = 1.0 / 60.0;
constexpr Vec3 kFarAway{100, 0, 0};

class MissionScene : public ::testing::Test {
 protected:
  MissionScene() : engine(config()) {
    installPhysics(engine);
    gui = &installGui(engine, 1280, 720);
    audio = &installAudio(engine);
    installAnimation(engine);
    input = std::make_shared<ScriptedInput>();
    engine.input().setSource(input);
  }

  static EngineConfig config() {
    EngineConfig c;
    c.registry = &missionRegistry();
    return c;
  }

  // Fields are set before the component joins its object, as a level load does.
  template <class T>
  T& add(GameObject& o, const std::function<void(T&)>& set = {}) {
    auto c = std::make_unique<T>();
    if (set) set(*c);
    return *static_cast<T*>(o.addComponent(std::move(c)));
  }
  // By registered name, as a level places a class.
  Component& add(GameObject& o, const std::string& className,
                 const std::function<void(Component&)>& set = {}) {
    std::string error;
    auto c = missionRegistry().create(className, &error);
    EXPECT_TRUE(c) << error;
    if (set) set(*c);
    return *o.addComponent(std::move(c));
  }

  // A trigger box lying in the open.
  GameObject& triggerBox(const std::string& name, Vec3 at = {}, Vec3 size = {4, 4, 4}) {
    GameObject& o = engine.createObject(name);
    o.setPosition(at);
    add<BoxCollider>(o, [&](BoxCollider& b) {
      b.size = size;
      b.isTrigger = true;
    });
    return o;
  }
  // A moving body: a character controller, tagged.
  GameObject& body(const std::string& name, const std::string& tag, Vec3 at = kFarAway) {
    GameObject& o = engine.createObject(name);
    o.setTag(tag);
    o.setPosition(at);
    add<CharacterController>(o);
    return o;
  }
  GameObject& plain(const std::string& name, bool active = true) {
    GameObject& o = engine.createObject(name);
    o.setActive(active);
    return o;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }
  // Frames for that much game time at 60 per second.
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }
  // Runs frames until the game time has reached `t`.
  void until(double t) {
    while (engine.time().time + 1e-7 < t) engine.runFrame(kFrame);
  }

  Engine engine;
  GuiSystem* gui = nullptr;
  AudioSystem* audio = nullptr;
  std::shared_ptr<ScriptedInput> input;
};

}  // namespace mission_testing
