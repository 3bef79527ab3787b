#pragma once
// Draws a scene's draw list with OpenGL 3.3 core and a depth buffer: the sky, the ground
// plane at y = 0 (under everything the scene puts there), the solid shapes lit by a sun and
// the sky with a metre grid on what faces up and a haze with distance, the outlines of
// boxes, mesh colliders, then the see-through shapes and the debug lines. Needs a current
// context; the unit shapes are uploaded once, instances every frame, and each mesh
// collider's triangles once while it is drawn.

#include <map>
#include <memory>
#include <utility>

#include "front/camera_choice.h"
#include "front/gl.h"
#include "front/gl_program.h"
#include "front/scene_draw_list.h"

namespace front {

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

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

  std::unique_ptr<GlProgram> lit_, lines_, sky_;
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
