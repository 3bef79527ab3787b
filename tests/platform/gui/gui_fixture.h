#pragma once
// An engine with the GUI installed, scripted input, and components whose onGui is a
// lambda, registered in a registry of the test's own.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"
#include "platform/ui/ui.h"

namespace gui_testing {

class Drawer : public platform::Component {
 public:
  std::function<void(platform::Gui&)> draw;
  static void describe(platform::ClassBuilder<Drawer>&) {}
  void onGui() override {
    if (draw) draw(platform::gui(engine()));
  }
};

// Operations the UI controls are bound to; every call is noted.
class Target : public platform::Component {
 public:
  std::vector<std::string> calls;
  static void describe(platform::ClassBuilder<Target>& c) {
    c.op("Ping", &Target::ping).op("SetLevel", &Target::setLevel).op("Count", &Target::count);
  }
  void ping() { calls.push_back("Ping"); }
  void setLevel(float v) { calls.push_back("SetLevel " + std::to_string(v)); }
  void count(int n) { calls.push_back("Count " + std::to_string(n)); }
};

class GuiFixture : public ::testing::Test {
 protected:
  GuiFixture() {
    platform::registerUiClasses(registry);
    registry.add<Drawer>("Drawer");
    registry.add<Target>("Target");
    restart();
  }

  // A fresh run: a new engine with the GUI and a new scripted input.
  void restart() {
    engine.reset();
    platform::EngineConfig config;
    config.registry = &registry;
    engine = std::make_unique<platform::Engine>(std::move(config));
    input = std::make_shared<platform::ScriptedInput>();
    engine->input().setSource(input);
    system = &platform::installGui(*engine);
  }

  Drawer& drawer(const std::string& name, std::function<void(platform::Gui&)> draw,
                 platform::GameObject* parent = nullptr) {
    auto* d = engine->createObject(name, parent).addComponent<Drawer>();
    d->draw = std::move(draw);
    return *d;
  }
  void frame() { engine->runFrame(1.0 / 60.0); }
  platform::Gui& gui() { return system->immediate(); }

  platform::ClassRegistry registry;
  std::shared_ptr<platform::ScriptedInput> input = std::make_shared<platform::ScriptedInput>();
  std::unique_ptr<platform::Engine> engine;
  platform::GuiSystem* system = nullptr;
};

}  // namespace gui_testing
