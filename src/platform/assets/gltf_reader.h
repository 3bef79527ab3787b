#pragma once
// Reads a glTF 2.0 model (.gltf with its files, or a .glb) into the engine's Model: meshes
// (triangles, strips and fans; positions, normals, tangents, one set of texture coordinates,
// skin joints and weights), materials (base colour factor and texture, normal map, alpha
// mode, double-sided), the node hierarchy, skins and animation clips, and every picture a
// material uses, decoded. Everything is turned into the engine's left-handed frame.
//
// A file is refused whole, with one message saying what is wrong where, when it is
// truncated or not glTF, when any index or accessor points outside what exists, when its
// nodes form a cycle or a node has two parents, when a picture is missing, broken or too
// large, or when a skin has more joints than a skinned draw takes.

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/model.h"

namespace platform::assets {

// The most joints one skin may have: what one skinned draw takes on every GPU the game runs
// on (three rows of a matrix each, within OpenGL ES 3.0's 256 uniform vectors).
inline constexpr std::size_t kMaxJoints = 64;

// Reads a file the model refers to, by its path inside the content folder ("models/a.bin");
// false with the reason when it cannot.
using AssetFileReader =
    std::function<bool(const std::string& path, std::string& out, std::string* error)>;

// `bytes` is the model file's content, `path` its place in the content folder (its folder is
// where the files it names are looked for). Null with `error` when the file is refused.
std::unique_ptr<Model> readGltf(const std::string& bytes, const std::string& path,
                                const AssetFileReader& readFile, std::string* error);

}  // namespace platform::assets
