#pragma once
// Models on the GPU: every primitive of a model uploaded once into its own vertex array
// (position, normal, texture coordinates, four joints and weights; a rigid mesh's vertices
// all on joint 0 with weight 1) and kept while its model is. Needs a current GL context.

#include <map>
#include <vector>

#include "front/gl.h"

namespace platform::assets {
struct Model;
}  // namespace platform::assets

namespace front {

class ModelMeshes {
 public:
  struct Draw {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei count = 0;
    int node = -1;      // the node it hangs on
    int skin = -1;      // the skin it is drawn with, or -1: rigid, on its node
    int material = -1;  // -1: the default material
  };

  ModelMeshes() = default;
  ~ModelMeshes();
  ModelMeshes(const ModelMeshes&) = delete;
  ModelMeshes& operator=(const ModelMeshes&) = delete;

  const std::vector<Draw>& of(const platform::assets::Model& model);
  void clear();

 private:
  std::map<const platform::assets::Model*, std::vector<Draw>> models_;
};

}  // namespace front
