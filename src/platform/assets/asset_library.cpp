/*
 * Answers requests for models and pictures from memory, and reads a file through the callbacks in
 * files_ only on the first request. A request looks in its cache, then in failures_, then reads
 * and decodes; the result goes into the cache or the reason into failures_. Both kinds of file
 * share failures_ and the path check in readFile().
 */
#include "platform/assets/asset_library.h"

#include "platform/assets/asset_path.h"

namespace platform::assets {

AssetLibrary::AssetLibrary(Files files) : files_(std::move(files)) {}

bool AssetLibrary::readFile(const std::string& path, std::string& out, std::string* error) {
  if (!isSafeAssetPath(path)) {
    if (error) *error = "is not a plain path inside the content folder";
    return false;
  }
  ++reads_;
  return files_.read(path, out, error);
}

bool AssetLibrary::exists(const std::string& path) const {
  return isSafeAssetPath(path) && files_.exists && files_.exists(path);
}

// Callers look in failures_ before they try a file, which keeps this to one line per path until
// clear().
void AssetLibrary::report(const std::string& path, const std::string& why) {
  failures_[path] = why;
  if (reporter_) reporter_(path + ": " + why);
}

const Model* AssetLibrary::model(const std::string& path) {
  if (auto it = models_.find(path); it != models_.end()) return it->second.get();
  if (failures_.count(path)) return nullptr;
  std::string bytes, why;
  if (!readFile(path, bytes, &why)) {
    report(path, why);
    return nullptr;
  }
  const AssetFileReader reader = [this](const std::string& p, std::string& out, std::string* e) {
    return readFile(p, out, e);
  };
  std::unique_ptr<Model> model = readGltf(bytes, path, reader, &why);
  if (!model) {
    report(path, why);
    return nullptr;
  }
  // The map owns the model through a unique_ptr, so the returned pointer stays good while the map
  // grows and dies with clear().
  return models_.emplace(path, std::move(model)).first->second.get();
}

const Image* AssetLibrary::image(const std::string& path) {
  if (auto it = images_.find(path); it != images_.end()) return it->second.get();
  if (failures_.count(path)) return nullptr;
  std::string bytes, why;
  auto image = std::make_unique<Image>();
  if (!readFile(path, bytes, &why) || !decodeImage(bytes, *image, &why)) {
    report(path, why);
    return nullptr;
  }
  return images_.emplace(path, std::move(image)).first->second.get();
}

std::string AssetLibrary::texturePath(const std::string& name) const {
  const std::string png = "textures/" + name + ".png", jpg = "textures/" + name + ".jpg";
  // With neither file there the answer is the .png path, so the failure is recorded under that
  // path.
  return !exists(png) && exists(jpg) ? jpg : png;
}

const Image* AssetLibrary::texture(const std::string& name) {
  // A name is a single part: "ui/lock" is refused here for its slash, without a log line.
  if (!isSafeName(name)) return nullptr;
  return image(texturePath(name));
}

std::string AssetLibrary::failure(const std::string& path) const {
  auto it = failures_.find(path);
  return it == failures_.end() ? std::string() : it->second;
}

void AssetLibrary::clear() {
  models_.clear();
  images_.clear();
  failures_.clear();
}

}  // namespace platform::assets
