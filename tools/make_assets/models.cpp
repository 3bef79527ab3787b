/*
 * Builds every sample model from boxes and prisms computed in code and returns each one as
 * finished glTF bytes. A builder fills MeshData with triangles, one per material, then hands
 * GlbWriter the texture, material, mesh and node in that order, because each call returns the
 * index that the next one needs. The humanoid adds a skeleton: the Joint enum, the kJoints table
 * and the list of joint nodes share one numbering, which the skin weights, the bind matrices and
 * the animation channels all rely on. Its clips are lists of key poses that addClip turns into
 * channels. sampleModels, the entry point, finds the pictures by name.
 */
#include "models.h"

#include <cmath>
#include <map>

#include "glb_writer.h"

namespace tools {

namespace {

// Written in glTF's frame: y up, the model's front toward +z and its left toward +x.
using V3 = std::array<float, 3>;
using Q = std::array<float, 4>;

// A rectangle of the picture in texture coordinates, with v growing downward, so v0 is the upper
// edge. The default, which callers write as {}, is the whole picture.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

constexpr float kDeg = 3.14159265358979f / 180.0f;

// The quaternion product in glTF's order x, y, z, w. As a rotation, mul(a, b) applies b first and
// a second, so swapping the arguments gives a different turn.
Q mul(const Q& a, const Q& b) {
  return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
          a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
          a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
          a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// Turns about x, then y, then z, in degrees: a limb's swing, twist and spread.
Q euler(float x, float y, float z) {
  // A quaternion holds half the angle: 90 degrees about x gives sin 45 and cos 45, so (0.7071, 0,
  // 0, 0.7071). Three zero angles give the identity (0, 0, 0, 1).
  const Q qx{std::sin(x * kDeg / 2), 0, 0, std::cos(x * kDeg / 2)};
  const Q qy{0, std::sin(y * kDeg / 2), 0, std::cos(y * kDeg / 2)};
  const Q qz{0, 0, std::sin(z * kDeg / 2), std::cos(z * kDeg / 2)};
  // The innermost factor acts first, which is what gives the order x, y, z.
  return mul(qz, mul(qy, qx));
}

// Triangles of one material; `joint` skins every vertex to one bone.
struct MeshData {
  // One MeshData becomes one mesh with one material, so parts that differ in material need
  // separate objects.
  std::vector<GlbVertex> vertices;
  // Sixteen-bit indices limit a mesh to 65536 vertices; past that the casts below would wrap
  // around without an error.
  std::vector<std::uint16_t> indices;

  // The corners run counter-clockwise seen from outside, starting at the picture's bottom left: a
  // gets (u0, v1) and c gets (u1, v0). Each quad has four vertices of its own, since neighbouring
  // faces need different normals at a shared corner.
  void quad(const V3& a, const V3& b, const V3& c, const V3& d, const V3& n, const UvRect& uv,
            int joint) {
    // Must be read before the vertices are added, as the indices below count from it.
    const auto base = static_cast<std::uint16_t>(vertices.size());
    const V3 corners[4] = {a, b, c, d};
    const std::array<float, 2> uvs[4] = {
        {uv.u0, uv.v1}, {uv.u1, uv.v1}, {uv.u1, uv.v0}, {uv.u0, uv.v0}};
    for (int i = 0; i < 4; ++i) {
      GlbVertex v;
      v.position = corners[i];
      v.normal = n;
      v.uv = uvs[i];
      // Unskinned shapes pass -1, which would become 65535 as an unsigned short, so it is raised
      // to 0. The full weight on the first slot ties the vertex rigidly to one joint.
      v.joints = {static_cast<std::uint16_t>(std::max(joint, 0)), 0, 0, 0};
      v.weights = {1, 0, 0, 0};
      vertices.push_back(v);
    }
    // Counter-clockwise seen from outside (glTF's front faces).
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(base + i));
  }

  // An axis-aligned box; `front` (the +z face) may take its own part of the picture.
  void box(const V3& c, const V3& s, const UvRect& uv, int joint = -1,
           const UvRect* front = nullptr, float taper = 1) {
    // Half sizes, because c is the centre of the box and s its full extent. With a taper of 0.85,
    // a box 0.11 wide at the top is 0.0935 wide at the bottom.
    const float x = s[0] / 2, y = s[1] / 2, z = s[2] / 2;
    // The bottom may be narrower than the top (a limb that thins toward its end).
    const float bx = x * taper, bz = z * taper;
    // Picks a corner by sign: p(-1, -1, 1) is the left, bottom, front corner in x, y, z, with the
    // taper applied to the lower ones only.
    const auto p = [&](float sx, float sy, float sz) -> V3 {
      const bool low = sy < 0;
      return {c[0] + sx * (low ? bx : x), c[1] + sy * y, c[2] + sz * (low ? bz : z)};
    };
    // Each face lists its corners from its own lower left as seen from outside, so the picture
    // stands upright on the four sides. Changing the order of one would turn its triangles inside
    // out or rotate its picture. Six faces make 24 vertices and 36 indices.
    quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), {0, 0, 1}, front ? *front : uv, joint);
    quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), {0, 0, -1}, uv, joint);
    quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), {1, 0, 0}, uv, joint);
    quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), {-1, 0, 0}, uv, joint);
    quad(p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1), {0, 1, 0}, uv, joint);
    quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), {0, -1, 0}, uv, joint);
  }

  // A prism of `sides` about the axis (0 x, 1 y, 2 z) through c: wheels, fuses, a key's ring.
  void prism(const V3& c, float radius, float length, int axis, int sides, const UvRect& uv) {
    // A point on the rim at angle a, moved by `along` from the centre in the direction of the
    // axis. For axes 0 and 2 the angle grows counter-clockwise seen from the positive end, but for
    // axis 1 it runs the other way, because x turned toward z goes around -y.
    const auto at = [&](float a, float along) -> V3 {
      const float u = radius * std::cos(a), w = radius * std::sin(a);
      if (axis == 0) return {c[0] + along, c[1] + u, c[2] + w};
      if (axis == 1) return {c[0] + u, c[1] + along, c[2] + w};
      return {c[0] + u, c[1] + w, c[2] + along};
    };
    // The matching unit direction, without centre or radius. The sides use it at the middle angle,
    // so each is lit as one flat face.
    const auto dir = [&](float a) -> V3 {
      const float u = std::cos(a), w = std::sin(a);
      if (axis == 0) return {0, u, w};
      if (axis == 1) return {u, 0, w};
      return {u, w, 0};
    };
    const float h = length / 2, step = 2 * 3.14159265358979f / static_cast<float>(sides);
    V3 capNormal{0, 0, 0};
    capNormal[static_cast<std::size_t>(axis)] = 1;
    for (int i = 0; i < sides; ++i) {
      const float a0 = step * static_cast<float>(i), a1 = a0 + step, mid = (a0 + a1) / 2;
      // Each side takes an equal strip of the picture's width, so the picture wraps once around:
      // with 12 sides, side 3 covers u from 0.25 to 0.3333.
      const float s0 = uv.u0 + (uv.u1 - uv.u0) * static_cast<float>(i) / static_cast<float>(sides);
      const float s1 =
          uv.u0 + (uv.u1 - uv.u0) * static_cast<float>(i + 1) / static_cast<float>(sides);
      const UvRect band{s0, uv.v0, s1, uv.v1};
      // Around the axis the outward order depends on the axis's handedness.
      if (axis == 1)
        quad(at(a1, -h), at(a0, -h), at(a0, h), at(a1, h), dir(mid), band, -1);
      else
        quad(at(a0, -h), at(a1, -h), at(a1, h), at(a0, h), dir(mid), band, -1);
      // The caps as fans of triangles from the centre.
      for (float side : {-1.0f, 1.0f}) {
        // Every cap triangle has three vertices of its own, the centre included. One side
        // therefore adds 4 + 3 + 3 = 10 vertices and 12 indices, and a prism of 12 sides has 120
        // and 144.
        const auto base = static_cast<std::uint16_t>(vertices.size());
        V3 centre = c;
        centre[static_cast<std::size_t>(axis)] += side * h;
        V3 n{0, 0, 0};
        n[static_cast<std::size_t>(axis)] = side;
        for (const V3& p : {centre, at(a0, side * h), at(a1, side * h)}) {
          GlbVertex v;
          v.position = p;
          v.normal = n;
          // All cap vertices share the middle of the picture region, so a cap shows one flat
          // colour instead of a stretched picture.
          v.uv = {(uv.u0 + uv.u1) / 2, (uv.v0 + uv.v1) / 2};
          v.weights = {1, 0, 0, 0};
          vertices.push_back(v);
        }
        // The two caps face opposite ways and so need opposite winding, and axis 1 reverses both
        // because its angle runs the other way. For axis 2 the positive cap keeps centre, a0, a1,
        // while for axis 1 it becomes centre, a1, a0.
        const bool flip = (side > 0) == (axis == 1);
        indices.insert(indices.end(), {base, static_cast<std::uint16_t>(base + (flip ? 2 : 1)),
                                       static_cast<std::uint16_t>(base + (flip ? 1 : 2))});
      }
    }
  }
};

