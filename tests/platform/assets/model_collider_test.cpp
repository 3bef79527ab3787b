// A MeshCollider built from a model's triangles collides where the model stands.

#include <gtest/gtest.h>

#include <memory>

#include "platform/assets/asset_library.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/level/content_scenes.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace {

using namespace platform;

struct SampleFolder : ::testing::Test {
  Engine engine;
  std::vector<std::string> lines;
  PhysicsSystem* physics_ = nullptr;
  SampleFolder() {
    level::LevelError error;
    auto folder = level::ContentFolder::open(MISSIONS_CONTENT_DIR, &error);
    engine.setSceneSource(
        std::make_shared<level::ContentScenes>(std::move(*folder), engine.registry()));
    physics_ = &installPhysics(engine);
    // A scene built from the folder sends the library's lines to the log; this one is made
    // in code.
    engine.sceneSource()->assetLibrary()->setReporter(
        [this](const std::string& l) { engine.log().write(l); });
    engine.log().addListener([this](const LogLine& l) { lines.push_back(l.text); });
  }
  // A collider with its model named before it is first active, as level data set it.
  void meshCollider(GameObject& o, const std::string& model) {
    o.setActive(false);
    o.addComponent<MeshCollider>()->model = model;
    o.setActive(true);
  }
};

TEST_F(SampleFolder, ARayMeetsTheModelsFaces) {
  // The crate model is a one-metre cube round its origin; placed at z 5 and scaled by 2 along
  // z, its near face is at 5 - 1 = 4.
  GameObject& crate = engine.createObject("Crate");
  crate.setPosition({0, 0, 5});
  crate.setLocalScale({1, 1, 2});
  meshCollider(crate, "models/crate.glb");
  engine.runFrame(1.0 / 60);
  const auto hit = physics_->raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4, 1e-3f);
  EXPECT_TRUE(lines.empty());
}

TEST_F(SampleFolder, AMissingModelCollidesWithNothingAndSaysWhy) {
  GameObject& wall = engine.createObject("Wall");
  wall.setPosition({0, 0, 5});
  meshCollider(wall, "models/gone.glb");
  engine.runFrame(1.0 / 60);
  EXPECT_FALSE(physics_->raycast({0, 0, 0}, {0, 0, 1}, 100));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "models/gone.glb: cannot be read (No such file or directory)");
}

}  // namespace
