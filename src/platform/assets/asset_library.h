#pragma once
// The models and pictures of a content folder, each read, checked and decoded once and then
// kept: a scene that comes back, or a hundred objects showing one crate, cost nothing more.
// A file that is refused is remembered too, so its one log line ("models/crate.glb: node 3
// lies on a cycle ...") is written once and the file is not read again.
//
// Paths are inside the content folder ("models/crate.glb"); every read goes through the
// folder's checked reads (no way out of it, regular files only, a size limit), handed in by
// its owner. A picture the GUI names ("lock") is the file textures/NAME.png, else
// textures/NAME.jpg.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/gltf_reader.h"
#include "platform/assets/image.h"
#include "platform/assets/model.h"

namespace platform::assets {

class AssetLibrary {
 public:
  using Reporter = std::function<void(const std::string& line)>;

  // How the folder is reached: a checked read of a path, and whether a path is a file.
  struct Files {
    AssetFileReader read;
    std::function<bool(const std::string& path)> exists;
  };
  explicit AssetLibrary(Files files);

  // Where the one line per refused file goes (the engine's log); without one, nowhere.
  void setReporter(Reporter reporter) { reporter_ = std::move(reporter); }

  // The model at `path`, or null when it is refused (the reason in failure()).
  const Model* model(const std::string& path);
  // A picture file of the folder, or null.
  const Image* image(const std::string& path);
  // A texture by the name a scene's assets give it, or null.
  const Image* texture(const std::string& name);
  // The path a texture name is read from: textures/NAME.png, or .jpg when only that exists.
  std::string texturePath(const std::string& name) const;

  // Why `path` was refused ("" when it was not, or was never asked for).
  std::string failure(const std::string& path) const;
  // Whether a file lies in the folder (without reading it).
  bool exists(const std::string& path) const;

  // Files read from the folder so far (a cached answer reads none).
  std::size_t reads() const { return reads_; }
  // Forgets everything, so that the next request reads the files again.
  void clear();

 private:
  bool readFile(const std::string& path, std::string& out, std::string* error);
  void report(const std::string& path, const std::string& why);

  Files files_;
  Reporter reporter_;
  std::map<std::string, std::unique_ptr<Model>, std::less<>> models_;
  std::map<std::string, std::unique_ptr<Image>, std::less<>> images_;
  std::map<std::string, std::string, std::less<>> failures_;
  std::size_t reads_ = 0;
};

}  // namespace platform::assets
