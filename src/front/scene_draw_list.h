#pragma once
// What the window draws of a scene, worked out without a graphics library, as unit shapes
// placed by model matrices (the renderer lights them and tests depth):
//   - every enabled collider of an active object: boxes, spheres, capsules (a cylinder and
//     two spheres), character controllers (capsules standing along y), mesh triangles;
//     scenery grey, colliders with a body blue;
//   - triggers only with the debug shapes on, as see-through volumes, and then also the
//     lines and spheres of DebugDraw;
//   - the player's body with its facing (a visor and an arrow on the ground), unless the eye
//     is inside it or the player's BodyModel (the kit's third-person body) is hidden;
//   - NPCs (objects with a navigation agent, an "AI" or a "CharacterHealth"): a body with its
//     facing, coloured by the integer parameter "AnimState" of their animation state
//     machine when they have one (0 standing, 1 walking, 2 running, 3 attacking), its side
//     told by its visor and an ally's marker, falling over once dead (npc_bodies.h);
//   - pick-ups (tags "Objective", "Ammo", "Food", "Gasoline", "Briefcase", "Civilian",
//     "Bomb", "Page") and usable objects (tag "Usable") with a turning marker above; one
//     whose collider is a trigger zone shows the item standing at the bottom of the zone;
//   - with a model poser, every object with a ModelRenderer whose model can be shown as that
//     model instead of its solid colliders, body or item (a player's body only while its
//     BodyModel is visible); with the debug shapes on, the colliders of such an object are
//     outlined over it.
// Scenery (solid colliders of objects without a body or a role) is marked as a surface, which
// the renderer covers with the level's wall and floor pictures.

#include <optional>
#include <vector>

#include "front/model_poser.h"
#include "front/shape_meshes.h"
#include "platform/core/handle.h"

namespace platform {
class Engine;
struct DebugShape;
}  // namespace platform

namespace front {

struct ShapeInstance {
  Shape shape = Shape::Cube;
  Mat4 model;
  Color color;
  bool surface = false;  // scenery: textured with the level's wall and floor pictures
};

// A mesh collider's own triangles, in its object's frame (the model places them).
struct MeshInstance {
  platform::ComponentRef collider;
  const std::vector<Vec3>* vertices = nullptr;
  const std::vector<int>* indices = nullptr;
  Mat4 model;
  Color color;
};

struct LineSegment {
  Vec3 a, b;
  Color color;
};

// An NPC as the view shows it (npc_bodies.h draws it).
struct NpcBody {
  platform::ObjectRef object;
  Vec3 feet;    // the bottom of its body
  Vec3 facing;  // over the ground, unit length
  float radius = 0.35f, height = 1.8f;
  Color color;
  int faction = 0;  // 1 the player's side, 2 and 3 hostile (kit/npc_behaviour.h)
  bool dead = false;
  float deathTime = 0;  // game time of the killing blow
  Vec3 fallToward;      // along the killing blow over the ground; zero: backward
  int model = -1;       // drawn as this model of the list (its index), else as a capsule
};

struct DrawList {
  std::vector<ShapeInstance> solid;
  std::vector<ShapeInstance> seeThrough;  // alpha below 1: drawn after the solid, unsorted
  std::vector<MeshInstance> meshes;
  std::vector<LineSegment> lines;
  std::vector<ModelInstance> models;
  std::vector<NpcBody> npcs;  // as drawn this frame
  // The weapon in the player's hand: drawn last, over a cleared depth, so that it never
  // sinks into a wall the player stands against.
  std::vector<ShapeInstance> inHand;
};

struct DrawOptions {
  Vec3 eye;
  bool debugShapes = false;
  float seconds = 0;             // turns and bobs the markers
  float gameTime = 0;            // how far the dead have fallen
  ModelPoser* models = nullptr;  // without one, every object is drawn as its colliders
};

DrawList buildDrawList(const platform::Engine& engine, const DrawOptions& options);
// Debug shapes as lines and spheres of the list (the play mode adds what a selected object
// draws).
void addDebugShapes(DrawList& out, const std::vector<platform::DebugShape>& shapes);

// An NPC's colour by the value of "AnimState", or without one.
Color npcColor(std::optional<int> animState);

inline constexpr Color kSolidColor{0.62f, 0.60f, 0.56f, 1};
inline constexpr Color kBodyColor{0.30f, 0.50f, 0.86f, 1};
inline constexpr Color kTriggerColor{0.25f, 0.90f, 0.45f, 0.25f};
inline constexpr Color kPlayerColor{0.22f, 0.55f, 0.50f, 1};
inline constexpr Color kPickupColor{0.96f, 0.78f, 0.22f, 1};
inline constexpr Color kUsableColor{0.30f, 0.78f, 0.92f, 1};

}  // namespace front
