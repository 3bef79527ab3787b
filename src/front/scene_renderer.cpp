/*
 * Draws one frame of a DrawList with OpenGL: a shadow pass seen from the light, then sky, ground,
 * solid shapes, collider meshes, models, box outlines, see-through volumes, blended materials,
 * debug lines and last the weapon in hand. Shapes go through one shared instance buffer, which is
 * filled for one list at a time and read back by runs of equal shape, so an upload has to come
 * before the draws that use it. Mesh colliders are cached as flat-shaded buffers and dropped by
 * the first pass that no longer lists them. The shadow pass comes first because it works out the
 * light matrix that the shaded programs receive. The passes share GL state such as the depth mask,
 * blending and the current program, so their order matters.
 */
#include "front/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "front/scene_shaders.h"
#include "platform/assets/model.h"

namespace front {

namespace {

// Per instance: the model matrix's top three rows, the colour, and whether it is scenery.
constexpr GLsizei kInstanceFloats = 17;
// Locations shared by every program (scene_shaders.cpp).
constexpr GLuint kPosition = 0, kNormal = 1, kRow0 = 2, kColor = 5, kSurface = 9;
// Texture units: a material's or the walls' picture, the floors', the shadow map.
constexpr GLint kBaseUnit = 0, kFloorUnit = 1, kShadowUnit = 2;

// Normalized to about (0.29, 0.84, -0.46). Shading and the shadow map take the same vector, so lit
// sides and cast shadows agree.
const Vec3 kLight = platform::normalized(Vec3{0.35f, 1.0f, -0.55f});
constexpr Vec3 kSkyLight{0.62f, 0.74f, 0.92f};
constexpr Vec3 kGroundLight{0.42f, 0.40f, 0.36f};
// One colour for the clear, the sky and the shaded programs, so that they have the same haze to
// fade to.
constexpr Vec3 kHaze{0.76f, 0.83f, 0.90f};
constexpr float kHazeDensity = 0.004f;
constexpr Color kGroundColor{0.42f, 0.48f, 0.38f, 1};
constexpr float kGroundSize = 3000;

// Points the per-instance attributes of the bound vertex array at the record firstInstance of the
// buffer. Instanced draws count from 0, so a run further on is reached by shifting the offsets:
// for instance 2 the colour starts at (2 * 17 + 12) * 4 = 184 bytes.
void setInstanceLayout(GLuint buffer, std::size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
  const auto attribute = [&](GLuint location, GLint size, std::size_t at) {
    const std::size_t offset = (firstInstance * kInstanceFloats + at) * sizeof(float);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
    // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
  };
  // Four vec4s at locations 2 to 5: the three matrix rows and then the colour, as kRow0 + 3 is
  // kColor. The scenery flag follows as the 17th float.
  for (GLuint i = 0; i < 4; ++i) attribute(kRow0 + i, 4, i * 4);
  attribute(kSurface, 1, 16);
}

// Acts on the vertex array bound at the time, so it has to run before another one is bound.
void disableInstanceLayout() {
  for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(kRow0 + i);
  glDisableVertexAttribArray(kSurface);
}

// The attributes that are not arrays take these values.
void setConstantInstance(const Mat4& model, const Color& color) {
  // These values belong to the context and not to the vertex array, so they stay until set again
  // and each draw relying on them sets its own.
  for (GLuint i = 0; i < 3; ++i) glVertexAttrib4fv(kRow0 + i, model.m[i]);
  glVertexAttrib4f(kColor, color.r, color.g, color.b, color.a);
  glVertexAttrib1f(kSurface, 0);
}

// Writes 12 floats of matrix, 4 of colour and 1 flag, in the order setInstanceLayout reads them;
// the two and kInstanceFloats change together. The matrix's bottom row is left out, which suits
// affine matrices only.
void appendInstance(std::vector<float>& out, const ShapeInstance& i) {
  for (int r = 0; r < 3; ++r) out.insert(out.end(), i.model.m[r], i.model.m[r] + 4);
  out.insert(out.end(), {i.color.r, i.color.g, i.color.b, i.color.a, i.surface ? 1.0f : 0.0f});
}

// A joint's matrix as the three rows the model programs read.
void appendRows(std::vector<float>& out, const Mat4& m) {
  for (int r = 0; r < 3; ++r) out.insert(out.end(), m.m[r], m.m[r] + 4);
}

// The most rows drawModels sends for one draw: 64 joints of three rows each.
constexpr std::size_t kMaxJointRows = 192;

// Leaves the new buffer bound to its target, and callers count on that: setVertexLayout reads the
// GL_ARRAY_BUFFER binding, and an index buffer is recorded in the bound vertex array. The caller
// owns the returned name.
template <class Vertex>
GLuint upload(GLenum target, const std::vector<Vertex>& data) {
  GLuint b = 0;
  glGenBuffers(1, &b);
  glBindBuffer(target, b);
  glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(Vertex)), data.data(),
               GL_STATIC_DRAW);
  return b;
}

