/*
 * Builds one frame's picture of the scene as lists of shapes, meshes, models, lines and NPC
 * bodies. buildDrawList walks the active objects from the roots down and gives each a role;
 * addObject then shows it as its posed model or, failing that, by role: as plain colliders, as an
 * item with a marker, or as a standing body. Most of these paths go through place, which puts a
 * collider into world space together with its bounds. The functions keep nothing between calls, so
 * the motion of markers comes from the time passed in DrawOptions.
 */
#include "front/scene_draw_list.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "front/camera_choice.h"
#include "front/npc_bodies.h"
#include "kit/body_model.h"
#include "kit/character_health.h"
#include "kit/npc_behaviour.h"
#include "platform/animation/animator.h"
#include "platform/assets/model_renderer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace front {

using platform::GameObject;

namespace {

// The row is the animator's state number. npcColor takes its limit from the size of this table.
constexpr Color kNpcByState[] = {
    {0.48f, 0.52f, 0.66f, 1},  // 0 standing: slate
    {0.36f, 0.72f, 0.36f, 1},  // 1 walking: green
    {0.96f, 0.62f, 0.18f, 1},  // 2 running: amber
    {0.88f, 0.20f, 0.16f, 1},  // 3 attacking: red
};
constexpr Color kNpcWithoutState{0.66f, 0.44f, 0.74f, 1};
constexpr Color kFacingColor{0.08f, 0.08f, 0.10f, 1};

constexpr std::string_view kPickupTags[] = {"Objective", "Ammo",     "Food", "Gasoline",
                                            "Briefcase", "Civilian", "Bomb", "Page"};

// A person standing where nothing says how big it is.
constexpr float kPersonRadius = 0.35f, kPersonHeight = 1.8f;
// The item a pick-up zone stands for, at most this big.
constexpr float kItemSize = 0.5f;

// How an object is shown. roleOf gives the first role that fits, so an object has exactly one.
enum class Role { Plain, Player, Npc, Pickup, Usable };

Vec3 absolute(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float axisOf(const Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
float largest(const Vec3& v) { return std::max({v.x, v.y, v.z}); }

Color scaledColor(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Neighbouring walls of one colour read as one block: each object gets a slightly
// different shade, the same every frame.
Color shadeFor(const GameObject& o, Color base) {
  // The remainder picks one of 13 steps added alike to red, green and blue: 0 gives -0.05, 6 no
  // change and 12 gives +0.05.
  const std::size_t h = std::hash<std::uint64_t>{}(o.ref().id());
  const float d = (static_cast<float>(h % 13) / 12.0f - 0.5f) * 0.10f;
  return {std::clamp(base.r + d, 0.0f, 1.0f), std::clamp(base.g + d, 0.0f, 1.0f),
          std::clamp(base.b + d, 0.0f, 1.0f), base.a};
}

// The turn that stands the unit shapes' y axis along axis 0, 1 or 2 of the object.
Quat alongAxis(int axis) {
  if (axis == 0) return Quat::angleAxis(-90, Vec3::forward());
  if (axis == 2) return Quat::angleAxis(90, Vec3::right());
  return Quat::identity();
}

// A world-space box round something: its middle and half sizes along the world axes.
struct Bounds {
  Vec3 centre, half;
  float bottom() const { return centre.y - half.y; }
  float top() const { return centre.y + half.y; }
};

// Along each world axis, the half size is the sum of what the box's three turned axes reach there.
// A half size of (1, 1, 1) turned 45 degrees about y gives about (1.41, 1, 1.41).
Bounds rotatedBox(const Vec3& centre, const Quat& rotation, const Vec3& half) {
  const Vec3 ax = absolute(rotation * Vec3::right()), ay = absolute(rotation * Vec3::up()),
             az = absolute(rotation * Vec3::forward());
  return {centre, ax * half.x + ay * half.y + az * half.z};
}

// A capsule in the world: the middle, the unit axis, the turn that stands y along it, the
// radius and the distance from the middle to each cap's centre.
struct Capsule {
  Vec3 centre, axis;
  Quat rotation;
  float radius = 0, halfLength = 0;
  // From tip to tip, caps included: a halfLength of 0.55 and a radius of 0.35 make 1.8.
  float height() const { return 2 * (halfLength + radius); }
};

// A collider as it stands in the world.
struct Placed {
  // The kind tells which field to read: a capsule leaves `model` unset and the others leave
  // `capsule` unset, while the bounds are filled for all of them.
  enum class Kind { Box, Sphere, Capsule, Mesh } kind = Kind::Box;
  Mat4 model;  // boxes, spheres, meshes
  Capsule capsule;
  Bounds bounds;
};

// The radius grows by the larger scale across the axis and the height by the scale along it:
// radius 0.5 and height 2 along y, under scale (1, 3, 2), become radius 1 and halfLength 2. A
// height below two radii leaves a ball with halfLength 0.
Capsule capsuleOf(const GameObject& o, const Vec3& localCentre, int axis, float radius,
                  float height) {
  const Vec3 size = absolute(o.lossyScale());
  float across = 0;
  for (int a = 0; a < 3; ++a)
    if (a != axis) across = std::max(across, axisOf(size, a));
  Capsule c;
  c.radius = radius * across;
  c.halfLength = std::max(height * axisOf(size, axis) * 0.5f - c.radius, 0.0f);
  c.rotation = o.rotation() * alongAxis(axis);
  c.axis = c.rotation * Vec3::up();
  c.centre = o.transformPoint(localCentre);
  return c;
}

Bounds capsuleBounds(const Capsule& c) {
  // The inner segment reaches along each world axis by that part of its direction, and the caps
  // add the radius all round.
  return {c.centre, absolute(c.axis) * c.halfLength + Vec3{c.radius, c.radius, c.radius}};
}

// Gives nothing for a collider of another kind, for a named mesh that cannot be found and for a
// mesh without vertices, so callers must check. `mesh` may be null when only the placing matters;
// it is filled for mesh colliders alone.
std::optional<Placed> place(const GameObject& o, const platform::Collider& c,
                            const platform::Engine& engine, MeshInstance* mesh) {
  const Vec3 scale = o.lossyScale();
  const Vec3 size = absolute(scale);
  Placed p;
  if (auto* box = dynamic_cast<const platform::BoxCollider*>(&c)) {
    // The signs are dropped so that a negative size or a mirrored scale still gives a positive
    // extent.
    const Vec3 extent = platform::scaled(absolute(box->size), size);
    const Vec3 centre = o.transformPoint(c.center);
    p.model = Mat4::pose(centre, o.rotation(), extent);
    p.bounds = rotatedBox(centre, o.rotation(), extent * 0.5f);
    return p;
  }
  if (auto* sphere = dynamic_cast<const platform::SphereCollider*>(&c)) {
    // The largest scale is used, so the sphere stays round: radius 0.5 under scale (1, 2, 1)
    // becomes 1. The model takes the diameter.
    const float r = sphere->radius * largest(size);
    const Vec3 centre = o.transformPoint(c.center);
    p.kind = Placed::Kind::Sphere;
    p.model = Mat4::pose(centre, o.rotation(), {2 * r, 2 * r, 2 * r});
    p.bounds = {centre, {r, r, r}};
    return p;
  }
  if (auto* capsule = dynamic_cast<const platform::CapsuleCollider*>(&c)) {
    p.kind = Placed::Kind::Capsule;
    // The direction is clamped because the helpers disagree beyond 0 to 2: alongAxis would take 5
    // as y, but axisOf would take it as z.
    p.capsule = capsuleOf(o, c.center, std::clamp(capsule->direction, 0, 2), capsule->radius,
                          capsule->height);
    p.bounds = capsuleBounds(p.capsule);
    return p;
  }
  if (auto* cc = dynamic_cast<const platform::CharacterController*>(&c)) {
    p.kind = Placed::Kind::Capsule;
    // A character controller has no direction of its own and stands along its object's y axis.
    p.capsule = capsuleOf(o, c.center, 1, cc->radius, cc->height);
    p.bounds = capsuleBounds(p.capsule);
    return p;
  }
  auto* meshCollider = dynamic_cast<const platform::MeshCollider*>(&c);
  if (!meshCollider) return std::nullopt;
  // The asset is looked up here rather than through shapeDesc(), which logs a missing mesh:
  // the view asks every frame.
  const std::vector<Vec3>* vertices = &meshCollider->vertices;
  const std::vector<int>* indices = &meshCollider->indices;
  // A named mesh replaces the collider's own lists, even when those are filled.
  if (!meshCollider->mesh.empty()) {
    const platform::SceneSource* source = engine.sceneSource();
    const platform::SceneAssets* assets = source ? source->assets() : nullptr;
    const platform::MeshAsset* asset = assets ? assets->mesh(meshCollider->mesh) : nullptr;
    if (!asset) return std::nullopt;
    vertices = &asset->vertices;
    indices = &asset->indices;
  }
  if (vertices->empty()) return std::nullopt;
  p.kind = Placed::Kind::Mesh;
  // The scale keeps its signs here, so a mirrored object shows a mirrored mesh. The centre is an
  // offset in the object's space, applied ahead of its scale and turn.
  p.model = Mat4::pose(o.position(), o.rotation(), scale) * Mat4::pose(c.center, Quat::identity());
  // Starting from a real vertex keeps the box from stretching to the world's origin.
  Vec3 lo = p.model.transformPoint(vertices->front()), hi = lo;
  for (const Vec3& v : *vertices) {
    const Vec3 w = p.model.transformPoint(v);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
  }
  p.bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  // The instance is handed pointers to the lists, not copies, so the collider or the asset must
  // stay alive while it is used. The colour is left for addPlaced.
  if (mesh) *mesh = MeshInstance{c.ref(), vertices, indices, p.model, {}};
  return p;
}

void addCapsule(std::vector<ShapeInstance>& out, const Capsule& c, const Color& color) {
  const float d = 2 * c.radius;
  // A capsule that is all but a ball gets no cylinder, only its caps.
  if (c.halfLength > 1e-4f)
    out.push_back(
        {Shape::Cylinder, Mat4::pose(c.centre, c.rotation, {d, 2 * c.halfLength, d}), color});
  // Each cap is a whole sphere at one end of the segment; with halfLength 0 both stand at the
  // middle.
  for (float side : {-1.0f, 1.0f})
    out.push_back({Shape::Sphere,
                   Mat4::pose(c.centre + c.axis * (side * c.halfLength), c.rotation, {d, d, d}),
                   color});
}

void addPlaced(DrawList& out, const Placed& p, const MeshInstance& mesh, const Color& color) {
  // Colours with alpha below 1 go to the see-through list. Meshes have one list whatever their
  // alpha, and `mesh` is read for that kind only.
  std::vector<ShapeInstance>& list = color.a < 1 ? out.seeThrough : out.solid;
  switch (p.kind) {
    case Placed::Kind::Box:
      list.push_back({Shape::Cube, p.model, color});
      break;
    case Placed::Kind::Sphere:
      list.push_back({Shape::Sphere, p.model, color});
      break;
    case Placed::Kind::Capsule:
      addCapsule(list, p.capsule, color);
      break;
    case Placed::Kind::Mesh: {
      MeshInstance m = mesh;
      m.color = color;
      out.meshes.push_back(m);
      break;
    }
  }
}

// A standing body turned the way its object faces, with a visor at eye height and an arrow
// on the ground ahead, so that the facing reads from any side.
void addBody(DrawList& out, const Capsule& body, const GameObject& o, const Color& color) {
  addCapsule(out.solid, body, color);
  const Vec3 f = o.forward();
  // Only the heading counts, so a tilted object's visor stays level. One facing straight up or
  // down has no heading left, and the length check then keeps the identity turn.
  const Vec3 flat = platform::normalized(Vec3{f.x, 0, f.z});
  const Quat yaw = platform::length(flat) > 0 ? Quat::lookRotation(flat) : Quat::identity();
  const float h = body.height(), r = body.radius;
  // 0.36 of the height above the middle is 0.86 from the feet, about 1.55 on a body of 1.8. The
  // visor is centred 0.75 radii ahead and is 0.7 deep, so its front sticks out of the capsule.
  const Vec3 eyes = body.centre + Vec3::up() * (h * 0.36f) + flat * (r * 0.75f);
  out.solid.push_back({Shape::Cube,
                       Mat4::pose(eyes, yaw, {r * 1.2f, std::max(h * 0.07f, 0.05f), r * 0.7f}),
                       kFacingColor});
  const Vec3 feet = body.centre - Vec3::up() * (h * 0.5f);
  out.solid.push_back(
      {Shape::Diamond,
       Mat4::pose(feet + flat * (r + 0.35f) + Vec3::up() * 0.04f, yaw, {0.26f, 0.06f, 0.6f}),
       scaledColor(color, 0.7f)});
}

// Standing on `base` (the object's position) with its foot there.
Capsule standingCapsule(const Vec3& base, float radius, float height) {
  Capsule c;
  c.radius = radius;
  // A height below two radii is not kept: radius 0.28 and height 0.4 leave a ball whose height()
  // is 0.56.
  c.halfLength = std::max(height * 0.5f - radius, 0.0f);
  c.axis = Vec3::up();
  c.centre = base + Vec3::up() * (height * 0.5f);
  return c;
}

std::optional<int> animState(const GameObject& o) {
  const auto* animator = o.getComponentInChildren<platform::Animator>();
  if (!animator) return std::nullopt;
  // Name and type are both checked before the value is read. An animator without such a parameter
  // gives nothing, which npcColor shows in a colour of its own.
  for (const platform::AnimatorParameter& p : animator->parameters)
    if (p.name == "AnimState" && p.type == platform::AnimatorParameterType::Int)
      return animator->getInteger("AnimState");
  return std::nullopt;
}

bool isNpc(const GameObject& o) {
  // An agent that is switched off does not make an NPC by itself, but either component below still
  // does.
  if (auto* agent = o.getComponent<platform::NavMeshAgent>(); agent && agent->enabled())
    return true;
  // The NPC behaviour is known by its class name; the kit's damage receiver by its type.
  return o.getComponent<kit::CharacterHealth>() != nullptr || o.getComponent("AI") != nullptr;
}

Role roleOf(const GameObject& o, const GameObject* player) {
  // The order decides. The player comes first, since it may carry components that isNpc accepts,
  // and tags come before components, so a "Civilian" with an agent is a pick-up and not an NPC.
  if (&o == player) return Role::Player;
  for (std::string_view tag : kPickupTags)
    if (o.compareTag(tag)) return Role::Pickup;
  if (o.compareTag("Usable")) return Role::Usable;
  if (isNpc(o)) return Role::Npc;
  return Role::Plain;
}

NpcBody npcBody(const GameObject& o, const Capsule& c) {
  NpcBody b;
  b.object = o.ref();
  b.radius = c.radius;
  b.height = c.height();
  // The feet are found along the capsule's own axis rather than straight down, so they stay at its
  // end when the body is tilted.
  b.feet = c.centre - c.axis * (b.height * 0.5f);
  const Vec3 f = o.forward();
  b.facing = platform::normalized(Vec3{f.x, 0, f.z});
  // Without a heading the facing falls back to forward, so readers of the body need not handle a
  // zero vector.
  if (platform::length(b.facing) == 0) b.facing = Vec3::forward();
  b.color = shadeFor(o, npcColor(animState(o)));
  if (const auto* npc = o.getComponent<kit::NpcBehaviour>()) b.faction = npc->faction();
  // The time and direction of the fall are filled only for the dead; for the living they keep
  // their defaults.
  if (const auto* health = o.getComponent<kit::CharacterHealth>(); health && health->isDead()) {
    b.dead = true;
    b.deathTime = health->lastDamageTime;
    b.fallToward = health->lastBlowDirection;
  }
  return b;
}

float distanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float len2 = platform::dot(ab, ab);
  // t is the nearest point's place along the segment, held between its ends. A segment without
  // length, as a ball-shaped capsule has, skips the division and measures from `a`.
  const float t = len2 > 0 ? std::clamp(platform::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return platform::distance(p, a + ab * t);
}

// The body of a player or an NPC: its solid capsule or character controller, else its
// agent's size standing on its position, else a person's. `used` gets the collider drawn as
// the body.
Capsule bodyOf(const GameObject& o, const platform::Engine& engine,
               const platform::Collider** used) {
  // The first enabled solid capsule or controller wins. When there is none, `used` is not written,
  // so callers must start it at null.
  for (const platform::Collider* c : o.getComponents<platform::Collider>()) {
    if (!c->enabled() || c->isTrigger) continue;
    const bool round = dynamic_cast<const platform::CapsuleCollider*>(c) ||
                       dynamic_cast<const platform::CharacterController*>(c);
    if (!round) continue;
    if (auto p = place(o, *c, engine, nullptr)) {
      *used = c;
      return p->capsule;
    }
  }
  // The lower limits of 0.1 and 0.4 keep an agent with next to no size visible.
  if (auto* agent = o.getComponent<platform::NavMeshAgent>(); agent && agent->enabled())
    return standingCapsule(o.position(), std::max(agent->radius(), 0.1f),
                           std::max(agent->height(), 0.4f));
  return standingCapsule(o.position(), kPersonRadius, kPersonHeight);
}

void addMarker(DrawList& out, const Vec3& over, const Color& color, float seconds) {
  // The marker bobs between 0.42 and 0.58 above the point and turns a quarter circle each second.
  const Vec3 at = over + Vec3::up() * (0.5f + 0.08f * std::sin(seconds * 2.5f));
  out.solid.push_back(
      {Shape::Diamond,
       Mat4::pose(at, Quat::angleAxis(seconds * 90, Vec3::up()), {0.32f, 0.45f, 0.32f}), color});
}

// A pick-up or usable object: its solid colliders tinted, the item a trigger zone stands
// for at the zone's bottom, and the marker over the highest of them.
void addItem(DrawList& out, const GameObject& o, Role role, const platform::Engine& engine,
             const DrawOptions& options) {
  const Color base = role == Role::Pickup ? kPickupColor : kUsableColor;
  const Color tint = shadeFor(o, scaledColor(base, 0.85f));
  // Stays empty until something is shown, which is how the end knows that the fallback item is
  // needed. `raise` keeps the highest top together with the middle of what reached it, so the
  // marker stands over that part.
  std::optional<float> top;
  Vec3 middle = o.position();
  const auto raise = [&](float y, const Vec3& at) {
    if (!top || y > *top) {
      top = y;
      middle = at;
    }
  };
  // Solid colliders are all drawn, but only the first trigger that can be placed gets an item, so
  // a zone made of several triggers still shows one.
  bool itemShown = false;
  for (const platform::Collider* c : o.getComponents<platform::Collider>()) {
    if (!c->enabled()) continue;
    MeshInstance mesh;
    auto p = place(o, *c, engine, &mesh);
    if (!p) continue;
    if (!c->isTrigger) {
      addPlaced(out, *p, mesh, tint);
      raise(p->bounds.top(), p->bounds.centre);
      continue;
    }
    if (options.debugShapes) addPlaced(out, *p, mesh, kTriggerColor);
    if (itemShown) continue;
    itemShown = true;
    // The middle of the zone's floor, where the person or the item is stood.
    const Vec3 foot{p->bounds.centre.x, p->bounds.bottom(), p->bounds.centre.z};
    if (o.compareTag("Civilian")) {
      // The person is no taller than the zone, up to 1.75, except that a very low zone still gets
      // a ball of the full radius.
      const Capsule person = standingCapsule(foot, 0.28f, std::min(1.75f, 2 * p->bounds.half.y));
      addCapsule(out.solid, person, tint);
      raise(foot.y + person.height(), foot);
    } else {
      // The cube fits the zone's smallest side: a zone of 2 x 0.3 x 2 gets a cube of 0.3.
      const float s =
          std::min({kItemSize, 2 * p->bounds.half.x, 2 * p->bounds.half.y, 2 * p->bounds.half.z});
      out.solid.push_back(
          {Shape::Cube, Mat4::pose(foot + Vec3::up() * (s * 0.5f), o.rotation(), {s, s, s}), tint});
      raise(foot.y + s, foot);
    }
  }
  // True when the object has no enabled collider that place could handle.
  if (!top) {
    // Nothing to show it by: the item at its position.
    out.solid.push_back({Shape::Cube,
                         Mat4::pose(o.position(), o.rotation(), {kItemSize, kItemSize, kItemSize}),
                         tint});
    raise(o.position().y + kItemSize * 0.5f, o.position());
  }
  addMarker(out, {middle.x, *top, middle.z}, base, options.seconds);
}

void addColliders(DrawList& out, const GameObject& o, const platform::Engine& engine,
                  const DrawOptions& options, const platform::Collider* skip) {
  // The search goes up through the parents, so a collider on a child of a moving body takes the
  // body's colour as well.
  const bool hasBody = o.getComponentInParent<platform::Rigidbody>() != nullptr ||
                       o.getComponentInParent<platform::CharacterController>() != nullptr;
  for (const platform::Collider* c : o.getComponents<platform::Collider>()) {
    if (c == skip || !c->enabled()) continue;
    if (c->isTrigger && !options.debugShapes) continue;
    MeshInstance mesh;
    auto p = place(o, *c, engine, &mesh);
    if (!p) continue;
    const Color color =
        c->isTrigger ? kTriggerColor : shadeFor(o, hasBody ? kBodyColor : kSolidColor);
    // addPlaced does not tell how many shapes it adds (a capsule can add three), so the size
    // beforehand marks where they start. A mesh adds none to this list, and the loop below then
    // does nothing.
    const std::size_t first = out.solid.size();
    addPlaced(out, *p, mesh, color);
    if (!c->isTrigger && !hasBody)
      for (std::size_t i = first; i < out.solid.size(); ++i) out.solid[i].surface = true;
  }
}

// The outline of a collider, for the debug view of an object drawn as its model.
void outline(DrawList& out, const Placed& p) {
  const Color c{0.95f, 0.35f, 0.85f, 1};
  if (p.kind == Placed::Kind::Box) {
    const std::vector<Vec3> edges = cubeEdges();
    // The points come in pairs, two to an edge.
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2)
      out.lines.push_back(
          {p.model.transformPoint(edges[i]), p.model.transformPoint(edges[i + 1]), c});
    return;
  }
  // Round shapes: three rings round their box's middle.
  constexpr int kSteps = 24;
  // Capsules and meshes are outlined by their world-aligned bounds too, so the rings do not follow
  // the object's turn.
  const Vec3 h = p.bounds.half;
  for (int plane = 0; plane < 3; ++plane)
    for (int k = 0; k < kSteps; ++k) {
      const auto at = [&](int j) {
        // Steps of 15 degrees; step 24 lands back on step 0 and closes the ring.
        const float t = 2 * platform::kPi * static_cast<float>(j) / kSteps;
        const float a = std::cos(t), b = std::sin(t);
        if (plane == 0) return p.bounds.centre + Vec3{a * h.x, b * h.y, 0};
        if (plane == 1) return p.bounds.centre + Vec3{a * h.x, 0, b * h.z};
        return p.bounds.centre + Vec3{0, a * h.y, b * h.z};
      };
      out.lines.push_back({at(k), at(k + 1), c});
    }
}

void outlineColliders(DrawList& out, const GameObject& o, const platform::Engine& engine) {
  for (const platform::Collider* c : o.getComponents<platform::Collider>()) {
    if (!c->enabled()) continue;
    if (auto p = place(o, *c, engine, nullptr)) outline(out, *p);
  }
}

// The object's model, posed, when it has one that can be shown.
std::optional<ModelInstance> modelOf(const GameObject& o, const platform::Engine& engine,
                                     const DrawOptions& options) {
  if (!options.models) return std::nullopt;
  const auto* r = o.getComponent<platform::ModelRenderer>();
  if (!r || !r->enabled() || r->model.empty()) return std::nullopt;
  // The pose can come back empty, and addObject then falls back to the colliders.
  return options.models->pose(engine, o, *r);
}

// A player's body model counts while the kit shows the body (third person).
bool bodyShown(const GameObject& o) {
  // An object without a body model is not held back.
  const kit::BodyModel* model = o.getComponent<kit::BodyModel>();
  return !model || model->visible;
}

void addObject(DrawList& out, const GameObject& o, Role role, const platform::Engine& engine,
               const DrawOptions& options) {
  if (std::optional<ModelInstance> model = modelOf(o, engine, options)) {
    // Leaving here, rather than going on to the roles below, keeps a hidden body from turning up
    // as its colliders, even with the debug shapes on.
    if (!bodyShown(o)) return;
    // The model stands for the object's solid colliders; triggers show as ever with the
    // debug shapes, and then every collider is outlined over the model.
    if (options.debugShapes) {
      outlineColliders(out, o, engine);
      for (const platform::Collider* c : o.getComponents<platform::Collider>()) {
        if (!c->enabled() || !c->isTrigger) continue;
        MeshInstance mesh;
        if (auto p = place(o, *c, engine, &mesh)) addPlaced(out, *p, mesh, kTriggerColor);
      }
    }
    if (role == Role::Pickup || role == Role::Usable)
      addMarker(out,
                {(model->boundsMin.x + model->boundsMax.x) / 2, model->boundsMax.y,
                 (model->boundsMin.z + model->boundsMax.z) / 2},
                role == Role::Pickup ? kPickupColor : kUsableColor, options.seconds);
    if (role == Role::Npc) {
      // Its side over its head; the effects keep its model once its object is gone.
      const platform::Collider* used = nullptr;
      // The capsule only gives the body its size here; the model is what gets drawn, so `used` is
      // not needed.
      NpcBody b = npcBody(o, bodyOf(o, engine, &used));
      // This is the place the model gets when it is pushed below, so nothing in between may add to
      // out.models.
      b.model = static_cast<int>(out.models.size());
      out.npcs.push_back(b);
      addSideMarker(out, b, options.seconds);
    }
    // Moved only now, because the marker above still reads the model's bounds.
    out.models.push_back(std::move(*model));
    return;
  }
  switch (role) {
    case Role::Plain:
      addColliders(out, o, engine, options, nullptr);
      return;
    case Role::Pickup:
    case Role::Usable:
      addItem(out, o, role, engine, options);
      return;
    case Role::Player:
    case Role::Npc: {
      const platform::Collider* used = nullptr;
      const Capsule body = bodyOf(o, engine, &used);
      // The collider that serves as the body is skipped: it would otherwise be drawn twice, or
      // show up round an eye that should not see the body at all.
      addColliders(out, o, engine, options, used);
      if (role == Role::Npc) {
        out.npcs.push_back(npcBody(o, body));
        addNpcBody(out, out.npcs.back(), options.gameTime, options.seconds);
        return;
      }
      // The kit's body model knows whether the view shows the body (third person); a
      // leaning first-person eye is outside the capsule but must not see it. Either way an
      // eye inside the body would see it from within.
      const Vec3 reach = body.axis * body.halfLength;
      // The margin widens the body a little: with a radius of 0.35, an eye within 0.5 of the inner
      // segment counts as inside.
      const bool inside = distanceToSegment(options.eye, body.centre - reach, body.centre + reach) <
                          body.radius + 0.15f;
      // The body model may sit on a child, which the walk visits and draws by itself; here it only
      // decides whether the capsule is needed.
      const kit::BodyModel* model = o.getComponentInChildren<kit::BodyModel>();
      // A body drawn as its model stands for the capsule.
      const bool asModel = model && modelOf(model->gameObject(), engine, options).has_value();
      if (!inside && !asModel && (!model || model->visible)) addBody(out, body, o, kPlayerColor);
      return;
    }
  }
}

void visit(const GameObject& o, const std::function<void(const GameObject&)>& fn) {
  // Stopping here leaves out everything below a template or an inactive object as well, whatever
  // the state of the children.
  if (o.isTemplate() || !o.activeInHierarchy()) return;
  fn(o);
  for (const platform::ObjectRef& ref : o.children())
    if (const GameObject* child = ref.get()) visit(*child, fn);
}

}  // namespace

void addDebugShapes(DrawList& out, const std::vector<platform::DebugShape>& shapes) {
  const auto line = [&](const Vec3& a, const Vec3& b, const Color& c) {
    out.lines.push_back({a, b, c});
  };
  for (const platform::DebugShape& s : shapes) {
    switch (s.kind) {
      case platform::DebugShapeKind::Line:
        line(s.a, s.b, s.color);
        break;
      case platform::DebugShapeKind::WireBox: {
        const std::vector<Vec3> edges = cubeEdges();
        // Each edge of the unit cube is scaled by `b` and then moved to `a`.
        for (std::size_t i = 0; i + 1 < edges.size(); i += 2)
          line(s.a + platform::scaled(edges[i], s.b), s.a + platform::scaled(edges[i + 1], s.b),
               s.color);
        break;
      }
      case platform::DebugShapeKind::WireSphere: {
        constexpr int kSteps = 24;
        // One ring in each of the planes xy, xz and yz, drawn as 24 straight pieces.
        for (int plane = 0; plane < 3; ++plane) {
          const auto at = [&](int k) {
            const float t = 2 * platform::kPi * static_cast<float>(k) / kSteps;
            const float c = std::cos(t) * s.radius, d = std::sin(t) * s.radius;
            if (plane == 0) return s.a + Vec3{c, d, 0};
            if (plane == 1) return s.a + Vec3{c, 0, d};
            return s.a + Vec3{0, c, d};
          };
          for (int i = 0; i < kSteps; ++i) line(at(i), at(i + 1), s.color);
        }
        break;
      }
      case platform::DebugShapeKind::Sphere: {
        // A filled sphere goes by its alpha, as addPlaced does it, while the wire shapes go to the
        // lines whatever their alpha.
        const float d = 2 * s.radius;
        (s.color.a < 1 ? out.seeThrough : out.solid)
            .push_back({Shape::Sphere, Mat4::pose(s.a, Quat::identity(), {d, d, d}), s.color});
        break;
      }
    }
  }
}

Color npcColor(std::optional<int> state) {
  // A number outside the table gets the same colour as no state at all, so the lookup below stays
  // in range.
  if (!state || *state < 0 || *state >= static_cast<int>(std::size(kNpcByState)))
    return kNpcWithoutState;
  return kNpcByState[*state];
}

DrawList buildDrawList(const platform::Engine& engine, const DrawOptions& options) {
  DrawList out;
  // Looked up once for the whole walk and compared by address in roleOf; when it is null, no
  // object takes the player's role.
  const GameObject* player = findPlayer(engine);
  for (const GameObject* root : engine.roots()) {
    if (!root) continue;
    visit(*root,
          [&](const GameObject& o) { addObject(out, o, roleOf(o, player), engine, options); });
  }
  // The shapes the game asked for itself come last, and only when there is a GUI system to hold
  // them.
  if (options.debugShapes)
    if (auto* gui = engine.system<platform::GuiSystem>())
      addDebugShapes(out, gui->debugDraw().shapes());
  return out;
}

}  // namespace front
