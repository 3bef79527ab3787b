/*
 * Answers questions about a loaded Model by walking its lists. parents and restPose give one entry
 * per node in node order, so restTriangles can hand both to modelMatrices and look up the results
 * by node index.
 */
#include "platform/assets/model.h"

namespace platform::assets {

// The first clip wins when names repeat. The pointer leads into clips, so it must not be kept
// across a change to that vector.
const AnimationClip* Model::clip(std::string_view name) const {
  for (const AnimationClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<int> Model::parents() const {
  std::vector<int> out;
  out.reserve(nodes.size());
  for (const Node& n : nodes) out.push_back(n.parent);
  return out;
}

std::vector<NodeTransform> Model::restPose() const {
  std::vector<NodeTransform> out;
  out.reserve(nodes.size());
  for (const Node& n : nodes) out.push_back(n.rest);
  return out;
}

std::size_t Model::triangleCount() const {
  std::size_t n = 0;
  for (const Mesh& m : meshes)
    for (const Primitive& p : m.primitives) n += p.indices.size() / 3;
  return n;
}

void Model::restTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  std::vector<Mat4> placed;
  modelMatrices(parents(), restPose(), placed);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (nodes[n].mesh < 0) continue;
    for (const Primitive& p : meshes[static_cast<std::size_t>(nodes[n].mesh)].primitives) {
      // The output lists are appended to, so indices shift by the vertices already there: with 10
      // in place, index 2 becomes 12.
      const int base = static_cast<int>(vertices.size());
      // A skinned mesh's vertices are already where its skeleton's bind pose puts them.
      const Mat4 place = nodes[n].skin >= 0 ? Mat4{} : placed[n];
      for (const Vec3& v : p.positions) vertices.push_back(place.transformPoint(v));
      for (std::uint32_t i : p.indices) indices.push_back(base + static_cast<int>(i));
    }
  }
}

}  // namespace platform::assets