// The list of name and value pairs becomes a JSON object. The mesh index has to come from an
// addMesh call on the same writer.
nlohmann::json meshNode(const std::string& name, int mesh) {
  return {{"name", name}, {"mesh", mesh}};
}

// ---- props ---------------------------------------------------------------------------------

std::vector<std::uint8_t> texturedBox(const std::string& name, const Canvas& picture) {
  // The cube has side 1 and is centred on the origin, so a scale given by the user of the model is
  // directly its size. All six faces show the whole picture.
  GlbWriter w;
  const int material = w.addMaterial(name, w.addTexture(picture.png()));
  MeshData m;
  m.box({0, 0, 0}, {1, 1, 1}, {});
  const int node =
      w.addNode(meshNode(name, w.addMesh(name, m.vertices, m.indices, material, false)));
  return w.finish({node});
}

// Two meshes are needed because a mesh has one material. The body's centre at half its height puts
// its bottom at y = 0, and the handle spans 0.305 to 0.335, just above the lid at 0.3.
std::vector<std::uint8_t> ammoBoxModel(const Canvas& picture) {
  GlbWriter w;
  const int body = w.addMaterial("ammo box", w.addTexture(picture.png()));
  const int metal = w.addMaterial("handle", -1, {0.3f, 0.32f, 0.3f, 1});
  MeshData m, h;
  m.box({0, 0.15f, 0}, {0.5f, 0.3f, 0.3f}, {});
  h.box({0, 0.32f, 0}, {0.2f, 0.03f, 0.05f}, {});
  const int a = w.addNode(meshNode("body", w.addMesh("body", m.vertices, m.indices, body, false)));
  const int b =
      w.addNode(meshNode("handle", w.addMesh("handle", h.vertices, h.indices, metal, false)));
  return w.finish({a, b});
}

