/*
 * Writes the given scenes, a build list and a project file to disk, then opens that folder as
 * content and hands it to a new engine as its scene source. No scene is loaded yet: a test first
 * hooks up what it needs through scenes(), then loads by name. Tests change and compare the files
 * through write and read, and the folder goes when the object does.
 */
#pragma once
// A content folder of a few scenes in a fresh temporary directory, with an engine set up as a
// run of the game sets it up (every class, the engine systems) reading from it: what the play
// mode's tests edit, save and reload.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "app/platform_setup.h"
#include "platform/core/engine.h"
#include "platform/level/content_scenes.h"

namespace play_level {

class PlayLevel {
 public:
  explicit PlayLevel(const std::map<std::string, std::string>& scenes,
                     const std::string& tags = R"(["Player"])") {
    // Seeded once per process and shared by all instances, so fixtures made one after another, or
    // by test processes running side by side, get different folders.
    static std::mt19937_64 names(std::random_device{}());
    root_ = std::filesystem::temp_directory_path() / ("missions-play-" + std::to_string(names()));
    std::filesystem::create_directories(root_ / "scenes");
    // Becomes the JSON list of scene names in the map's sorted order: main and other give "main",
    // "other".
    std::string list;
    for (const auto& [name, text] : scenes) {
      list += (list.empty() ? "\"" : ", \"") + name + "\"";
      write(name, text);
    }
    writeFile(root_ / "build.json", "{\"scenes\": [" + list + "]}");
    writeFile(root_ / "project.json", "{\"tags\": " + tags + "}");
    auto& registry = platform::ClassRegistry::instance();
    app::registerAllClasses(registry);
    platform::level::LevelError error;
    auto folder = platform::level::ContentFolder::open(root_, &error);
    engine = std::make_unique<platform::Engine>();
    scenes_ = std::make_shared<platform::level::ContentScenes>(std::move(*folder), registry);
    engine->setSceneSource(scenes_);
    setup = app::installPlatform(*engine, {1280, 720});
  }
  ~PlayLevel() {
    engine.reset();
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  PlayLevel(const PlayLevel&) = delete;
  PlayLevel& operator=(const PlayLevel&) = delete;

  std::filesystem::path file(const std::string& scene) const {
    return root_ / "scenes" / (scene + ".json");
  }
  void write(const std::string& scene, const std::string& text) const {
    writeFile(file(scene), text);
  }
  std::string read(const std::string& scene) const {
    std::ifstream in(file(scene), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  const std::filesystem::path& root() const { return root_; }
  const std::shared_ptr<platform::level::ContentScenes>& scenes() const { return scenes_; }

  std::unique_ptr<platform::Engine> engine;
  app::PlatformSetup setup;

 private:
  static void writeFile(const std::filesystem::path& f, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text can be read back at
    // once; binary mode keeps its bytes unchanged.
    std::ofstream(f, std::ios::binary) << text;
  }
  std::filesystem::path root_;
  std::shared_ptr<platform::level::ContentScenes> scenes_;
};

}  // namespace play_level