// Describes the buffer now bound to GL_ARRAY_BUFFER to the vertex array now bound. With normals it
// holds MeshVertex records, without them bare Vec3 positions.
void setVertexLayout(bool withNormals) {
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, withNormals ? stride : sizeof(Vec3),
                        nullptr);
  if (!withNormals) return;
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
}

// Frees the GL objects but leaves the names in the struct, so the owner has to drop the entry or
// be going away itself. Cube edges and collider meshes have no index buffer.
void destroy(const auto& geometry) {
  glDeleteVertexArrays(1, &geometry.vao);
  glDeleteBuffers(1, &geometry.vertices);
  if (geometry.indices) glDeleteBuffers(1, &geometry.indices);
}

}  // namespace

// Needs a current GL context, as programs, buffers and vertex arrays are all made here.
SceneRenderer::SceneRenderer()
    : lit_(std::make_unique<GlProgram>("lit", shaders::kShapeVertex, shaders::kShapeFragment)),
      lines_(std::make_unique<GlProgram>("lines", shaders::kLineVertex, shaders::kLineFragment)),
      sky_(std::make_unique<GlProgram>("sky", shaders::kSkyVertex, shaders::kSkyFragment)),
      models_(
          std::make_unique<GlProgram>("models", shaders::kModelVertex, shaders::kModelFragment)),
      shapeDepth_(std::make_unique<GlProgram>("shape shadows", shaders::kShapeDepthVertex,
                                              shaders::kDepthFragment)),
      modelDepth_(std::make_unique<GlProgram>("model shadows", shaders::kModelDepthVertex,
                                              shaders::kDepthFragment)) {
  // The layout relies on six packed floats: position at byte 0, normal at byte 12, stride 24.
  static_assert(sizeof(MeshVertex) == 6 * sizeof(float));
  glGenBuffers(1, &instanceBuffer_);
  // The enum's value is the index into shapes_, which the draw calls rely on when they look a
  // shape up.
  for (int s = 0; s < kShapeCount; ++s) {
    const ShapeMesh mesh = shapeMesh(static_cast<Shape>(s));
    Geometry& g = shapes_[s];
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    g.vertices = upload(GL_ARRAY_BUFFER, mesh.vertices);
    setVertexLayout(true);
    // The element buffer binding is part of the vertex array, so this upload has to happen while
    // g.vao is bound.
    g.indices = upload(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    g.count = static_cast<GLsizei>(mesh.indices.size());
  }
  const std::vector<Vec3> edges = cubeEdges();
  glGenVertexArrays(1, &edges_.vao);
  glBindVertexArray(edges_.vao);
  edges_.vertices = upload(GL_ARRAY_BUFFER, edges);
  setVertexLayout(false);
  // Without indices the count is of vertices, two for each edge.
  edges_.count = static_cast<GLsizei>(edges.size());

  glGenVertexArrays(1, &lineVao_);
  glBindVertexArray(lineVao_);
  glGenBuffers(1, &lineBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  // A line vertex is a position and an RGBA colour, 28 bytes. The pointers remember lineBuffer_
  // itself, so drawLines can refill it later without describing the layout again.
  const auto stride = static_cast<GLsizei>(7 * sizeof(float));
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  // No attributes are ever attached to this one; a core profile context still wants a vertex array
  // bound for the sky's draw.
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(0);
}

// The context that made these objects has to be current here too.
SceneRenderer::~SceneRenderer() {
  for (const Geometry& g : shapes_) destroy(g);
  destroy(edges_);
  for (auto& [key, m] : meshes_) destroy(m.geometry);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteBuffers(1, &lineBuffer_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteVertexArrays(1, &skyVao_);
}

// Keeps the pointers and not the pictures, so both images have to stay alive until they are
// replaced or drawing ends. A tile size of zero or less becomes 2.
void SceneRenderer::setSurfaces(const platform::assets::Image* wall,
                                const platform::assets::Image* floor, float tileMetres) {
  wall_ = wall;
  floor_ = floor;
  tileMetres_ = tileMetres > 0 ? tileMetres : 2;
}

// Makes the program current and gives it all that stays the same over a frame. It reads
// viewProjection_, eye_ and lightViewProjection_, so draw sets those first.
void SceneRenderer::setFrameUniforms(const GlProgram& program) {
  program.use();
  // Mat4 is stored by rows, so GL_TRUE has GL transpose it on the way in.
  glUniformMatrix4fv(program.uniform("uViewProjection"), 1, GL_TRUE, &viewProjection_.m[0][0]);
  glUniform3f(program.uniform("uEye"), eye_.x, eye_.y, eye_.z);
  glUniform3f(program.uniform("uLight"), kLight.x, kLight.y, kLight.z);
  glUniform3f(program.uniform("uSky"), kSkyLight.x, kSkyLight.y, kSkyLight.z);
  glUniform3f(program.uniform("uGround"), kGroundLight.x, kGroundLight.y, kGroundLight.z);
  glUniform3f(program.uniform("uHaze"), kHaze.x, kHaze.y, kHaze.z);
  glUniform1f(program.uniform("uHazeDensity"), kHazeDensity);
  glUniformMatrix4fv(program.uniform("uLightMatrix"), 1, GL_TRUE, &lightViewProjection_.m[0][0]);
  glUniform1f(program.uniform("uShadowTexel"), 1.0f / ShadowMap::kSize);
  glUniform1i(program.uniform("uShadow"), kShadowUnit);
  glUniform1i(program.uniform("uBase"), kBaseUnit);
  glUniform1i(program.uniform("uWall"), kBaseUnit);
  glUniform1i(program.uniform("uFloor"), kFloorUnit);
  glUniform1f(program.uniform("uTileMetres"), tileMetres_);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadow_.texture());
  glActiveTexture(GL_TEXTURE0 + kFloorUnit);
  glBindTexture(GL_TEXTURE_2D, textures_.get(floor_));
  // The base unit comes last so that it stays the active one. It is shared: drawModels binds
  // material pictures there, so a shape pass after models has to call this function again to get
  // the wall picture back.
  glActiveTexture(GL_TEXTURE0 + kBaseUnit);
  glBindTexture(GL_TEXTURE_2D, textures_.get(wall_));
}

// Draws each model's parts with a program that is already current. The blended flag picks one half
// of the materials, so a full picture takes two calls, one with false and one with true; the
// shadow pass makes only the first, and see-through materials cast no shadow.
void SceneRenderer::drawModels(const std::vector<ModelInstance>& models, const GlProgram& program,
                               bool depthOnly, bool blended) {
  const GLint world = program.uniform("uWorld"), joints = program.uniform("uJoints");
  const GLint baseColor = program.uniform("uBaseColor"), cutoff = program.uniform("uAlphaCutoff");
  std::vector<float> rows;
  for (const ModelInstance& mi : models) {
    if (depthOnly && !mi.castShadows) continue;
    const platform::assets::Model& m = *mi.model;
    glUniformMatrix4fv(world, 1, GL_TRUE, &mi.world.m[0][0]);
    for (const ModelMeshes::Draw& d : modelMeshes_.of(m)) {
      // A part without a material gets the default one.
      const platform::assets::Material material =
          d.material >= 0 ? m.materials[static_cast<std::size_t>(d.material)]
                          : platform::assets::Material{};
      if ((material.alphaMode == platform::assets::AlphaMode::Blend) != blended) continue;
      rows.clear();
      // A skinned part sends one matrix per joint. A part with no skin, or whose skin has no
      // matrices in this instance, is placed rigidly by its node's single matrix.
      if (d.skin >= 0 && static_cast<std::size_t>(d.skin) < mi.skins.size()) {
        for (const Mat4& j : mi.skins[static_cast<std::size_t>(d.skin)]) appendRows(rows, j);
      } else {
        appendRows(rows, mi.nodes[static_cast<std::size_t>(d.node)]);
      }
      // Counts vec4 rows, not floats: 20 joints make 240 floats and so 60 rows. Past 64 joints the
      // rest are not sent.
      const auto count = static_cast<GLsizei>(std::min(rows.size() / 4, kMaxJointRows));
      glUniform4fv(joints, count, rows.data());
      if (!depthOnly) {
        const Color c = material.baseColor;
        glUniform4f(baseColor, c.r * mi.tint.r, c.g * mi.tint.g, c.b * mi.tint.b, c.a * mi.tint.a);
        // Only masked materials have a cutoff; the others send -1, which is below any alpha.
        glUniform1f(cutoff, material.alphaMode == platform::assets::AlphaMode::Mask
                                ? material.alphaCutoff
                                : -1.0f);
        const platform::assets::Image* picture = nullptr;
        bool repeat = true;
        if (material.baseColorTexture >= 0) {
          const auto& t = m.textures[static_cast<std::size_t>(material.baseColorTexture)];
          picture = &m.images[static_cast<std::size_t>(t.image)].pixels;
          repeat = t.wrapS != platform::assets::TextureWrap::ClampToEdge;
        }
        glActiveTexture(GL_TEXTURE0 + kBaseUnit);
        glBindTexture(GL_TEXTURE_2D, textures_.get(picture, repeat));
      }
      glBindVertexArray(d.vao);
      glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT, nullptr);
    }
  }
}

// Renders the opaque scene from the light and leaves the matrix used in lightViewProjection_.
// Expects solid to be sorted by shape already.
void SceneRenderer::drawShadows(const std::vector<ShapeInstance>& solid, const DrawList& list,
                                const Camera& camera, int width, int height) {
  // Round what the camera looks at: a little ahead of it, where most of the view is.
  const Vec3 ahead = camera.rotation * Vec3::forward();
  // Only the level part of the view direction counts. Looking straight ahead moves the centre a
  // quarter of the map's width forward, looking 60 degrees down half of that, and looking straight
  // down leaves it at the camera.
  const Vec3 focus = camera.position + Vec3{ahead.x, 0, ahead.z} * (ShadowMap::kHalfWidth * 0.5f);
  lightViewProjection_ = shadow_.begin(kLight, focus);
  shapeDepth_->use();
  glUniformMatrix4fv(shapeDepth_->uniform("uViewProjection"), 1, GL_TRUE,
                     &lightViewProjection_.m[0][0]);
  uploadInstances(solid);
  for (int s = 0; s < kShapeCount; ++s)
    drawInstances(shapes_[s], static_cast<Shape>(s), solid, GL_TRIANGLES);
  drawMeshes(list.meshes);
  modelDepth_->use();
  glUniformMatrix4fv(modelDepth_->uniform("uViewProjection"), 1, GL_TRUE,
                     &lightViewProjection_.m[0][0]);
  drawModels(list.models, *modelDepth_, true, false);
  shadow_.end(width, height);
}

// Replaces the whole content of the buffer, so only the list uploaded last can be drawn. Indices
// given to setInstanceLayout count within that list.
void SceneRenderer::uploadInstances(const std::vector<ShapeInstance>& instances) {
  std::vector<float> data;
  data.reserve(instances.size() * kInstanceFloats);
  for (const ShapeInstance& i : instances) appendInstance(data, i);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STREAM_DRAW);
}

