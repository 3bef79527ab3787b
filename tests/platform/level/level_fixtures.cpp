/*
 * Supplies what the level tests run on: a registry of component classes, content folders on disk
 * and parsed scenes. Folders and scenes are independent of each other, but parseScene reads its
 * JSON against the one shared registry, so a class must be added there before a scene can name it.
 * A test writes its files into a TempContent first and then opens it, and the folder is deleted
 * when that object goes.
 */
#include "level_fixtures.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/animation/animation_system.h"
#include "platform/assets/model_renderer.h"

namespace level_fixtures {

platform::ClassRegistry& registry() {
  // Built on the first call by a lambda that runs once, and kept until the program ends, so
  // engines and scenes may hold a pointer to it.
  static platform::ClassRegistry r = [] {
    platform::ClassRegistry reg;
    reg.add<Target>("Target");
    reg.add<Everything>("Everything");
    reg.add<Picky>("Picky");
    reg.add<Volume>("Volume");
    reg.add<Machine>("Machine");
    reg.add<Wired>("Wired");
    // These two calls add the platform's own classes, among them the Animator and ModelRenderer
    // that the checker scenes use.
    platform::registerAnimationClasses(reg);
    platform::registerAssetClasses(reg);
    reg.add<Door>("Door");
    reg.add<Timer>("Timer");
    return reg;
  }();
  return r;
}

TempContent::TempContent(const std::string& buildJson, const std::string& projectJson) {
  // The generator is seeded once per process and moves on with each folder, so tests running side
  // by side don't share a directory.
  static std::mt19937_64 names(std::random_device{}());
  root_ = std::filesystem::temp_directory_path() / ("missions-level-" + std::to_string(names()));
  std::filesystem::create_directories(root_ / "scenes");
  write("build.json", buildJson);
  write("project.json", projectJson);
}

TempContent::~TempContent() {
  // With an error code, remove_all reports a failed delete without throwing, which a destructor
  // must not do.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void TempContent::write(const std::string& relative, const std::string& text) const {
  std::filesystem::create_directories((root_ / relative).parent_path());
  std::ofstream(root_ / relative, std::ios::binary) << text;
}

platform::level::ContentFolder TempContent::open() const {
  platform::level::LevelError error;
  auto folder = platform::level::ContentFolder::open(root_, &error);
  EXPECT_TRUE(folder) << error.toString();
  return std::move(*folder);
}

std::unique_ptr<platform::level::SceneDocument> parseScene(const std::string& json,
                                                           platform::level::LevelError* error) {
  platform::level::ProjectSettings project;
  // Player is the one tag declared, so scenes parsed here have no other project tag to use.
  project.tags = {"Player"};
  return platform::level::SceneDocument::parse(json, "test.json", project, registry(), error);
}

}  // namespace level_fixtures
