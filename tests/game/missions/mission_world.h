/*
 * Gives each test a fresh engine that shares one class registry with the other tests. The
 * constructor hands the registry to the engine, connects the scripted input and installs the
 * systems; a test then builds objects with the helpers, steps time with frames() and reads the
 * outcome from the scene, the last GUI repaint or the audio event list. Input set with press() or
 * release() is seen by the frames that run after it.
 */
#pragma once
// A headless run with physics, GUI, animation and audio, the game's classes in a registry
// of the test's own, scripted input, and helpers to place boxes, a player and components
// the way a level load does (fields set before the component joins its object).

#include <gtest/gtest.h>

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

using platform::GameObject;
using platform::Vec3;

// Filled once on first use and never deleted, so class information taken from it stays valid for
// the whole test process.
inline platform::ClassRegistry& testRegistry() {
  static platform::ClassRegistry* r = [] {
    auto* reg = new platform::ClassRegistry();
    platform::registerUiClasses(*reg);
    platform::registerAnimationClasses(*reg);
    platform::registerAudioClasses(*reg);
    platform::registerPhysicsClasses(*reg);
    game::registerGameClasses(*reg);
    return reg;
  }();
  return *r;
}

// Sixty of these make one second of game time, the rate on which the tests base their frame
// counts.
constexpr double kFrame = 1.0 / 60.0;

class MissionWorld : public ::testing::Test {
 protected:
  // The registry has to be in the config before the engine is built from it. Derived fixtures pass
  // another screen size to test layout arithmetic.
  explicit MissionWorld(int width = 1280, int height = 720) {
    platform::EngineConfig config;
    config.registry = &testRegistry();
    engine = std::make_unique<platform::Engine>(std::move(config));
    input = std::make_shared<platform::ScriptedInput>();
    engine->input().setSource(input);
    physics = &platform::installPhysics(*engine);
    gui = &platform::installGui(*engine, width, height);
    platform::installAnimation(*engine);
    audio = &platform::installAudio(*engine);
  }

  platform::Engine& e() { return *engine; }

  template <class T>
  T& add(GameObject& o, const std::function<void(T&)>& set = {}) {
    // `set` runs while the component is still unattached, so its creation hooks already see the
    // edited fields. The object then takes ownership, and the returned reference points into it.
    auto c = std::make_unique<T>();
    if (set) set(*c);
    return *static_cast<T*>(o.addComponent(std::move(c)));
  }
  // By registered name, as a level file places it; `set` edits fields by name first.
  platform::Component& addByName(GameObject& o, const std::string& className,
                                 const std::function<void(platform::Component&)>& set = {}) {
    std::string error;
    auto c = testRegistry().create(className, &error);
    EXPECT_TRUE(c) << error;
    if (set) set(*c);
    return *o.addComponent(std::move(c));
  }
  // Writes through the class's field table, so `field` is the registered name rather than the C++
  // member name. An unknown name fails the test and returns from this helper without writing.
  static void setField(platform::Component& c, const std::string& field, const platform::Value& v) {
    const platform::FieldInfo* f = c.classInfo()->field(field);
    ASSERT_NE(f, nullptr) << c.className() << "." << field;
    f->set(&c, v);
  }

  GameObject& box(const std::string& name, Vec3 position, Vec3 size = {0.5f, 0.5f, 0.5f},
                  const std::string& tag = "Untagged", bool trigger = false) {
    GameObject& o = engine->createObject(name);
    o.setTag(tag);
    o.setPosition(position);
    add<platform::BoxCollider>(o, [&](platform::BoxCollider& b) {
      b.size = size;
      b.isTrigger = trigger;
    });
    return o;
  }
  GameObject& player(Vec3 position = {}) {
    GameObject& p = engine->createObject("Player");
    p.setTag("Player");
    p.setPosition(position);
    add<platform::CharacterController>(p);
    return p;
  }
  // A bare object whose active state shows whether a mission has switched it.
  GameObject& flag(const std::string& name, bool active) {
    GameObject& o = engine->createObject(name);
    o.setActive(active);
    return o;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->runFrame(kFrame);
  }
  // The button stays down over the following frames until release() is called.
  void press(const std::string& button = "Use") { input->press(button); }
  void release(const std::string& button = "Use") { input->release(button); }

  bool alive(const std::string& path) const { return engine->findPath(path) != nullptr; }
  // Texts of the labels of the last repaint.
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const auto& el : gui->lastRepaint())
      if (el.kind == platform::GuiElementKind::Label) out.push_back(el.text);
    return out;
  }
  // Audio clips played at a point since the start.
  std::vector<std::string> oneShots() const {
    std::vector<std::string> out;
    // Counts clips played through the object at this path; sounds started on other objects are
    // left out.
    for (const auto& ev : audio->events())
      if (ev.kind == platform::AudioEventKind::Play && ev.objectPath == "/One shot audio")
        out.push_back(ev.clip);
    return out;
  }

  std::unique_ptr<platform::Engine> engine;
  std::shared_ptr<platform::ScriptedInput> input;
  // Borrowed from the engine's installed systems and not to be deleted here.
  platform::PhysicsSystem* physics = nullptr;
  platform::GuiSystem* gui = nullptr;
  platform::AudioSystem* audio = nullptr;
};

// Names come in the order of the class's field list, which callers use for indexing. An unknown
// class gives an empty list.
inline std::vector<std::string> fieldNames(const std::string& className) {
  std::vector<std::string> out;
  const platform::ClassInfo* info = testRegistry().find(className);
  if (!info) return out;
  for (const auto& f : info->fields) out.push_back(f.name);
  return out;
}

}  // namespace mission_testing
