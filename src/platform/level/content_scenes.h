#pragma once
// Scenes from a content folder: the build list from build.json, each scene read from its
// file when it is loaded. A scene that cannot be read is refused before the current one
// is unloaded.
//
// A designer's play mode can hand a scene's text in place of its file (edits not saved yet,
// a file read again after it changed) and hear what each build made, so that it knows the
// text and the objects of the scene on screen.

#include <functional>
#include <map>
#include <memory>

#include "platform/core/scene_source.h"
#include "platform/level/scene_document.h"

namespace platform::level {

class ContentScenes : public SceneSource {
 public:
  ContentScenes(ContentFolder folder, const ClassRegistry& registry);
  ~ContentScenes() override;
  // The asset library reads through this object's folder.
  ContentScenes(const ContentScenes&) = delete;
  ContentScenes& operator=(const ContentScenes&) = delete;

  const std::vector<std::string>& buildList() const override { return folder_.buildList(); }
  bool prepare(const std::string& name, std::string* error) override;
  bool build(Engine& engine, const std::string& name, std::string* error) override;

  const ContentFolder& folder() const { return folder_; }
  // The assets of the scene built last.
  const SceneAssets* assets() const override { return &assets_; }
  // Its refusals go to the log of the engine that built a scene last.
  assets::AssetLibrary* assetLibrary() override { return library_.get(); }

  // Reads one scene of the folder (in the build list or not).
  std::unique_ptr<SceneDocument> read(const std::string& name, LevelError* error) const;
  // Reads a scene's text as its file `file` would be read.
  std::unique_ptr<SceneDocument> parse(std::string_view text, const std::string& file,
                                       LevelError* error) const;

  // The text scene `name` is read from from now on, instead of its file; until cleared.
  void setText(const std::string& name, std::string text);
  void clearText(const std::string& name);

  // What a build made: the scene, its file, the text it was read from, and the objects in the
  // order SceneDocument::build gives them.
  struct Built {
    const std::string& name;
    const std::string& file;
    const std::string& text;
    const std::vector<GameObject*>& objects;
  };
  // Called at the end of every build, the objects made but not yet created (no awake yet).
  void setBuildObserver(std::function<void(const Built&)> observer);

 private:
  // The scene's file and its text: the one handed in, else the file's.
  bool readText(const std::string& name, std::string& file, std::string& text,
                LevelError* error) const;

  ContentFolder folder_;
  const ClassRegistry& registry_;
  std::unique_ptr<SceneDocument> prepared_;
  std::string preparedName_;
  std::string preparedText_;  // kept only for the build observer
  SceneAssets assets_;
  std::map<std::string, std::string> texts_;
  std::function<void(const Built&)> observer_;
  std::unique_ptr<assets::AssetLibrary> library_;
};

}  // namespace platform::level
