/*
 * Turns a live scene into what a painter-style 2D front-end can fill: chooseCamera() picks the
 * viewpoint, sceneFaces() walks the object tree and turns colliders into world-space faces, and
 * Projection takes those faces to shaded screen polygons. Each face goes from world space to
 * camera space, is cut at the near plane and only then divided by depth, so that order must hold.
 * Polygons leave sorted by mean depth, because nothing here resolves overlap per pixel. Faces are
 * built anew on each call, and a Projection keeps the camera it was constructed with.
 */
#include "desktop/scene_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace desktop {

using platform::GameObject;

// ---- matrices ----

Mat4 Mat4::operator*(const Mat4& o) const {
  // Starts as the identity, but every element is overwritten below. The product applies `o` first,
  // so world to clip is projection * view.
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

void Mat4::apply(const Vec3& v, float out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3];
}

Mat4 Mat4::view(const Vec3& eye, const Quat& rotation) {
  // The rows are the camera's axes in world space, so that a world point's coordinates along
  // them are its camera-space coordinates.
  const Vec3 axes[3] = {rotation * Vec3::right(), rotation * Vec3::up(),
                        rotation * Vec3::forward()};
  // The last row keeps its identity values, so w stays 1 for the projection to consume. The fourth
  // column moves the eye to the origin: an unrotated eye at z = -10 gives the world origin a
  // camera z of 10.
  Mat4 r;
  for (int i = 0; i < 3; ++i) {
    r.m[i][0] = axes[i].x;
    r.m[i][1] = axes[i].y;
    r.m[i][2] = axes[i].z;
    r.m[i][3] = -platform::dot(axes[i], eye);
  }
  return r;
}

Mat4 Mat4::perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
  // Half the view height at distance 1 is tan(fov / 2), so 60 degrees gives f = 1.732. The planes
  // must differ and the aspect must not be 0, as both are divided by.
  const float f = 1.0f / std::tan(verticalFovDegrees * platform::kDegToRad * 0.5f);
  Mat4 r;
  r.m[0][0] = f / aspect;
  r.m[1][1] = f;
  // With w = z, these two terms give -near / near = -1 at the near plane and far / far = 1 at the
  // far one.
  r.m[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
  r.m[2][3] = -2 * farPlane * nearPlane / (farPlane - nearPlane);
  r.m[3][2] = 1;  // w is the distance along the view: the engine looks down +z
  // Clears the 1 left by the identity, which would otherwise make w one more than the distance.
  r.m[3][3] = 0;
  return r;
}

// ---- which camera ----

GameObject* findPlayer(const platform::Engine& engine) {
  // The tag wins over the name when different objects carry them.
  if (GameObject* p = engine.findWithTag("Player")) return p;
  return engine.find("Player");
}

namespace {

Camera fromObject(const GameObject& o, std::string source) {
  // Only the pose comes from the object; field of view and clip planes stay at the Camera
  // defaults.
  Camera c;
  c.position = o.position();
  c.rotation = o.rotation();
  c.source = std::move(source);
  return c;
}

// Where the eyes of a walking object are: just under the top of its character capsule, or
// at a person's eye height above its origin.
Vec3 eyePosition(const GameObject& player) {
  if (auto* cc = player.getComponent<platform::CharacterController>(); cc && cc->enabled()) {
    const Vec3 scale = player.lossyScale();
    const Vec3 centre = player.transformPoint(cc->center);
    // Half the scaled height, with fabs so that a mirrored object keeps its eyes above the centre.
    // A height of 2 at scale 1 puts them 0.9 above the centre; the 0.2 floor keeps them at least
    // 0.1 above it.
    const float top = std::max(cc->height * std::fabs(scale.y) * 0.5f, 0.2f);
    return centre + Vec3::up() * (top - 0.1f);
  }
  return player.position() + Vec3::up() * 1.6f;
}

Camera overview(const platform::Engine& engine) {
  Vec3 centre{0, 0, 0};
  // Without a physics system or bounds the view is centred on the origin with this extent: the
  // camera sits at (0, 7.2, -10.4) and looks at (0, 2, 0).
  float extent = 8;
  if (auto* physics = engine.system<platform::PhysicsSystem>()) {
    if (auto bounds = physics->worldBounds()) {
      centre = (bounds->min + bounds->max) * 0.5f;
      // Half the wider horizontal side, ignoring height. The minimum of 2 also keeps the camera
      // apart from its target, so the look direction below is never zero.
      extent = std::max(
          {(bounds->max.x - bounds->min.x) * 0.5f, (bounds->max.z - bounds->min.z) * 0.5f, 2.0f});
      // Huge floors would put the camera out of sight of everything else.
      extent = std::min(extent, 200.0f);
    }
  }
  Camera c;
  c.position = centre + Vec3{0, extent * 0.9f, -extent * 1.3f};
  // Aimed a little above the middle so that the horizon stays in sight.
  c.rotation = Quat::lookRotation(centre + Vec3{0, extent * 0.25f, 0} - c.position);
  c.source = "overview";
  c.overview = true;
  return c;
}

}  // namespace

