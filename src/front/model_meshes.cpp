/*
 * Turns a model's primitives into GL vertex arrays and keeps them in a map keyed by the model's
 * address. of() is the way in: a first request walks the nodes, sends each primitive that has
 * indices through upload(), and stores the list; later requests return that list without touching
 * GL. Because the walk goes by node, a mesh hung on two nodes gives two sets of buffers, each with
 * its own node and skin. clear() deletes the GL objects and then the map entries, and the
 * destructor runs it, so a context must be current there too.
 */
#include "front/model_meshes.h"

#include <cstddef>

#include "platform/assets/model.h"

namespace front {

namespace {

// Locations the model programs read (scene_shaders.cpp).
constexpr GLuint kPosition = 0, kNormal = 1, kUv = 6, kJoints = 7, kWeights = 8;
constexpr int kFloats = 16;  // position 3, normal 3, uv 2, joints 4, weights 4

ModelMeshes::Draw upload(const platform::assets::Primitive& p) {
  const std::size_t n = p.positions.size();
  std::vector<platform::Vec3> normals = p.normals;
  if (normals.size() != n) {
    // Made from the faces: each vertex the sum of its triangles' normals.
    normals.assign(n, {});
    // An incomplete last triangle is left out: with 7 indices t takes 0 and 3, and 6 fails the
    // test.
    for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
      const platform::Vec3 a = p.positions[p.indices[t]], b = p.positions[p.indices[t + 1]],
                           c = p.positions[p.indices[t + 2]];
      // Left at its full length, twice the triangle's area, so that larger faces weigh more in the
      // sum.
      const platform::Vec3 f = platform::cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) normals[p.indices[t + static_cast<std::size_t>(k)]] += f;
    }
    for (auto& v : normals) v = platform::normalized(v);
  }
  std::vector<float> data;
  data.reserve(n * kFloats);
  for (std::size_t i = 0; i < n; ++i) {
    const platform::Vec3& v = p.positions[i];
    data.insert(data.end(), {v.x, v.y, v.z, normals[i].x, normals[i].y, normals[i].z});
    if (i < p.uvs.size())
      data.insert(data.end(), {p.uvs[i].x, p.uvs[i].y});
    else
      data.insert(data.end(), {0.0f, 0.0f});
    if (i < p.joints.size() && i < p.weights.size()) {
      for (auto j : p.joints[i]) data.push_back(static_cast<float>(j));
      data.insert(data.end(), p.weights[i].begin(), p.weights[i].end());
    } else {
      data.insert(data.end(), {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f});
    }
  }
  ModelMeshes::Draw d;
  glGenVertexArrays(1, &d.vao);
  glBindVertexArray(d.vao);
  glGenBuffers(1, &d.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, d.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(kFloats * sizeof(float));
  // Offsets count floats, not bytes: with 4-byte floats the joints at 8 start at byte 32 of a
  // 64-byte vertex. They must follow the order in which data was filled.
  const auto attribute = [&](GLuint location, GLint size, int offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(
        location, size, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(static_cast<std::size_t>(offset) * sizeof(float)));
  };
  attribute(kPosition, 3, 0);
  attribute(kNormal, 3, 3);
  attribute(kUv, 2, 6);
  attribute(kJoints, 4, 8);
  attribute(kWeights, 4, 12);
  glGenBuffers(1, &d.indices);
  // The vertex array records this binding, so it has to be made while d.vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(p.indices.size() * sizeof(std::uint32_t)), p.indices.data(),
               GL_STATIC_DRAW);
  d.count = static_cast<GLsizei>(p.indices.size());
  d.material = p.material;
  // Unbound first, so that a later index buffer binding cannot land in this vertex array.
  glBindVertexArray(0);
  return d;
}

}  // namespace

ModelMeshes::~ModelMeshes() { clear(); }

// Ends the life of every list of() has returned; a reference held across this call dangles.
void ModelMeshes::clear() {
  for (auto& [model, draws] : models_)
    for (const Draw& d : draws) {
      glDeleteVertexArrays(1, &d.vao);
      glDeleteBuffers(1, &d.vertices);
      glDeleteBuffers(1, &d.indices);
    }
  models_.clear();
}

const std::vector<ModelMeshes::Draw>& ModelMeshes::of(const platform::assets::Model& model) {
  if (auto it = models_.find(&model); it != models_.end()) return it->second;
  std::vector<Draw> draws;
  for (std::size_t n = 0; n < model.nodes.size(); ++n) {
    const platform::assets::Node& node = model.nodes[n];
    if (node.mesh < 0) continue;
    for (const auto& p : model.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
      if (p.indices.empty()) continue;
      Draw d = upload(p);
      d.node = static_cast<int>(n);
      d.skin = node.skin;
      draws.push_back(d);
    }
  }
  // Adding other models does not move a map's entries, so the reference holds until clear().
  return models_.emplace(&model, std::move(draws)).first->second;
}

}  // namespace front