// The material has no texture, only a colour, so the texture coordinates passed along have no
// effect. All parts share that material and can go into one mesh.
std::vector<std::uint8_t> keyModel() {
  GlbWriter w;
  const int gold = w.addMaterial("gold", -1, {0.93f, 0.74f, 0.24f, 1});
  MeshData m;
  m.prism({0, 0.1f, -0.1f}, 0.07f, 0.02f, 2, 10, {});    // the bow
  m.box({0, 0.1f, 0.06f}, {0.025f, 0.025f, 0.22f}, {});  // the shank
  m.box({0, 0.07f, 0.14f}, {0.02f, 0.05f, 0.025f}, {});  // the bit
  m.box({0, 0.075f, 0.1f}, {0.02f, 0.04f, 0.02f}, {});
  const int node = w.addNode(meshNode("key", w.addMesh("key", m.vertices, m.indices, gold, false)));
  return w.finish({node});
}

// The parts meet end to end: the lower cap fills y from 0 to 0.04, the body 0.04 to 0.26 and the
// upper cap 0.26 to 0.3. The caps' slightly larger radius makes them stand out from the body.
// Change one height and the others must follow.
std::vector<std::uint8_t> fuseModel(const Canvas& picture) {
  GlbWriter w;
  const int body = w.addMaterial("fuse", w.addTexture(picture.png()));
  const int metal = w.addMaterial("caps", -1, {0.78f, 0.78f, 0.8f, 1});
  MeshData b, caps;
  b.prism({0, 0.15f, 0}, 0.05f, 0.22f, 1, 12, {});
  caps.prism({0, 0.02f, 0}, 0.055f, 0.04f, 1, 12, {});
  caps.prism({0, 0.28f, 0}, 0.055f, 0.04f, 1, 12, {});
  const int a = w.addNode(meshNode("body", w.addMesh("body", b.vertices, b.indices, body, false)));
  const int c =
      w.addNode(meshNode("caps", w.addMesh("caps", caps.vertices, caps.indices, metal, false)));
  return w.finish({a, c});
}

std::vector<std::uint8_t> doorModel(const Canvas& picture) {
  // A unit slab (scaled to its collider) with the panel picture on both faces.
  return texturedBox("door", picture);
}

