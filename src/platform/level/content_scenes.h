#pragma once
// Scenes from a content folder: the build list from build.json, each scene read from its
// file when it is loaded. A scene that cannot be read is refused before the current one
// is unloaded.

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

 private:
  ContentFolder folder_;
  const ClassRegistry& registry_;
  std::unique_ptr<SceneDocument> prepared_;
  std::string preparedName_;
  SceneAssets assets_;
  std::unique_ptr<assets::AssetLibrary> library_;
};

}  // namespace platform::level
