// Scenes of a content folder read from a text handed in instead of the file, and the builds
// told what they made: what a designer's play mode needs to edit the scene on screen.

#include "platform/level/content_scenes.h"

#include <gtest/gtest.h>

#include "level_fixtures.h"

using namespace platform;
using namespace level_fixtures;

namespace {

// Everything the observer is given is copied here, with object paths as strings, so the checks at
// the end of the test don't follow GameObject pointers into a scene that a later load has
// replaced.
struct Loaded {
  std::string name, file, text;
  std::vector<std::string> paths;
};

}  // namespace

// The file holds only FromFile and the handed-in text lacks it, so looking up one path tells which
// of the two a load was built from.
TEST(ContentScenes, AHandedInTextIsBuiltInsteadOfTheFileUntilCleared) {
  TempContent content;
  content.scene("main", R"({"objects": [{"name": "FromFile"}]})");
  EngineConfig config;
  config.registry = &registry();
  Engine engine(std::move(config));
  auto scenes = std::make_shared<level::ContentScenes>(content.open(), registry());
  engine.setSceneSource(scenes);
  std::vector<Loaded> loads;
  // Set before the first load, so both builds are recorded, in the order they ran.
  scenes->setBuildObserver([&](const level::ContentScenes::Built& b) {
    Loaded l{b.name, b.file, b.text, {}};
    for (const GameObject* o : b.objects) l.paths.push_back(o->path());
    loads.push_back(std::move(l));
  });

  // B is nested under A, and C and T follow it, so the reported paths show the order in which
  // nesting, siblings and templates are listed.
  const std::string edited =
      R"({"objects": [{"name": "A", "children": [{"name": "B"}]}, {"name": "C"}],
          "templates": [{"name": "T"}]})";
  scenes->setText("main", edited);
  std::string error;
  ASSERT_TRUE(engine.loadSceneNow("main", &error)) << error;
  EXPECT_TRUE(engine.findPath("/A/B"));
  EXPECT_FALSE(engine.findPath("/FromFile"));

  // Clearing is followed by a fresh load, and it is that load which has to go back to the file.
  scenes->clearText("main");
  ASSERT_TRUE(engine.loadSceneNow("main", &error)) << error;
  EXPECT_TRUE(engine.findPath("/FromFile"));

  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0].name, "main");
  // The file path is reported even though this build's text did not come from the file.
  EXPECT_EQ(loads[0].file, (content.root() / "scenes" / "main.json").string());
  EXPECT_EQ(loads[0].text, edited);
  // The document's order: objects, each parent before its children, then templates.
  EXPECT_EQ(loads[0].paths, (std::vector<std::string>{"/A", "/A/B", "/C", "/T"}));
  EXPECT_EQ(loads[1].text, R"({"objects": [{"name": "FromFile"}]})");
}

TEST(ContentScenes, AHandedInTextIsCheckedLikeTheFile) {
  TempContent content;
  content.scene("main", R"({"objects": [{"name": "Kept"}]})");
  EngineConfig config;
  config.registry = &registry();
  Engine engine(std::move(config));
  auto scenes = std::make_shared<level::ContentScenes>(content.open(), registry());
  engine.setSceneSource(scenes);
  std::string error;
  ASSERT_TRUE(engine.loadSceneNow("main", &error));
  // Layer 40 is refused, and the message names main.json and the JSON pointer to the bad value,
  // just as it would for text on disk.
  scenes->setText("main", R"({"objects": [{"name": "A", "layer": 40}]})");
  EXPECT_FALSE(engine.loadSceneNow("main", &error));
  EXPECT_NE(error.find("main.json: /objects/0/layer: expected a layer number"), std::string::npos)
      << error;
  // A failed load leaves the scene loaded before it in place.
  EXPECT_TRUE(engine.findPath("/Kept"));
}