std::vector<std::uint8_t> truckModel(const Canvas& paint, const Canvas& metal) {
  GlbWriter w;
  const int body = w.addMaterial("paint", w.addTexture(paint.png()));
  const int grey = w.addMaterial("metal", w.addTexture(metal.png()));
  const int glass = w.addMaterial("glass", -1, {0.2f, 0.28f, 0.34f, 1});
  const int tyre = w.addMaterial("tyres", -1, {0.1f, 0.1f, 0.11f, 1});
  MeshData cab, cargo, windows, wheels;
  // 6 m long, front toward +z.
  cab.box({0, 1.45f, 2.1f}, {2.3f, 1.5f, 1.6f}, {});
  cab.box({0, 0.8f, 2.55f}, {2.3f, 0.4f, 0.7f}, {});
  cargo.box({0, 0.6f, 0}, {2.2f, 0.3f, 5.8f}, {});
  cargo.box({0, 1.65f, -0.8f}, {2.4f, 1.9f, 3.8f}, {});
  // The panes are thin boxes lying on the cab's surface. The cab's front ends at z = 2.1 + 0.8 =
  // 2.9 and this pane spans 2.90 to 2.92, so its outer face is clear of the paint and the two
  // don't flicker. The side panes do the same at x = 1.15.
  windows.box({0, 1.75f, 2.91f}, {2.0f, 0.6f, 0.02f}, {});
  for (float x : {-1.0f, 1.0f}) windows.box({x * 1.16f, 1.75f, 2.2f}, {0.02f, 0.55f, 0.9f}, {});
  // The wheels turn about x, and a centre height equal to the radius of 0.45 makes them touch the
  // ground at y = 0.
  for (float x : {-1.05f, 1.05f})
    for (float z : {2.0f, -1.0f, -2.2f}) wheels.prism({x, 0.45f, z}, 0.45f, 0.35f, 0, 12, {});
  std::vector<int> roots;
  roots.push_back(
      w.addNode(meshNode("cab", w.addMesh("cab", cab.vertices, cab.indices, body, false))));
  roots.push_back(
      w.addNode(meshNode("cargo", w.addMesh("cargo", cargo.vertices, cargo.indices, grey, false))));
  roots.push_back(w.addNode(
      meshNode("windows", w.addMesh("windows", windows.vertices, windows.indices, glass, false))));
  roots.push_back(w.addNode(
      meshNode("wheels", w.addMesh("wheels", wheels.vertices, wheels.indices, tyre, false))));
  return w.finish(roots);
}

// ---- the humanoid --------------------------------------------------------------------------

enum Joint {
  // The values index kJoints and the joint nodes, and they are stored in the vertices, so this
  // order must match the rows of the table. Each limb has to stay in sequence from the body
  // outward, as humanoidBody reaches the next joint with arm + 1 and arm + 2.
  Root,
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  UpperArmL,
  ForeArmL,
  HandL,
  UpperArmR,
  ForeArmR,
  HandR,
  ThighL,
  ShinL,
  FootL,
  ThighR,
  ShinR,
  FootR,
  // Has to stay last, since it sizes the table and ends every loop over the joints.
  kJointCount
};

// One bone of the skeleton. A parent of -1 marks the root and ends the walk in restPosition.
struct JointDef {
  const char* name;
  int parent;
  V3 offset;  // from the parent, in the rest pose
};

// The rows follow the Joint enum. A joint added there without a row here would still compile, but
// with a null name and parent 0.
constexpr JointDef kJoints[kJointCount] = {
    {"root", -1, {0, 0, 0}},
    {"hips", Root, {0, 0.95f, 0}},
    {"spine", Hips, {0, 0.12f, 0}},
    {"chest", Spine, {0, 0.24f, 0}},
    {"neck", Chest, {0, 0.2f, 0}},
    {"head", Neck, {0, 0.08f, 0}},
    {"upperArm.L", Chest, {0.21f, 0.16f, 0}},
    {"foreArm.L", UpperArmL, {0, -0.28f, 0}},
    {"hand.L", ForeArmL, {0, -0.26f, 0}},
    {"upperArm.R", Chest, {-0.21f, 0.16f, 0}},
    {"foreArm.R", UpperArmR, {0, -0.28f, 0}},
    {"hand.R", ForeArmR, {0, -0.26f, 0}},
    {"thigh.L", Hips, {0.1f, -0.05f, 0}},
    {"shin.L", ThighL, {0, -0.42f, 0}},
    {"foot.L", ShinL, {0, -0.4f, 0}},
    {"thigh.R", Hips, {-0.1f, -0.05f, 0}},
    {"shin.R", ThighR, {0, -0.42f, 0}},
    {"foot.R", ShinR, {0, -0.4f, 0}},
};

