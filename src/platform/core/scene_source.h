#pragma once
// Where scenes come from: the build list (a scene's place in it is its build index) and a
// builder that creates a scene's objects in the engine.

#include <string>
#include <vector>

#include "platform/core/scene_assets.h"

namespace platform {

class Engine;
namespace assets {
class AssetLibrary;
}  // namespace assets

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual const std::vector<std::string>& buildList() const = 0;
  // Reads and checks scene `name` before the current scene is unloaded. A false return
  // refuses the load with the message and leaves the current scene as it is.
  virtual bool prepare(const std::string& /*name*/, std::string* /*error*/) { return true; }
  // Creates the objects of scene `name` (one of the build list). The engine runs their
  // creation afterwards. On failure returns false with a message; the engine then keeps
  // the scene empty.
  virtual bool build(Engine& engine, const std::string& name, std::string* error) = 0;
  // The assets of the scene built last; null when the source has none.
  virtual const SceneAssets* assets() const { return nullptr; }
  // The models and pictures of the scenes' folder, read once and kept across scenes; null
  // when the source has no files (a scene made in code).
  virtual assets::AssetLibrary* assetLibrary() { return nullptr; }
};

}  // namespace platform