Camera chooseCamera(const platform::Engine& engine) {
  for (const char* name : {"Camera", "Main Camera"})
    if (GameObject* o = engine.find(name)) return fromObject(*o, o->path());
  if (GameObject* o = engine.findWithTag("MainCamera")) return fromObject(*o, o->path());
  // Only the tagged object has its children tried, and the first active one is taken whatever
  // components it has. An object merely named "Player" falls through to the eye position below.
  if (GameObject* tagged = engine.findWithTag("Player")) {
    for (const platform::ObjectRef& ref : tagged->children()) {
      const GameObject* child = ref.get();
      if (child && child->activeInHierarchy()) return fromObject(*child, child->path());
    }
  }
  if (GameObject* player = findPlayer(engine)) {
    // The player's own rotation is kept; only the position is raised to the eyes.
    Camera c = fromObject(*player, player->path() + " (eyes)");
    c.position = eyePosition(*player);
    return c;
  }
  return overview(engine);
}

// ---- faces of the colliders ----

namespace {

constexpr Color kSolid{0.62f, 0.60f, 0.56f, 1};
constexpr Color kBody{0.30f, 0.50f, 0.86f, 1};
constexpr Color kTrigger{0.25f, 0.90f, 0.45f, 0.28f};
constexpr Color kAgent{0.95f, 0.55f, 0.15f, 1};

Vec3 absolute(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float axisOf(const Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
void setAxis(Vec3& v, int axis, float value) {
  (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value;
}

// Neighbouring walls of one colour read as one block: each object gets a slightly
// different shade, the same every frame.
Color shadeFor(const GameObject& o, Color base) {
  // The remainder 0..12 maps to a shift of -0.06..0.06, the same for all three channels; a
  // remainder of 3 gives -0.03. Alpha is left alone so that triggers and solids keep their
  // opacity.
  const std::size_t h = std::hash<std::string>{}(o.path());
  const float d = (static_cast<float>(h % 13) / 12.0f - 0.5f) * 0.12f;
  return {std::clamp(base.r + d, 0.0f, 1.0f), std::clamp(base.g + d, 0.0f, 1.0f),
          std::clamp(base.b + d, 0.0f, 1.0f), base.a};
}

// A box given in the object's frame: centre and half extents already scaled.
void addBox(std::vector<Face>& out, const GameObject& o, const Vec3& centre, const Vec3& half,
            const Color& color, bool twoSided) {
  const Vec3 position = o.position();
  const Quat rotation = o.rotation();
  const auto tiles = [](float halfExtent) {
    // A 4 m side gives ceil(2.67) = 3 tiles, and a flat side still gets one. Past 36 m the cap of
    // 24 holds, so tiles grow instead of their number, and a box never exceeds 6 * 24 * 24 faces.
    return std::clamp(static_cast<int>(std::ceil(2 * halfExtent / kTileSize)), 1, 24);
  };
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      // The two axes that span the face, taken cyclically: for axis 1 (y) they are 2 (z) and 0
      // (x).
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      const float hu = axisOf(half, u), hv = axisOf(half, v);
      const int nu = tiles(hu), nv = tiles(hv);
      Vec3 n;
      setAxis(n, axis, side);
      const Vec3 normal = rotation * n;
      // Grid point (i, j) of the face in world space, running from -half to +half. Neighbouring
      // tiles compute a shared corner from the same indices, so no cracks open between them. Scale
      // is not applied here, which is why the caller must pass scaled values.
      const auto corner = [&](int i, int j) {
        Vec3 p;
        setAxis(p, axis, side * axisOf(half, axis));
        setAxis(p, u, -hu + 2 * hu * static_cast<float>(i) / static_cast<float>(nu));
        setAxis(p, v, -hv + 2 * hv * static_cast<float>(j) / static_cast<float>(nv));
        return position + rotation * (centre + p);
      };
      for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
          Face f;
          f.color = color;
          f.twoSided = twoSided;
          f.normal = normal;
          // The order of the points sets the outline bits: edges 0 and 2 run along u at j and j +
          // 1, edges 1 and 3 along v at i + 1 and i. The winding is the same for both sides of the
          // box; polygons() settles it on screen.
          f.points = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)};
          // Only the tile edges on the face's border are edges of the box.
          f.outline = (j == 0 ? 1u : 0u) | (i + 1 == nu ? 2u : 0u) | (j + 1 == nv ? 4u : 0u) |
                      (i == 0 ? 8u : 0u);
          out.push_back(std::move(f));
        }
      }
    }
  }
}