// Adds the offsets from the joint up to the root. A plain sum is enough because no joint is turned
// in the rest pose. For HandL the heights are 0.95 + 0.12 + 0.24 + 0.16 - 0.28 - 0.26 = 0.93.
V3 restPosition(int j) {
  V3 p{0, 0, 0};
  for (int k = j; k >= 0; k = kJoints[k].parent)
    for (int c = 0; c < 3; ++c)
      p[static_cast<std::size_t>(c)] += kJoints[k].offset[static_cast<std::size_t>(c)];
  return p;
}

// Atlas regions (the picture's rows from the top, v down as glTF has it).
constexpr UvRect kJacket{0, 0, 0.5f, 0.25f}, kTrousers{0.5f, 0, 1, 0.25f},
    kSkin{0, 0.25f, 0.25f, 0.5f}, kFace{0.25f, 0.25f, 0.5f, 0.5f}, kBoots{0.5f, 0.25f, 0.75f, 0.5f},
    kGloves{0.75f, 0.25f, 1, 0.5f}, kHelmet{0, 0.5f, 0.5f, 0.75f}, kVest{0.5f, 0.5f, 1, 0.75f};

void humanoidBody(MeshData& m) {
  // The boxes are placed in the model's own space at the rest pose, not relative to their joints;
  // the inverse bind matrices make that work. If an offset in kJoints moves, the boxes must move
  // with it or they will turn about the wrong point.
  m.box({0, 0.95f, 0}, {0.34f, 0.2f, 0.2f}, kTrousers, Hips);
  m.box({0, 1.2f, 0}, {0.34f, 0.3f, 0.2f}, kJacket, Spine);
  m.box({0, 1.42f, 0}, {0.42f, 0.26f, 0.24f}, kVest, Chest);
  m.box({0, 1.6f, 0}, {0.1f, 0.08f, 0.1f}, kSkin, Neck);
  // Only the +z side gets the face region; the other five sides of the head are plain skin.
  m.box({0, 1.76f, 0.005f}, {0.22f, 0.25f, 0.24f}, kSkin, Head, &kFace);
  m.box({0, 1.9f, -0.005f}, {0.25f, 0.07f, 0.27f}, kHelmet, Head);
  for (int side : {0, 1}) {
    // Side 0 is the left, which is +x here, in agreement with the signs of the offsets in kJoints.
    const float x = side == 0 ? 0.25f : -0.25f;
    const int arm = side == 0 ? UpperArmL : UpperArmR;
    m.box({x, 1.38f, 0}, {0.11f, 0.3f, 0.12f}, kJacket, arm, nullptr, 0.85f);
    m.box({x, 1.11f, 0}, {0.1f, 0.27f, 0.1f}, kJacket, arm + 1, nullptr, 0.8f);
    m.box({x, 0.92f, 0.01f}, {0.08f, 0.11f, 0.07f}, kGloves, arm + 2);
    const float lx = side == 0 ? 0.1f : -0.1f;
    const int leg = side == 0 ? ThighL : ThighR;
    // The taper makes the limbs join up: the thigh narrows from 0.15 to 0.12, the width at which
    // the shin begins.
    m.box({lx, 0.68f, 0}, {0.15f, 0.42f, 0.16f}, kTrousers, leg, nullptr, 0.8f);
    m.box({lx, 0.28f, 0}, {0.12f, 0.4f, 0.13f}, kTrousers, leg + 1, nullptr, 0.85f);
    m.box({lx, 0.05f, 0.04f}, {0.12f, 0.1f, 0.26f}, kBoots, leg + 2);
  }
}

// A clip as poses at times: per joint the Euler turn (degrees), and the hips' height.
struct Pose {
  // Key time in seconds. Poses in a clip must be in rising order, as glTF requires of an
  // animation's times.
  float time;
  // Keyed by Joint. A joint left out counts as not turned, so a pose lists only what differs from
  // rest.
  std::map<int, V3> turns;
  // The hips' position relative to the root. It replaces the node's own translation while a clip
  // plays, so it has to include the full rest height and not just a change.
  V3 hips{0, 0.95f, 0};
};

// Writes one key for every pose, with no turn where the pose leaves the joint out. Skipping the
// key instead would let the joint drift between its neighbours: in the hit clip the spine is named
// only at 0.12 s, and the filled keys at 0 and 0.4 s bring it back to rest.
GlbWriter::Channel rotationChannel(int node, int joint, const std::vector<Pose>& poses) {
  GlbWriter::Channel ch;
  ch.node = node;
  ch.path = "rotation";
  for (const Pose& p : poses) {
    ch.times.push_back(p.time);
    const auto it = p.turns.find(joint);
    const V3 t = it == p.turns.end() ? V3{0, 0, 0} : it->second;
    const Q q = euler(t[0], t[1], t[2]);
    ch.values.insert(ch.values.end(), q.begin(), q.end());
  }
  return ch;
}