// `all` is in the instance buffer; draws the runs of `shape` in it.
void SceneRenderer::drawInstances(const Geometry& g, Shape shape,
                                  const std::vector<ShapeInstance>& all, GLenum mode) {
  // The layout calls below change this vertex array, so it is bound first.
  glBindVertexArray(g.vao);
  std::size_t i = 0;
  while (i < all.size()) {
    if (all[i].shape != shape) {
      ++i;
      continue;
    }
    // One draw per run: for Cube, Cube, Sphere, Cube, drawing cubes takes two draws, of 2
    // instances from 0 and of 1 from 3. In a sorted list each shape is a single run.
    std::size_t end = i;
    while (end < all.size() && all[end].shape == shape) ++end;
    setInstanceLayout(instanceBuffer_, i);
    const auto count = static_cast<GLsizei>(end - i);
    if (g.indices)
      glDrawElementsInstanced(mode, g.count, GL_UNSIGNED_INT, nullptr, count);
    else
      glDrawArraysInstanced(mode, 0, g.count, count);
    i = end;
  }
  disableInstanceLayout();
}

// Runs twice a frame with the same list, for the shadows and for the solid scene, under whichever
// program is current. The first call builds what is new and the second finds it in the cache.
void SceneRenderer::drawMeshes(const std::vector<MeshInstance>& meshes) {
  for (auto& [key, m] : meshes_) m.used = false;
  for (const MeshInstance& mi : meshes) {
    // Index and generation together name the collider, so a later collider with the same index but
    // another generation gets its own entry.
    const auto key = std::pair{mi.collider.index(), mi.collider.generation()};
    auto it = meshes_.find(key);
    // Rebuilt when the vertex array is another one or the number of indices differs. The entry is
    // compared by address and size, not by content.
    if (it != meshes_.end() &&
        (it->second.vertices != mi.vertices || it->second.size != mi.indices->size())) {
      destroy(it->second.geometry);
      meshes_.erase(it);
      it = meshes_.end();
    }
    if (it == meshes_.end()) {
      // Flat triangles: each gets its own corners and the normal of its plane.
      std::vector<MeshVertex> flat;
      const auto count = static_cast<int>(mi.vertices->size());
      // Written as t + 2 < size so that an empty list cannot wrap round. Of 7 indices, 6 make two
      // triangles and the last is ignored.
      for (std::size_t t = 0; t + 2 < mi.indices->size(); t += 3) {
        const int a = (*mi.indices)[t], b = (*mi.indices)[t + 1], c = (*mi.indices)[t + 2];
        // A triangle that names a missing vertex is left out; the rest of the mesh is still drawn.
        if (std::min({a, b, c}) < 0 || std::max({a, b, c}) >= count) continue;
        const Vec3 pa = (*mi.vertices)[static_cast<std::size_t>(a)];
        const Vec3 pb = (*mi.vertices)[static_cast<std::size_t>(b)];
        const Vec3 pc = (*mi.vertices)[static_cast<std::size_t>(c)];
        const Vec3 n = platform::normalized(platform::cross(pb - pa, pc - pa));
        // Corners are not shared, since neighbouring triangles need different normals at the same
        // point: a square of 4 vertices and 6 indices becomes 6 vertices.
        flat.insert(flat.end(), {{pa, n}, {pb, n}, {pc, n}});
      }
      CachedMesh m;
      glGenVertexArrays(1, &m.geometry.vao);
      glBindVertexArray(m.geometry.vao);
      m.geometry.vertices = upload(GL_ARRAY_BUFFER, flat);
      setVertexLayout(true);
      m.geometry.count = static_cast<GLsizei>(flat.size());
      m.vertices = mi.vertices;
      m.size = mi.indices->size();
      // The copy carries the GL names into the map, which owns them from here; destroy has to be
      // called before an entry is erased.
      it = meshes_.emplace(key, m).first;
    }
    it->second.used = true;
    glBindVertexArray(it->second.geometry.vao);
    // This vertex array has no instance arrays, so matrix, colour and flag come from the constant
    // attributes.
    setConstantInstance(mi.model, mi.color);
    glDrawArrays(GL_TRIANGLES, 0, it->second.geometry.count);
  }
  // A collider no longer drawn (gone, or its scene unloaded) gives its buffers back.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.used) {
      ++it;
      continue;
    }
    destroy(it->second.geometry);
    it = meshes_.erase(it);
  }
}