void addSphere(std::vector<Face>& out, const GameObject& o, const Vec3& centre, float radius,
               const Color& color, bool twoSided) {
  constexpr int kBands = 6, kSegments = 12;
  // `centre` and `radius` arrive already scaled, so only rotation and position are added.
  const Vec3 world = o.position() + o.rotation() * centre;
  const auto at = [&](int band, int segment) {
    const float lat = platform::kPi * (static_cast<float>(band) / kBands - 0.5f);
    const float lon = 2 * platform::kPi * static_cast<float>(segment) / kSegments;
    return Vec3{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
  };
  for (int b = 0; b < kBands; ++b) {
    for (int s = 0; s < kSegments; ++s) {
      Face f;
      f.color = color;
      f.twoSided = twoSided;
      const Vec3 dirs[4] = {at(b, s), at(b, s + 1), at(b + 1, s + 1), at(b + 1, s)};
      Vec3 mid;
      for (const Vec3& d : dirs) {
        f.points.push_back(world + d * radius);
        mid += d;
      }
      // At the poles two corners coincide, so a cross product of edges could vanish; the sum of
      // the four directions does not.
      f.normal = platform::normalized(mid);
      out.push_back(std::move(f));
    }
  }
}

void addCollider(std::vector<Face>& out, const GameObject& o, const platform::Collider& c,
                 const platform::Engine& engine) {
  const bool hasBody = o.getComponentInParent<platform::Rigidbody>() != nullptr ||
                       o.getComponentInParent<platform::CharacterController>() != nullptr;
  Color color = c.isTrigger ? kTrigger : shadeFor(o, hasBody ? kBody : kSolid);
  const bool twoSided = c.isTrigger;
  const Vec3 scale = o.lossyScale();
  // Sizes use the absolute scale so that mirroring cannot give negative extents, while the centre
  // below keeps the sign, because a mirrored object moves its offset to the other side.
  const Vec3 size = absolute(scale);
  const Vec3 centre = platform::scaled(c.center, scale);

  if (auto* box = dynamic_cast<const platform::BoxCollider*>(&c)) {
    addBox(out, o, centre, platform::scaled(absolute(box->size), size) * 0.5f, color, twoSided);
  } else if (auto* sphere = dynamic_cast<const platform::SphereCollider*>(&c)) {
    // A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5 at scale
    // (1, 2, 3) becomes 1.5.
    addSphere(out, o, centre, sphere->radius * std::max({size.x, size.y, size.z}), color, twoSided);
  } else if (auto* capsule = dynamic_cast<const platform::CapsuleCollider*>(&c)) {
    // Keeps the index within the three axes before it is compared and used below.
    const int axis = std::clamp(capsule->direction, 0, 2);
    float across = 0;
    for (int a = 0; a < 3; ++a)
      if (a != axis) across = std::max(across, axisOf(size, a));
    const float r = capsule->radius * across;
    Vec3 half{r, r, r};
    // Half the height, but never less than the radius: a capsule shorter than it is wide becomes a
    // cube. Radius 0.5, height 2 along y at scale 1 gives half extents (0.5, 1, 0.5).
    setAxis(half, axis, std::max(capsule->height * axisOf(size, axis) * 0.5f, r));
    addBox(out, o, centre, half, color, twoSided);
  } else if (auto* cc = dynamic_cast<const platform::CharacterController*>(&c)) {
    // Unlike the capsule, the controller has its long axis fixed to the object's y.
    const float r = cc->radius * std::max(size.x, size.z);
    addBox(out, o, centre, {r, std::max(cc->height * size.y * 0.5f, r), r}, color, twoSided);
  } else if (auto* mesh = dynamic_cast<const platform::MeshCollider*>(&c)) {
    // The asset is looked up here rather than through shapeDesc(), which logs a missing
    // mesh: the view asks every frame.
    const std::vector<Vec3>* vertices = &mesh->vertices;
    const std::vector<int>* indices = &mesh->indices;
    if (!mesh->mesh.empty()) {
      const platform::SceneSource* source = engine.sceneSource();
      const platform::SceneAssets* assets = source ? source->assets() : nullptr;
      const platform::MeshAsset* asset = assets ? assets->mesh(mesh->mesh) : nullptr;
      // A named asset that can't be found draws nothing; the collider's own vertices are not used
      // in its place.
      if (!asset) return;
      vertices = &asset->vertices;
      indices = &asset->indices;
    }
    if (!c.isTrigger) color = shadeFor(o, {0.55f, 0.58f, 0.62f, 1});
    const int count = static_cast<int>(vertices->size());
    // Written as i + 2 < size so that an empty list does not wrap below zero and leftover indices
    // are ignored: 7 indices give 2 triangles.
    for (std::size_t i = 0; i + 2 < indices->size(); i += 3) {
      Face f;
      f.color = color;
      f.twoSided = true;
      bool ok = true;
      for (std::size_t k = 0; k < 3; ++k) {
        const int index = (*indices)[i + k];
        // One index out of range drops the whole triangle, and the rest of the mesh is still
        // drawn.
        if (index < 0 || index >= count) {
          ok = false;
          break;
        }
        // Here the unscaled offset is added in the object's frame and transformed with the vertex,
        // so `centre` from above must not be used as well.
        f.points.push_back(
            o.transformPoint((*vertices)[static_cast<std::size_t>(index)] + c.center));
      }
      if (!ok) continue;
      f.normal = platform::normalized(
          platform::cross(f.points[1] - f.points[0], f.points[2] - f.points[0]));
      out.push_back(std::move(f));
    }
  }
}

void visit(const GameObject& o, const std::function<void(const GameObject&)>& fn) {
  // Stopping here also skips the whole subtree, so children of a template are not visited.
  if (o.isTemplate() || !o.activeInHierarchy()) return;
  fn(o);
  for (const platform::ObjectRef& ref : o.children())
    if (const GameObject* child = ref.get()) visit(*child, fn);
}

}  // namespace