// Turns poses into one rotation channel per joint in use plus one translation channel. The joint
// nodes must be in Joint order.
void addClip(GlbWriter& w, const std::string& name, const std::vector<Pose>& poses,
             const std::vector<int>& jointNodes) {
  std::vector<GlbWriter::Channel> channels;
  // Every joint any pose turns, so that a cross-fade from another clip ends in this one.
  for (int j = 0; j < kJointCount; ++j) {
    bool used = false;
    for (const Pose& p : poses) used = used || p.turns.count(j);
    if (used)
      channels.push_back(rotationChannel(jointNodes[static_cast<std::size_t>(j)], j, poses));
  }
  // Written for every clip, even when the height never changes, so that a clip also resets the
  // hips after one that lowered them.
  GlbWriter::Channel hips;
  hips.node = jointNodes[Hips];
  hips.path = "translation";
  for (const Pose& p : poses) {
    hips.times.push_back(p.time);
    hips.values.insert(hips.values.end(), p.hips.begin(), p.hips.end());
  }
  channels.push_back(hips);
  w.addAnimation(name, channels);
}

// Swings: positive about x turns a hanging limb backward and the spine forward.
std::vector<Pose> idleClip() {
  // Builds one key from how far the chest bends and how far the head looks aside. The head takes
  // the opposite bend so that it stays level while the chest moves.
  const auto at = [](float t, float breathe, float look) {
    return Pose{t,
                {{Chest, {breathe, 0, 0}},
                 {Head, {-breathe, look, 0}},
                 {UpperArmL, {2, 0, 6 + breathe}},
                 {UpperArmR, {2, 0, -6 - breathe}},
                 {ForeArmL, {-8, 0, 0}},
                 {ForeArmR, {-8, 0, 0}}},
                {0, 0.95f - breathe * 0.002f, 0}};
  };
  // The first and last keys are equal, so the clip repeats without a jump. At 1 s the chest is
  // bent by 2 degrees and the hips are at 0.946.
  return {at(0, 0, 0), at(1, 2, 6), at(2, 0, 0)};
}

std::vector<Pose> gaitClip(float length, float legSwing, float knee, float armSwing, float lean,
                           float bob) {
  // The phase runs from 0 to 1 over a full cycle of two steps. The sine moves the thighs in
  // opposite directions, and each arm against the leg on its own side.
  const auto at = [&](float phase) {
    const float s = std::sin(phase * 2 * 3.14159265f);
    // Cutting off at zero keeps the knees from bending forward, since a negative turn would swing
    // the shin ahead of the thigh.
    const float liftL = std::max(0.0f, -std::cos(phase * 2 * 3.14159265f));
    const float liftR = std::max(0.0f, std::cos(phase * 2 * 3.14159265f));
    return Pose{phase * length,
                {{Spine, {lean, 0, 0}},
                 {Chest, {lean * 0.4f, -s * 6, 0}},
                 {ThighL, {-legSwing * s, 0, 0}},
                 {ThighR, {legSwing * s, 0, 0}},
                 {ShinL, {knee * liftL, 0, 0}},
                 {ShinR, {knee * liftR, 0, 0}},
                 {FootL, {-knee * 0.3f * liftL, 0, 0}},
                 {FootR, {-knee * 0.3f * liftR, 0, 0}},
                 {UpperArmL, {armSwing * s, 0, 6}},
                 {UpperArmR, {-armSwing * s, 0, -6}},
                 {ForeArmL, {-armSwing - 10, 0, 0}},
                 {ForeArmR, {-armSwing - 10, 0, 0}}},
                {0, 0.95f - bob * std::fabs(std::cos(phase * 2 * 3.14159265f)), 0}};
  };
  std::vector<Pose> poses;
  // Nine keys, with the last at phase 1 repeating the first so that the cycle closes. At a length
  // of 1 s they are 0.125 s apart, at 0.6 s they are 0.075 s apart.
  for (int k = 0; k <= 8; ++k) poses.push_back(at(static_cast<float>(k) / 8));
  return poses;
}

