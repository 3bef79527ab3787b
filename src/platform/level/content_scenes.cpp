/*
 * Serves the scenes of a content folder to the engine in two steps. prepare() reads and parses a
 * scene into prepared_, and build() turns that document into objects, preparing first when the
 * waiting document is missing or belongs to another name. Both get their text through readText(),
 * where text handed in by setText() wins over the file. The asset library reads through the same
 * folder_.
 */
#include "platform/level/content_scenes.h"

#include "platform/assets/asset_library.h"
#include "platform/core/engine.h"

namespace platform::level {

// The two callbacks capture this, so the object must stay where it was constructed.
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

bool ContentScenes::readText(const std::string& name, std::string& file, std::string& text,
                             LevelError* error) const {
  // The name is checked even when text was handed in for it, so setText() cannot make a refused
  // name loadable. That refusal is reported against build.json, as there is no scene file to name.
  std::string why;
  auto path = folder_.sceneFile(name, &why);
  if (!path) {
    if (error) *error = LevelError{(folder_.root() / "build.json").string(), "", why};
    return false;
  }
  file = path->string();
  if (const auto it = texts_.find(name); it != texts_.end()) {
    text = it->second;
    return true;
  }
  if (!folder_.read(*path, text, &why)) {
    if (error) *error = LevelError{file, "", why};
    return false;
  }
  return true;
}

std::unique_ptr<SceneDocument> ContentScenes::read(const std::string& name,
                                                   LevelError* error) const {
  std::string file, text;
  if (!readText(name, file, text, error)) return nullptr;
  return parse(text, file, error);
}

std::unique_ptr<SceneDocument> ContentScenes::parse(std::string_view text, const std::string& file,
                                                    LevelError* error) const {
  return SceneDocument::parse(text, file, folder_.project(), registry_, error);
}

bool ContentScenes::prepare(const std::string& name, std::string* error) {
  LevelError why;
  std::string file, text;
  // A failed prepare leaves prepared_ null, which also drops any document prepared earlier.
  prepared_ = readText(name, file, text, &why) ? parse(text, file, &why) : nullptr;
  preparedName_ = name;
  preparedText_ = observer_ && prepared_ ? std::move(text) : std::string();
  if (!prepared_ && error) *error = why.toString();
  return prepared_ != nullptr;
}

bool ContentScenes::build(Engine& engine, const std::string& name, std::string* error) {
  if (!prepared_ || preparedName_ != name) {
    if (!prepare(name, error)) return false;
  }
  library_->setReporter([&log = engine.log()](const std::string& line) { log.write(line); });
  const std::vector<GameObject*> made = prepared_->build(engine);
  assets_ = prepared_->assets();
  // Built holds references, some into prepared_ and preparedText_, so the observer runs before
  // both are cleared and must copy what it wants to keep.
  if (observer_) observer_(Built{name, prepared_->file(), preparedText_, made});
  prepared_.reset();
  preparedText_.clear();
  return true;
}

void ContentScenes::setText(const std::string& name, std::string text) {
  texts_[name] = std::move(text);
}

void ContentScenes::clearText(const std::string& name) { texts_.erase(name); }

void ContentScenes::setBuildObserver(std::function<void(const Built&)> observer) {
  observer_ = std::move(observer);
}

}  // namespace platform::level