std::vector<Face> sceneFaces(const platform::Engine& engine) {
  std::vector<Face> out;
  for (const GameObject* root : engine.roots()) {
    if (!root) continue;
    visit(*root, [&](const GameObject& o) {
      // Set only by enabled colliders, so an agent whose colliders are all disabled is still drawn
      // by its radius and height.
      bool any = false;
      for (const platform::Collider* c : o.getComponents<platform::Collider>()) {
        if (!c->enabled()) continue;
        any = true;
        addCollider(out, o, *c, engine);
      }
      auto* agent = o.getComponent<platform::NavMeshAgent>();
      if (!any && agent && agent->enabled()) {
        // An agent stands on its position; its collision is the crowd's, not the world's.
        const float r = std::max(agent->radius(), 0.1f);
        const float h = std::max(agent->height(), 0.2f);
        const Vec3 half{r, h * 0.5f, r};
        // addBox() rotates the centre with the object, so the inverse is applied first to make the
        // lift point straight up in the world. At height 2 the box centre ends 1 m above the
        // agent's position.
        const Vec3 centre = o.rotation().inverse() * (Vec3::up() * (h * 0.5f));
        addBox(out, o, centre, half, shadeFor(o, kAgent), false);
      }
    });
  }
  return out;
}

// ---- projection ----

Projection::Projection(const Camera& camera, float width, float height)
    : eye_(camera.position),
      lightDir_(platform::normalized(Vec3{0.35f, 1.0f, -0.55f})),
      view_(Mat4::view(camera.position, camera.rotation)),
      projection_(Mat4::perspective(camera.verticalFov, width / std::max(height, 1.0f),
                                    camera.nearPlane, camera.farPlane)),
      near_(camera.nearPlane),
      width_(width),
      height_(height) {}

