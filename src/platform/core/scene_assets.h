#pragma once
// Assets a scene names: textures, audio clips and triangle meshes.
// Components refer to them by name; engine systems look them up in the current scene's
// assets through the scene source.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

struct AudioClipAsset {
  std::string name;
  // The length written in the level: what the clip lasts when it has no sound file (a
  // level played without its sounds, tests); a clip's file says how long it is.
  std::optional<float> length;
};

struct MeshAsset {
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
};

struct SceneAssets {
  std::vector<std::string> textures;
  std::vector<AudioClipAsset> audio;
  std::map<std::string, MeshAsset> meshes;

  bool hasTexture(const std::string& name) const;
  bool hasAudio(const std::string& name) const;
  const AudioClipAsset* audioClip(const std::string& name) const;
  const MeshAsset* mesh(const std::string& name) const;
};

}  // namespace platform
