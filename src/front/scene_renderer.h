#pragma once
// Draws a scene's draw list with OpenGL 3.3 core or OpenGL ES 3.0 and a depth buffer: first
// the sun's shadow map (every solid shape and every model that casts shadows), then the sky,
// the ground plane at y = 0 (under everything the scene puts there), the solid shapes lit by
// the sun, with its shadow, and the sky, scenery wearing the level's wall and floor pictures
// and other shapes a metre grid on what faces up, a haze with distance, the outlines of
// boxes, mesh colliders, the models (textured, lit, skinned on the GPU), then the see-through
// shapes and, over everything, the debug lines. Needs a current context; the unit shapes are
// uploaded once, instances every frame, each mesh collider's triangles once while it is
// drawn, and each model and picture once.

#include <map>
#include <memory>
#include <utility>

#include "front/camera_choice.h"
#include "front/gl.h"
#include "front/gl_program.h"
#include "front/gl_textures.h"
#include "front/model_meshes.h"
#include "front/scene_draw_list.h"
#include "front/shadow_map.h"

namespace platform::assets {
struct Image;
}  // namespace platform::assets

namespace front {

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // The pictures scenery wears (null: none, plain colours), repeated every `tileMetres`.
  void setSurfaces(const platform::assets::Image* wall, const platform::assets::Image* floor,
                   float tileMetres = 2);

  // Into the current framebuffer's `width` x `height` pixels; clears colour and depth.
  void draw(const DrawList& list, const Camera& camera, int width, int height);

 private:
  struct Geometry {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei count = 0;
  };
  struct CachedMesh {
    Geometry geometry;
    const std::vector<Vec3>* vertices = nullptr;
    std::size_t size = 0;
    bool used = false;
  };

  void drawInstances(const Geometry& g, Shape shape, const std::vector<ShapeInstance>& all,
                     GLenum mode);
  void uploadInstances(const std::vector<ShapeInstance>& instances);
  void drawMeshes(const std::vector<MeshInstance>& meshes);
  void drawLines(const std::vector<LineSegment>& lines);
  void setFrameUniforms(const GlProgram& program);
  void drawShadows(const std::vector<ShapeInstance>& solid, const DrawList& list,
                   const Camera& camera, int width, int height);
  // Each model's draws with `program` (the lit one, or the depth one when `depthOnly`).
  void drawModels(const std::vector<ModelInstance>& models, const GlProgram& program,
                  bool depthOnly, bool blended);

  std::unique_ptr<GlProgram> lit_, lines_, sky_, models_, shapeDepth_, modelDepth_;
  ShadowMap shadow_;
  GlTextures textures_;
  ModelMeshes modelMeshes_;
  const platform::assets::Image* wall_ = nullptr;
  const platform::assets::Image* floor_ = nullptr;
  float tileMetres_ = 2;
  Mat4 lightViewProjection_;
  Geometry shapes_[kShapeCount];
  Geometry edges_;
  GLuint instanceBuffer_ = 0;
  GLuint lineVao_ = 0, lineBuffer_ = 0;
  GLuint skyVao_ = 0;
  std::map<std::pair<std::uint32_t, std::uint32_t>, CachedMesh> meshes_;
  Mat4 viewProjection_;
  Vec3 eye_;
};

}  // namespace front
