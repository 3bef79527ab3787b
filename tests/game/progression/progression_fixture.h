#pragma once
// A run with the progression classes registered in a registry of the test's own, scenes
// built in code, and helpers that place components by their registered names so that the
// tests read like level data.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/progression/progression_classes.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/test_support.h"
#include "platform/core/value.h"
#include "platform/ui/ui.h"

namespace progression_testing {

using Fields = std::vector<std::pair<std::string, platform::Value>>;

// A level-select button as the level editor builds it: a Button with a lock picture below.
struct SelectButton {
  platform::UiButton* button = nullptr;
  platform::UiImage* lock = nullptr;
  platform::Component* manager = nullptr;
};

// The three chapters as level data names them.
struct ChapterNames {
  const char* selectClass;
  const char* levelField;
  const char* imageField;
  const char* settingsClass;
  const char* key;
};
inline const ChapterNames kChapters[] = {
    {"LevelManagerUnlocked", "Level", "Image", "ButtonSettings", "Level"},
    {"LevelManagerUnlocked1", "LevelNew", "Image1", "ButtonSettings1", "LevelNew"},
    {"LevelManagerUnlocked2", "LevelNew2", "Image2", "ButtonSettings2", "LevelNew2"},
};

class ProgressionFixture : public ::testing::Test {
 protected:
  ProgressionFixture() {
    platform::registerUiClasses(registry);
    game::registerProgressionClasses(registry);
    restart();
  }

  // A fresh run of the program: new engine, empty store, copies at their initial values.
  void restart() {
    engine.reset();
    platform::EngineConfig config;
    config.registry = &registry;
    engine = std::make_unique<platform::Engine>(std::move(config));
    engine->setSceneSource(scenes);
    input = std::make_shared<platform::ScriptedInput>();
    engine->input().setSource(input);
  }

  platform::Component* add(platform::GameObject& o, const std::string& cls,
                           const Fields& fields = {}) {
    std::string error;
    auto made = registry.create(cls, &error);
    EXPECT_TRUE(made) << error;
    platform::Component* c = o.addComponent(std::move(made));
    const platform::ClassInfo* info = registry.find(cls);
    for (const auto& [name, value] : fields) {
      const platform::FieldInfo* f = info->field(name);
      EXPECT_TRUE(f) << cls << " has no field " << name;
      if (f) f->set(c, value);
    }
    return c;
  }

  // Reads a field the way the level checker and the editor do.
  platform::Value field(const platform::Component& c, const std::string& name) {
    const platform::FieldInfo* f = c.classInfo()->field(name);
    EXPECT_TRUE(f) << c.className() << " has no field " << name;
    return f ? f->get(&c) : platform::Value();
  }

  SelectButton selectButton(const ChapterNames& chapter, int level, platform::GameObject* parent) {
    SelectButton b;
    platform::GameObject& o = engine->createObject("Level" + std::to_string(level), parent);
    b.button = o.addComponent<platform::UiButton>();
    b.lock = engine->createObject("Lock", &o).addComponent<platform::UiImage>();
    b.manager = add(o, chapter.selectClass,
                    {{chapter.levelField, level}, {chapter.imageField, b.lock->ref()}});
    return b;
  }

  bool invoke(platform::Component& c, const std::string& op, platform::Value arg = {}) {
    std::string error;
    const bool ok = registry.invoke(c, op, arg, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  void frame() { engine->runFrame(testing_support::kFrame); }
  void loadNow(const std::string& scene) {
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow(scene, &error)) << error;
  }
  platform::PreferenceStore& prefs() { return engine->prefs(); }

  platform::ClassRegistry registry;
  // Kept across restarts: the build list belongs to the game, not to one run.
  std::shared_ptr<testing_support::LambdaScenes> scenes =
      std::make_shared<testing_support::LambdaScenes>();
  std::shared_ptr<platform::ScriptedInput> input;
  std::unique_ptr<platform::Engine> engine;
};

}  // namespace progression_testing
