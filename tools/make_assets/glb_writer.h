#pragma once
// A small glTF 2.0 binary (.glb) writer for the project's generated models: one buffer,
// tightly packed accessors of floats and unsigned shorts, pictures embedded as PNG. Keys come
// out sorted and numbers in their shortest exact form, so the same model is the same bytes.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tools {

struct GlbVertex {
  std::array<float, 3> position{};
  std::array<float, 3> normal{};
  std::array<float, 2> uv{};
  std::array<std::uint16_t, 4> joints{};  // skinned meshes only
  std::array<float, 4> weights{};
};

class GlbWriter {
 public:
  // A picture (PNG bytes) as image + texture; returns the texture index.
  int addTexture(const std::vector<std::uint8_t>& png, bool repeat = true);
  // A material with a base colour texture (-1: none) and factor; returns its index.
  int addMaterial(const std::string& name, int baseColorTexture,
                  std::array<float, 4> factor = {1, 1, 1, 1}, bool blend = false);
  // A mesh of one primitive; `skinned` writes JOINTS_0 and WEIGHTS_0. Returns the mesh index.
  int addMesh(const std::string& name, const std::vector<GlbVertex>& vertices,
              const std::vector<std::uint16_t>& indices, int material, bool skinned);
  // A node; returns its index. `children` are node indices.
  int addNode(nlohmann::json node);
  void setChildren(int node, const std::vector<int>& children);
  // A skin over `joints` with their inverse bind matrices (16 column-major floats each).
  int addSkin(const std::string& name, const std::vector<int>& joints,
              const std::vector<std::array<float, 16>>& inverseBind);
  // An animation channel set: each channel animates one node's path from times and values.
  struct Channel {
    int node = 0;
    std::string path;  // "translation" or "rotation"
    std::vector<float> times;
    std::vector<float> values;  // 3 or 4 per key
  };
  void addAnimation(const std::string& name, const std::vector<Channel>& channels);

  // The file: the scene's roots and everything added.
  std::vector<std::uint8_t> finish(const std::vector<int>& roots);

 private:
  int addView(const void* data, std::size_t bytes, int target);
  int addAccessor(int view, int componentType, std::size_t count, const std::string& type,
                  const std::vector<float>* minValues = nullptr,
                  const std::vector<float>* maxValues = nullptr);

  nlohmann::json doc_ = nlohmann::json::object();
  std::vector<std::uint8_t> bin_;
};

}  // namespace tools