Vec3 Projection::toCamera(const Vec3& world) const {
  float v[4];
  view_.apply(world, v);
  return {v[0], v[1], v[2]};
}

Vec2 Projection::toScreen(const Vec3& p) const {
  float clip[4];
  projection_.apply(p, clip);
  // After the projection w is the camera-space z. The floor avoids a division by zero but does not
  // make points behind the camera meaningful, so callers clip first.
  const float w = std::max(clip[3], 1e-6f);
  return {(clip[0] / w + 1) * 0.5f * width_, (1 - clip[1] / w) * 0.5f * height_};
}

// At 60 degrees and a height of 600 this is 1.732 * 300, about 520 pixels.
float Projection::focalPixels() const { return projection_.m[1][1] * 0.5f * height_; }

std::vector<Vec3> clipNear(const std::vector<Vec3>& polygon, float nearPlane,
                           std::vector<bool>* outline, unsigned edges) {
  std::vector<Vec3> out;
  if (outline) outline->clear();
  // Walks the edges once, emitting each corner that is inside and each crossing point, so a
  // triangle with one corner behind the plane becomes four points. `outline` grows in step with
  // the points.
  const std::size_t n = polygon.size();
  const auto emit = [&](const Vec3& p, bool edge) {
    out.push_back(p);
    if (outline) outline->push_back(edge);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& a = polygon[i];
    const Vec3& b = polygon[(i + 1) % n];
    // Edges past the 32nd have no bit, and shifting that far would be undefined, so they count as
    // not outlined.
    const bool edge = i < 32 && ((edges >> i) & 1u) != 0;
    // A corner exactly on the plane counts as inside. A cut is made only when the two ends differ,
    // so b.z - a.z is never zero in the division below.
    const bool aIn = a.z >= nearPlane, bIn = b.z >= nearPlane;
    if (aIn) emit(a, edge);
    // Leaving: what follows the cut point runs along the plane. Entering: the rest of this
    // edge follows it.
    if (aIn != bIn) emit(platform::lerp(a, b, (nearPlane - a.z) / (b.z - a.z)), !aIn && edge);
  }
  return out;
}

std::vector<ScreenPolygon> Projection::polygons(const std::vector<Face>& faces) const {
  std::vector<ScreenPolygon> out;
  out.reserve(faces.size());
  std::vector<Vec3> cam;
  for (const Face& f : faces) {
    if (f.points.size() < 3) continue;
    Vec3 mid;
    for (const Vec3& p : f.points) mid += p;
    mid = mid / static_cast<float>(f.points.size());
    // Positive when the normal points away from the eye. One-sided faces seen from behind or
    // edge-on are dropped before any clipping work.
    const float facing = platform::dot(f.normal, mid - eye_);
    if (!f.twoSided && facing >= 0) continue;
    cam.clear();
    for (const Vec3& p : f.points) cam.push_back(toCamera(p));
    ScreenPolygon poly;
    const std::vector<Vec3> clipped = clipNear(cam, near_, &poly.outline, f.outline);
    if (clipped.size() < 3) continue;

    // Light from one fixed direction, both sides of open surfaces lit alike.
    const Vec3 n = facing > 0 ? -f.normal : f.normal;
    // Brightness runs from 0.42 for faces turned from the light to 1 for those facing it; alpha is
    // not dimmed.
    const float light = 0.42f + 0.58f * std::max(0.0f, platform::dot(n, lightDir_));
    poly.color = {f.color.r * light, f.color.g * light, f.color.b * light, f.color.a};
    float depth = 0;
    for (const Vec3& p : clipped) {
      poly.points.push_back(toScreen(p));
      depth += p.z;
    }
    // Averaged over the clipped corners, so the part behind the near plane does not pull a large
    // face forward in the sort.
    poly.depth = depth / static_cast<float>(clipped.size());
    // Clockwise on a y-down screen is a positive shoelace sum.
    float area = 0;
    for (std::size_t i = 0; i < poly.points.size(); ++i) {
      const Vec2& a = poly.points[i];
      const Vec2& b = poly.points[(i + 1) % poly.points.size()];
      area += a.x * b.y - b.x * a.y;
    }
    // The sum is twice the area in pixels; slivers seen edge-on have nothing to fill.
    if (std::fabs(area) < 1e-3f) continue;
    if (area < 0) {
      // Reversed, edge k runs from old point n-1-k to n-2-k: the old edge n-2-k.
      const std::size_t count = poly.points.size();
      std::reverse(poly.points.begin(), poly.points.end());
      std::vector<bool> flags(count);
      // Adding 2 * count keeps the unsigned subtraction from wrapping. With four points the new
      // edges 0, 1, 2, 3 take the old flags 2, 1, 0, 3.
      for (std::size_t k = 0; k < count; ++k) flags[k] = poly.outline[(2 * count - 2 - k) % count];
      poly.outline = std::move(flags);
    }
    out.push_back(std::move(poly));
  }
  // Farthest first, so nearer polygons paint over farther ones. The stable sort keeps faces of
  // equal depth in scene order, which stops them from swapping between frames.
  std::stable_sort(out.begin(), out.end(), [](const ScreenPolygon& a, const ScreenPolygon& b) {
    return a.depth > b.depth;
  });
  return out;
}