// Aiming pose with a kick given in degrees: a recoil of 12 takes the right upper arm from -85 to
// -97, a little above level. The head turns back 18 of the chest's 20 degrees, so it still looks
// nearly straight ahead.
Pose aim(float t, float recoil) {
  return Pose{t,
              {{Spine, {recoil * -0.3f, 0, 0}},
               {Chest, {-recoil, 20, 0}},
               {Head, {recoil * 0.5f, -18, 0}},
               {UpperArmR, {-85 - recoil, 0, 10}},
               {ForeArmR, {-5, 0, 0}},
               {UpperArmL, {-70 - recoil, 0, -30}},
               {ForeArmL, {-35, 0, 0}},
               {ThighL, {-12, 0, 0}},
               {ShinL, {14, 0, 0}},
               {ThighR, {8, 0, 0}}},
              {0, 0.94f, 0}};
}

std::vector<Pose> attackClip() {
  Pose rest{0, {}, {0, 0.95f, 0}};
  // Raises the arms by 0.2 s, holds them, kicks at 0.42 s and settles by 0.55 s. Two equal keys in
  // a row make a hold. The clip ends aiming, not at rest.
  return {rest, aim(0.2f, 0), aim(0.35f, 0), aim(0.42f, 12), aim(0.55f, 0), aim(0.7f, 0)};
}

std::vector<Pose> hitClip() {
  Pose rest{0, {}, {0, 0.95f, 0}};
  // Negative turns bend the trunk and head backward, and the hips give way 4 cm to the rear.
  Pose flinch{0.12f,
              {{Spine, {-14, 0, 4}},
               {Chest, {-10, -10, 0}},
               {Head, {-15, 10, 0}},
               {UpperArmL, {-20, 0, 30}},
               {UpperArmR, {-20, 0, -30}},
               {ForeArmL, {-40, 0, 0}},
               {ForeArmR, {-40, 0, 0}},
               {ThighL, {-10, 0, 0}},
               {ShinL, {20, 0, 0}}},
              {0, 0.92f, -0.04f}};
  // A copy of the rest pose at a later time, so the clip returns exactly to where it began.
  Pose back = rest;
  back.time = 0.4f;
  return {rest, flinch, back};
}

std::vector<Pose> deathClip() {
  Pose rest{0, {}, {0, 0.95f, 0}};
  Pose knees{0.3f,
             {{Hips, {-10, 0, 0}},
              {Spine, {10, 0, 0}},
              {Head, {10, 0, 0}},
              {ThighL, {-50, 0, 0}},
              {ThighR, {-40, 0, 0}},
              {ShinL, {80, 0, 0}},
              {ShinR, {70, 0, 0}},
              {UpperArmL, {-10, 0, 20}},
              {UpperArmR, {-10, 0, -20}}},
             {0, 0.62f, -0.05f}};
  // Onto the back: the hips turn a quarter back and come down to lie on the ground.
  Pose falling{0.7f,
               {{Hips, {-60, 0, 0}},
                {Spine, {-10, 0, 0}},
                {Head, {-10, 10, 0}},
                {ThighL, {-60, 0, 0}},
                {ThighR, {-30, 0, 0}},
                {ShinL, {60, 0, 0}},
                {ShinR, {30, 0, 0}},
                {UpperArmL, {-30, 0, 60}},
                {UpperArmR, {-30, 0, -60}}},
               {0, 0.35f, -0.4f}};
  // The whole body hangs from the hips, so their turn of -90 degrees lays everything down. The
  // height of 0.14 is about half the depth of the trunk, which puts the back close to the ground.
  // No key returns to rest, so a player that holds the last key leaves the body lying.
  Pose lying{1.2f,
             {{Hips, {-90, 0, 0}},
              {Spine, {-4, 0, 0}},
              {Head, {-6, 20, 0}},
              {ThighL, {-14, 0, 6}},
              {ThighR, {-4, 0, -8}},
              {ShinL, {20, 0, 0}},
              {ShinR, {6, 0, 0}},
              {UpperArmL, {-20, 0, 80}},
              {UpperArmR, {-10, 0, -70}},
              {ForeArmL, {-20, 0, 0}}},
             {0, 0.14f, -0.6f}};
  return {rest, knees, falling, lying};
}

std::vector<Pose> jumpClip() {
  Pose rest{0, {}, {0, 0.95f, 0}};
  // The leg turns cancel out: -depth at the thigh, 1.8 depth at the shin and -0.8 depth at the
  // foot add up to zero, so the soles stay level. For a depth of 30 they are -30, 54 and -24, and
  // the hips sink by 0.12. Change one factor and the others must follow.
  const auto crouch = [](float t, float depth, float arms) {
    return Pose{t,
                {{Spine, {depth * 0.4f, 0, 0}},
                 {ThighL, {-depth, 0, 0}},
                 {ThighR, {-depth, 0, 0}},
                 {ShinL, {depth * 1.8f, 0, 0}},
                 {ShinR, {depth * 1.8f, 0, 0}},
                 {FootL, {-depth * 0.8f, 0, 0}},
                 {FootR, {-depth * 0.8f, 0, 0}},
                 {UpperArmL, {arms, 0, 10}},
                 {UpperArmR, {arms, 0, -10}}},
                {0, 0.95f - depth * 0.004f, 0}};
  };
  Pose land = rest;
  land.time = 0.8f;
  // The hips never rise above their rest height of 0.95 here, so the clip gives only the body's
  // shape and the upward travel has to come from whatever moves the model.
  return {rest,
          crouch(0.12f, 30, 30),
          crouch(0.3f, 0, -120),
          crouch(0.5f, 45, -60),
          crouch(0.68f, 25, 10),
          land};
}

