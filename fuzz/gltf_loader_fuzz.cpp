// libFuzzer target: the glTF reader on arbitrary bytes, as a .glb or a .gltf. The files it
// names resolve to one small picture ("models/a.png") or to nothing, so that buffers, data
// URIs and pictures are all reached. It must refuse with a reason or give a model whose every
// index points at something that exists.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/assets/gltf_reader.h"

namespace {

// A 1 x 1 PNG.
const unsigned char kPixel[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
    0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

bool sound(const platform::assets::Model& m) {
  for (const auto& n : m.nodes) {
    if (n.parent >= static_cast<int>(&n - m.nodes.data())) return false;
    if (n.mesh >= static_cast<int>(m.meshes.size())) return false;
    if (n.skin >= static_cast<int>(m.skins.size())) return false;
  }
  for (const auto& mesh : m.meshes)
    for (const auto& p : mesh.primitives)
      for (std::uint32_t i : p.indices)
        if (i >= p.positions.size()) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const platform::assets::AssetFileReader reader = [](const std::string& path, std::string& out,
                                                      std::string* error) {
    if (path == "models/a.png") {
      out.assign(reinterpret_cast<const char*>(kPixel), sizeof kPixel);
      return true;
    }
    if (error) *error = "cannot be read (No such file or directory)";
    return false;
  };
  std::string error;
  auto model = platform::assets::readGltf(bytes, "models/fuzz.gltf", reader, &error);
  if (model && !sound(*model)) __builtin_trap();
  if (!model && error.empty()) __builtin_trap();
  return 0;
}
