#include "platform/level/content_scenes.h"

#include "platform/assets/asset_library.h"
#include "platform/core/engine.h"

namespace platform::level {

ContentScenes::ContentScenes(ContentFolder folder, const ClassRegistry& registry)
    : folder_(std::move(folder)),
      registry_(registry),
      library_(std::make_unique<assets::AssetLibrary>(assets::AssetLibrary::Files{
          [this](const std::string& path, std::string& out, std::string* error) {
            return folder_.read(folder_.root() / path, out, error);
          },
          [this](const std::string& path) {
            std::error_code ec;
            return std::filesystem::is_regular_file(folder_.root() / path, ec);
          }})) {}

ContentScenes::~ContentScenes() = default;

std::unique_ptr<SceneDocument> ContentScenes::read(const std::string& name,
                                                   LevelError* error) const {
  std::string why;
  auto file = folder_.sceneFile(name, &why);
  if (!file) {
    if (error) *error = LevelError{(folder_.root() / "build.json").string(), "", why};
    return nullptr;
  }
  std::string text;
  if (!folder_.read(*file, text, &why)) {
    if (error) *error = LevelError{file->string(), "", why};
    return nullptr;
  }
  return SceneDocument::parse(text, file->string(), folder_.project(), registry_, error);
}

bool ContentScenes::prepare(const std::string& name, std::string* error) {
  LevelError why;
  prepared_ = read(name, &why);
  preparedName_ = name;
  if (!prepared_ && error) *error = why.toString();
  return prepared_ != nullptr;
}

bool ContentScenes::build(Engine& engine, const std::string& name, std::string* error) {
  if (!prepared_ || preparedName_ != name) {
    if (!prepare(name, error)) return false;
  }
  library_->setReporter([&log = engine.log()](const std::string& line) { log.write(line); });
  prepared_->build(engine);
  assets_ = prepared_->assets();
  prepared_.reset();
  return true;
}

}  // namespace platform::level
