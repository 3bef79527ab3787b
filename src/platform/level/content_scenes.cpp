/*
 * Loads a scene in two steps. prepare() reads and parses the file without touching the engine, and
 * build() then puts the parsed document into it. The document waits in prepared_ between the two,
 * so building the name just prepared reads nothing again.
 */
#include "platform/level/content_scenes.h"

namespace platform::level {

ContentScenes::ContentScenes(ContentFolder folder, const ClassRegistry& registry)
    : folder_(std::move(folder)), registry_(registry) {}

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
  // A failed prepare() leaves prepared_ null, so the same name is tried afresh here.
  if (!prepared_ || preparedName_ != name) {
    if (!prepare(name, error)) return false;
  }
  prepared_->build(engine);
  // Fetched before the reset, which destroys the document.
  assets_ = prepared_->assets();
  prepared_.reset();
  return true;
}

}  // namespace platform::level
