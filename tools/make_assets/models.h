#pragma once
// Every model the sample campaign uses, as glTF binaries: a low-poly humanoid with an
// eighteen-joint skeleton and the clips "idle", "walk", "run", "attack", "hit", "death" and
// "jump"; a crate, a door, a key, an ammo box, a fuse and a truck; and unit wall and floor
// blocks for tiling surfaces. Their pictures are embedded.

#include <cstdint>
#include <string>
#include <vector>

#include "pictures.h"

namespace tools {

struct ModelFile {
  std::string name;  // content/models/NAME.glb
  std::vector<std::uint8_t> bytes;
};

std::vector<ModelFile> sampleModels(const std::vector<Picture>& surfaces);

}  // namespace tools