std::optional<ScreenSegment> Projection::segment(const Vec3& a, const Vec3& b,
                                                 const Color& color) const {
  Vec3 ca = toCamera(a), cb = toCamera(b);
  // Past this test at most one end is behind the plane, so neither division below can be by zero.
  // With the plane at 0.05, ends at z = -1 and 1.1 are cut at t = 1.05 / 2.1 = 0.5.
  if (ca.z < near_ && cb.z < near_) return std::nullopt;
  if (ca.z < near_) ca = platform::lerp(ca, cb, (near_ - ca.z) / (cb.z - ca.z));
  if (cb.z < near_) cb = platform::lerp(cb, ca, (near_ - cb.z) / (ca.z - cb.z));
  return ScreenSegment{toScreen(ca), toScreen(cb), color};
}

void Projection::debugShapes(const std::vector<platform::DebugShape>& shapes,
                             std::vector<ScreenSegment>& lines,
                             std::vector<ScreenDisc>& discs) const {
  // Results are appended; `lines` and `discs` are not cleared, so the caller empties them between
  // frames if it reuses them.
  const auto line = [&](const Vec3& a, const Vec3& b, const Color& c) {
    if (auto s = segment(a, b, c)) lines.push_back(*s);
  };
  for (const platform::DebugShape& s : shapes) {
    switch (s.kind) {
      case platform::DebugShapeKind::Line:
        line(s.a, s.b, s.color);
        break;
      case platform::DebugShapeKind::WireBox: {
        // For a box `b` holds the full size, not a second point as it does for a line.
        const Vec3 h = s.b * 0.5f;
        const auto corner = [&](int i) {
          return s.a + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        };
        // Each bit of i picks a side on one axis. Joining a corner only to those with one more bit
        // set yields each of the 12 edges once: corner 0 starts three, corner 7 none.
        for (int i = 0; i < 8; ++i)
          for (int bit : {1, 2, 4})
            if (!(i & bit)) line(corner(i), corner(i | bit), s.color);
        break;
      }
      case platform::DebugShapeKind::WireSphere: {
        constexpr int kSteps = 24;
        for (int plane = 0; plane < 3; ++plane) {
          for (int i = 0; i < kSteps; ++i) {
            // The last step reaches k = 24, a full turn, which closes the circle.
            const auto at = [&](int k) {
              const float t = 2 * platform::kPi * static_cast<float>(k) / kSteps;
              const float c = std::cos(t) * s.radius, d = std::sin(t) * s.radius;
              if (plane == 0) return s.a + Vec3{c, d, 0};
              if (plane == 1) return s.a + Vec3{c, 0, d};
              return s.a + Vec3{0, c, d};
            };
            line(at(i), at(i + 1), s.color);
          }
        }
        break;
      }
      case platform::DebugShapeKind::Sphere: {
        const Vec3 c = toCamera(s.a);
        // A sphere whose centre is nearer than the plane is left out whole, which also keeps the
        // division by c.z away from zero.
        if (c.z < near_) break;
        // The radius shrinks with distance: 0.5 m at 5 m with 520 focal pixels gives a disc of 52
        // pixels.
        discs.push_back({toScreen(c), s.radius * focalPixels() / c.z, s.color});
        break;
      }
    }
  }
}

}  // namespace desktop