void SceneRenderer::drawLines(const std::vector<LineSegment>& lines) {
  std::vector<float> data;
  // Two ends of 7 floats each.
  data.reserve(lines.size() * 14);
  for (const LineSegment& l : lines)
    for (const Vec3& p : {l.a, l.b})
      data.insert(data.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STREAM_DRAW);
  // Colour is an array in lineVao_, so the one given here has no effect; the call is there for the
  // matrix rows, which might still hold the last mesh's placement.
  setConstantInstance(Mat4{}, {});
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
}

// Expects a current context and draws into the window's width and height. Much of the GL state is
// set anew, and the list itself stays unchanged because sorting works on copies.
void SceneRenderer::draw(const DrawList& list, const Camera& camera, int width, int height) {
  // The solid scene, sorted by shape so that each shape is one instanced draw.
  std::vector<ShapeInstance> solid = list.solid;
  std::stable_sort(solid.begin(), solid.end(), [](const ShapeInstance& a, const ShapeInstance& b) {
    return a.shape < b.shape;
  });
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // A scissor left on would also cut the clears below.
  glDisable(GL_SCISSOR_TEST);
  drawShadows(solid, list, camera, width, height);

  glViewport(0, 0, width, height);
  // A window of height 0 counts as 1, which avoids dividing by zero.
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  viewProjection_ =
      Mat4::perspective(camera.verticalFov, aspect, camera.nearPlane, camera.farPlane) *
      Mat4::view(camera.position, camera.rotation);
  // Used by the shaded programs and by the sorting of see-through volumes further down.
  eye_ = camera.position;
  glClearColor(kHaze.x, kHaze.y, kHaze.z, 1);
  // glClear leaves the depth buffer alone while depth writing is off.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);

  // The sky behind everything.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  sky_->use();
  // Half the height of the view at distance 1: a field of 60 degrees gives tan 30 = 0.577, and a
  // 16:9 window then spreads 1.03 to each side.
  const float tanY = std::tan(camera.verticalFov * platform::kDegToRad * 0.5f);
  const Vec3 right = camera.rotation * Vec3::right(), up = camera.rotation * Vec3::up(),
             forward = camera.rotation * Vec3::forward();
  glUniform3f(sky_->uniform("uRight"), right.x, right.y, right.z);
  glUniform3f(sky_->uniform("uUp"), up.x, up.y, up.z);
  glUniform3f(sky_->uniform("uForward"), forward.x, forward.y, forward.z);
  glUniform2f(sky_->uniform("uSpread"), tanY * aspect, tanY);
  glUniform3f(sky_->uniform("uLight"), kLight.x, kLight.y, kLight.z);
  glUniform3f(sky_->uniform("uHaze"), kHaze.x, kHaze.y, kHaze.z);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  // The ground writes no depth: whatever the scene puts at or below y = 0 covers it.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  setFrameUniforms(*lit_);
  // Centred under the camera in x and z, so its edge stays equally far however far the player
  // walks.
  const std::vector<ShapeInstance> ground{
      {Shape::Quad,
       Mat4::pose({camera.position.x, 0, camera.position.z}, Quat::identity(),
                  {kGroundSize, 1, kGroundSize}),
       kGroundColor}};
  uploadInstances(ground);
  drawInstances(shapes_[static_cast<int>(Shape::Quad)], Shape::Quad, ground, GL_TRIANGLES);

  glDepthMask(GL_TRUE);
  // The ground has just replaced the solid shapes that the shadow pass uploaded, so they go in
  // again.
  uploadInstances(solid);
  for (int s = 0; s < kShapeCount; ++s)
    drawInstances(shapes_[s], static_cast<Shape>(s), solid, GL_TRIANGLES);
  drawMeshes(list.meshes);
  setFrameUniforms(*models_);
  drawModels(list.models, *models_, false, false);

  // Box outlines, a darker shade of each box, so that neighbouring blocks read apart.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  lines_->use();
  glUniformMatrix4fv(lines_->uniform("uViewProjection"), 1, GL_TRUE, &viewProjection_.m[0][0]);
  // The outlines lie on the faces of their own boxes, at nearly the same depth, hence a bias here
  // and none for the debug lines, which skip the depth test.
  glUniform1f(lines_->uniform("uDepthBias"), 0.0004f);
  glUniform2f(lines_->uniform("uShade"), 0.45f, 0.55f);
  glDepthMask(GL_FALSE);
  // Still reads the solid shapes uploaded above: meshes and models use buffers of their own. An
  // upload put in between would outline the wrong instances.
  drawInstances(edges_, Shape::Cube, solid, GL_LINES);

  // See-through volumes, farthest first, over the solid scene.
  std::vector<ShapeInstance> clear = list.seeThrough;
  // Distance from the eye to the instance's origin, the fourth column of its matrix. Volumes at 4
  // and 10 metres are drawn 10 first, so that the nearer one blends over the farther.
  const auto depth = [&](const ShapeInstance& i) {
    return platform::distance(Vec3{i.model.m[0][3], i.model.m[1][3], i.model.m[2][3]}, eye_);
  };
  std::stable_sort(clear.begin(), clear.end(), [&](const ShapeInstance& a, const ShapeInstance& b) {
    return depth(a) > depth(b);
  });
  if (!clear.empty()) {
    setFrameUniforms(*lit_);
    // Uploaded after sorting, so that index i means the same volume in clear and in the buffer.
    uploadInstances(clear);
    for (std::size_t i = 0; i < clear.size(); ++i) {
      // One at a time, to keep the far-to-near order across shapes.
      const Shape s = clear[i].shape;
      const Geometry& g = shapes_[static_cast<int>(s)];
      glBindVertexArray(g.vao);
      setInstanceLayout(instanceBuffer_, i);
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, 1);
    }
    disableInstanceLayout();
  }

  // Blended materials after everything solid, without writing depth.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Other programs have been current since the solid models, so this one is selected again along
  // with its uniforms.
  setFrameUniforms(*models_);
  drawModels(list.models, *models_, false, true);

  // The debug shapes over everything, models included, so that what collides shows through
  // what is drawn.
  if (!list.lines.empty()) {
    glDisable(GL_DEPTH_TEST);
    lines_->use();
    glUniformMatrix4fv(lines_->uniform("uViewProjection"), 1, GL_TRUE, &viewProjection_.m[0][0]);
    glUniform1f(lines_->uniform("uDepthBias"), 0.0f);
    glUniform2f(lines_->uniform("uShade"), 1, 1);
    drawLines(list.lines);
  }

  // The weapon in hand over a cleared depth: a wall the player stands against never cuts it.
  if (!list.inHand.empty()) {
    glDisable(GL_BLEND);
    // Depth writing was off for the passes before. It has to be on both for the clear to work and
    // for the weapon's own parts to hide one another.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    std::vector<ShapeInstance> held = list.inHand;
    std::stable_sort(held.begin(), held.end(), [](const ShapeInstance& a, const ShapeInstance& b) {
      return a.shape < b.shape;
    });
    // Models may have left a material's picture on the base unit; this puts the wall picture back
    // as well as selecting the program.
    setFrameUniforms(*lit_);
    uploadInstances(held);
    for (int s = 0; s < kShapeCount; ++s)
      drawInstances(shapes_[s], static_cast<Shape>(s), held, GL_TRIANGLES);
  }
  // Left for whoever draws next: depth writing on, depth test off and no vertex array bound.
  // Blending stays as the last pass set it, off after a weapon and on otherwise.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace front