std::vector<std::uint8_t> humanoidModel(const Canvas& atlas) {
  GlbWriter w;
  // Passes false for `repeat`: this picture is an atlas, and its regions lie within 0 to 1.
  const int material = w.addMaterial("humanoid", w.addTexture(atlas.png(), false));
  std::vector<int> jointNodes;
  // All nodes are created before any are linked, because a parent needs its children's indices and
  // they come later in the table.
  for (int j = 0; j < kJointCount; ++j)
    jointNodes.push_back(
        w.addNode({{"name", kJoints[j].name}, {"translation", kJoints[j].offset}}));
  for (int j = 0; j < kJointCount; ++j) {
    std::vector<int> children;
    for (int k = 0; k < kJointCount; ++k)
      if (kJoints[k].parent == j) children.push_back(jointNodes[static_cast<std::size_t>(k)]);
    // Joints at the ends of limbs are skipped, since glTF does not allow an empty list of
    // children.
    if (!children.empty()) w.setChildren(jointNodes[static_cast<std::size_t>(j)], children);
  }
  std::vector<std::array<float, 16>> inverseBind;
  for (int j = 0; j < kJointCount; ++j) {
    const V3 p = restPosition(j);
    // Moves a vertex from model space into the joint's space. With no turns in the rest pose the
    // inverse is just the negated position, held in the last four numbers because the matrix is
    // column-major. HandL gets -0.21, -0.93, 0.
    inverseBind.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p[0], -p[1], -p[2], 1});
  }
  // Vertices refer to places in this joint list, not to nodes. Passing the nodes in Joint order is
  // what lets the mesh store enum values directly.
  const int skin = w.addSkin("humanoid", jointNodes, inverseBind);
  MeshData body;
  humanoidBody(body);
  const int mesh = w.addMesh("body", body.vertices, body.indices, material, true);
  // The mesh sits beside the skeleton as a second root. glTF ignores the transform of a skinned
  // mesh's own node, so the joints alone place it.
  const int bodyNode = w.addNode({{"name", "body"}, {"mesh", mesh}, {"skin", skin}});
  addClip(w, "idle", idleClip(), jointNodes);
  addClip(w, "walk", gaitClip(1.0f, 28, 40, 22, 4, 0.025f), jointNodes);
  addClip(w, "run", gaitClip(0.6f, 48, 80, 40, 14, 0.05f), jointNodes);
  addClip(w, "attack", attackClip(), jointNodes);
  addClip(w, "hit", hitClip(), jointNodes);
  addClip(w, "death", deathClip(), jointNodes);
  addClip(w, "jump", jumpClip(), jointNodes);
  return w.finish({jointNodes[Root], bodyNode});
}

}  // namespace

std::vector<ModelFile> sampleModels(const std::vector<Picture>& surfaces) {
  // Holds pointers into `surfaces`, which must outlive this call's work. The returned models own
  // their bytes and don't need it afterwards.
  std::map<std::string, const Canvas*> by;
  for (const Picture& p : surfaces) by[p.name] = &p.canvas;
  // The names must match those in surfacePictures; at() throws std::out_of_range for a missing
  // one, so a renamed picture stops the run instead of giving a model without it.
  return {
      {"humanoid", humanoidModel(*by.at("humanoid"))},
      {"crate", texturedBox("crate", *by.at("crate_wood"))},
      {"door", doorModel(*by.at("door_panel"))},
      {"key", keyModel()},
      {"ammo_box", ammoBoxModel(*by.at("ammo_box"))},
      {"fuse", fuseModel(*by.at("fuse_body"))},
      {"truck", truckModel(*by.at("truck_paint"), *by.at("metal_grey"))},
      {"wall", texturedBox("wall", *by.at("wall_concrete"))},
      {"floor", texturedBox("floor", *by.at("floor_tiles"))},
  };
}

}  // namespace tools
