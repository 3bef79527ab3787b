#pragma once
// A model as the engine keeps it, whatever file it came from: meshes with their materials,
// the node hierarchy, skins and animation clips, and the pictures its materials use. All of
// it is in the engine's frame (left-handed: x right, y up, z forward, so a glTF model's
// front, +z, is the object's forward) and checked when it is made: every index points at
// something that exists, and parents come before their children.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/pose.h"
#include "platform/assets/image.h"
#include "platform/core/mat4.h"
#include "platform/core/math.h"

namespace platform::assets {

enum class AlphaMode { Opaque, Mask, Blend };
enum class TextureWrap { Repeat, ClampToEdge, MirroredRepeat };

struct TextureRef {
  int image = -1;  // into Model::images
  TextureWrap wrapS = TextureWrap::Repeat, wrapT = TextureWrap::Repeat;
  bool nearest = false;  // magnified without smoothing (pixel art)
};

struct Material {
  std::string name;
  Color baseColor = Color::white();
  int baseColorTexture = -1;  // into Model::textures
  int normalTexture = -1;
  float normalScale = 1;
  float metallic = 0, roughness = 1;
  AlphaMode alphaMode = AlphaMode::Opaque;
  float alphaCutoff = 0.5f;
  bool doubleSided = false;
};

struct Vec2f {
  float x = 0, y = 0;
};

// One draw of a mesh: indexed triangles of one material. Attributes a file leaves out are
// empty (normals are made from the faces, texture coordinates read as 0).
struct Primitive {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<std::array<float, 4>> tangents;  // xyz and the bitangent's sign
  std::vector<Vec2f> uvs;
  std::vector<std::array<std::uint16_t, 4>> joints;  // into the skin's joints
  std::vector<std::array<float, 4>> weights;         // summing to 1
  std::vector<std::uint32_t> indices;                // three per triangle, counter-clockwise
  int material = -1;                                 // -1: the default material
};

struct Mesh {
  std::string name;
  std::vector<Primitive> primitives;
};

struct Node {
  std::string name;
  int parent = -1;  // below this node's own index
  NodeTransform rest;
  int mesh = -1;
  int skin = -1;
};

struct Skin {
  std::string name;
  std::vector<int> joints;        // nodes
  std::vector<Mat4> inverseBind;  // one per joint
};

struct ModelImage {
  std::string source;  // the file it came from, or "embedded"
  Image pixels;
};

struct Model {
  std::string file;
  std::vector<Node> nodes;
  std::vector<Mesh> meshes;
  std::vector<Material> materials;
  std::vector<TextureRef> textures;
  std::vector<ModelImage> images;
  std::vector<Skin> skins;
  std::vector<AnimationClip> clips;
  Vec3 boundsMin, boundsMax;  // of the rest pose, in the model's frame

  const AnimationClip* clip(std::string_view name) const;
  std::vector<int> parents() const;
  std::vector<NodeTransform> restPose() const;
  std::size_t triangleCount() const;
  // Every triangle of the rest pose in the model's frame, as one vertex and index list:
  // what a MeshCollider built from the model collides with.
  void restTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;
};

}  // namespace platform::assets
