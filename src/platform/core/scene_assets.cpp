/*
 * Finds a scene's textures, clips and meshes by exact name; a missing name gives false or null.
 */
#include "platform/core/scene_assets.h"

namespace platform {

bool SceneAssets::hasTexture(const std::string& name) const {
  for (const auto& t : textures)
    if (t == name) return true;
  return false;
}

bool SceneAssets::hasAudio(const std::string& name) const { return audioClip(name) != nullptr; }

// If names repeat, the first clip wins; the pointer is valid only until `audio` changes.
const AudioClipAsset* SceneAssets::audioClip(const std::string& name) const {
  for (const auto& a : audio)
    if (a.name == name) return &a;
  return nullptr;
}

const MeshAsset* SceneAssets::mesh(const std::string& name) const {
  auto it = meshes.find(name);
  return it == meshes.end() ? nullptr : &it->second;
}

}  // namespace platform
