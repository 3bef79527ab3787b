#pragma once
// The window's 3D view of a scene, worked out without any graphics library: which camera
// looks at the scene, every enabled collider as flat-shaded faces, and the projection of
// faces, lines and debug shapes to window pixels. The drawing front-end only fills the
// polygons it is handed, farthest first, so nothing here needs a depth buffer.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/debug_draw/debug_draw.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace desktop {

using platform::Color;
using platform::Quat;
using platform::Vec3;

struct Vec2 {
  float x = 0, y = 0;
};

// Row-major 4x4 matrix acting on column vectors.
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  Mat4 operator*(const Mat4& o) const;
  // x, y, z and w of the product with (v, 1).
  void apply(const Vec3& v, float out[4]) const;
  // World to camera: x right, y up, z along the view (the engine's left-handed frame).
  static Mat4 view(const Vec3& eye, const Quat& rotation);
  // Camera space to clip space; after the divide by w, x and y run -1..1 across the view and
  // z -1..1 from the near to the far plane.
  static Mat4 perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);
};

struct Camera {
  Vec3 position;
  Quat rotation;
  float verticalFov = 60;
  float nearPlane = 0.05f;
  float farPlane = 2000;
  // Where it came from: an object's path, "/Player (eyes)" or "overview".
  std::string source;
  bool overview = false;
};

// The camera object ("Camera", "Main Camera" or tagged "MainCamera"), else a child of the
// object tagged "Player", else the "Player" at eye height, else an overview of the colliders
// (or of the origin in a scene without any).
Camera chooseCamera(const platform::Engine& engine);
// The object that WASD walks: tagged "Player", else named "Player".
platform::GameObject* findPlayer(const platform::Engine& engine);

// A convex polygon in world space with its outward normal.
struct Face {
  std::vector<Vec3> points;
  Vec3 normal;
  Color color;
  // Open surfaces (mesh triangles) and see-through volumes (triggers) show their back.
  bool twoSided = false;
  // Bit i: the edge from point i to point i + 1 is an edge of the shape (outlined), not a
  // seam between tiles of a large face.
  unsigned outline = ~0u;
};

// Every enabled collider of an active object, and agents that have no collider of their own
// (as their radius and height), as faces. Boxes, capsules (as boxes), spheres and mesh
// triangles; triggers translucent. Box faces are cut into tiles of at most kTileSize so that
// sorting whole faces by their mean depth does not let a floor cover what stands on it.
inline constexpr float kTileSize = 1.5f;
std::vector<Face> sceneFaces(const platform::Engine& engine);

struct ScreenPolygon {
  std::vector<Vec2> points;   // clockwise on screen
  std::vector<bool> outline;  // per edge from point i to i + 1
  Color color;
  float depth = 0;  // mean distance along the view
};

struct ScreenSegment {
  Vec2 a, b;
  Color color;
};

struct ScreenDisc {
  Vec2 center;
  float radius = 0;
  Color color;
};

class Projection {
 public:
  Projection(const Camera& camera, float width, float height);

  Vec3 toCamera(const Vec3& world) const;
  // A camera-space point in front of the near plane to window pixels (y down).
  Vec2 toScreen(const Vec3& cameraPoint) const;
  float nearPlane() const { return near_; }
  float width() const { return width_; }
  float height() const { return height_; }
  // Pixels per metre at one metre in front of the camera.
  float focalPixels() const;

  // Shades, culls faces turned away, clips at the near plane and sorts farthest first.
  std::vector<ScreenPolygon> polygons(const std::vector<Face>& faces) const;
  // The part of a segment in front of the near plane.
  std::optional<ScreenSegment> segment(const Vec3& a, const Vec3& b, const Color& color) const;
  // Debug shapes as lines (wire boxes, wire spheres as three circles) and discs (spheres).
  void debugShapes(const std::vector<platform::DebugShape>& shapes,
                   std::vector<ScreenSegment>& lines, std::vector<ScreenDisc>& discs) const;

 private:
  Vec3 eye_;
  Vec3 lightDir_;
  Mat4 view_;
  Mat4 projection_;
  float near_;
  float width_;
  float height_;
};

// The part of a convex camera-space polygon with z >= nearPlane. With `outline`, the edge
// flags follow the cut (bit i for the edge from point i); the new edge along the plane is
// not an outline.
std::vector<Vec3> clipNear(const std::vector<Vec3>& polygon, float nearPlane,
                           std::vector<bool>* outline = nullptr, unsigned edges = ~0u);

}  // namespace desktop
