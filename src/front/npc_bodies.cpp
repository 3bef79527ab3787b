#include "front/npc_bodies.h"

#include <algorithm>
#include <cmath>

namespace front {

namespace {

constexpr Color kFacingColor{0.08f, 0.08f, 0.10f, 1};
// Lying: a little short of flat, as a body on uneven ground.
constexpr float kLyingDegrees = 86;

Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
Color scaledColor(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace

float fallProgress(const NpcBody& body, float gameTime) {
  if (!body.dead) return 0;
  const float t = std::clamp((gameTime - body.deathTime) / kFallSeconds, 0.0f, 1.0f);
  // Slow to tip, then faster, as a body going over.
  return t * t;
}

void addNpcBody(DrawList& out, const NpcBody& b, float gameTime, float seconds, float alpha) {
  std::vector<ShapeInstance>& list = alpha < 1 ? out.seeThrough : out.solid;
  const Vec3 up = Vec3::up();
  const float angle = fallProgress(b, gameTime) * kLyingDegrees * platform::kDegToRad;
  Vec3 toward = platform::normalized(Vec3{b.fallToward.x, 0, b.fallToward.z});
  if (platform::length(toward) == 0) toward = b.facing * -1.0f;
  // The body turns about its feet in the plane of up and the way it falls; its facing turns
  // with it (what looked along the fall tips down, the rest stays).
  const Vec3 axis = up * std::cos(angle) + toward * std::sin(angle);
  const float along = platform::dot(b.facing, toward);
  const Vec3 facing =
      (toward * std::cos(angle) - up * std::sin(angle)) * along + (b.facing - toward * along);
  // The unit shapes stand along y: turn y onto the body's axis, z onto its facing.
  const Quat turn = Quat::lookRotation(facing, axis);
  const float r = b.radius, h = std::max(b.height, 2 * r);
  const float halfLength = std::max(h * 0.5f - r, 0.0f);
  // Lying, the body rests on its side rather than sinking to its middle.
  const Vec3 centre = b.feet + axis * (h * 0.5f) + up * (r * std::sin(angle));
  const Color color = withAlpha(b.color, alpha);
  const float d = 2 * r;
  if (halfLength > 1e-4f)
    list.push_back({Shape::Cylinder, Mat4::pose(centre, turn, {d, 2 * halfLength, d}), color});
  for (float side : {-1.0f, 1.0f})
    list.push_back(
        {Shape::Sphere, Mat4::pose(centre + axis * (side * halfLength), turn, {d, d, d}), color});

  const Color visor = b.faction == 1                       ? kAllyColor
                      : (b.faction == 2 || b.faction == 3) ? kEnemyColor
                                                           : kFacingColor;
  const Vec3 eyes = centre + axis * (h * 0.36f) + platform::normalized(facing) * (r * 0.75f);
  list.push_back({Shape::Cube,
                  Mat4::pose(eyes, turn, {r * 1.2f, std::max(h * 0.07f, 0.05f), r * 0.7f}),
                  withAlpha(visor, alpha)});
  if (b.dead) return;
  const Quat yaw = Quat::lookRotation(b.facing);
  out.solid.push_back(
      {Shape::Diamond,
       Mat4::pose(b.feet + b.facing * (r + 0.35f) + up * 0.04f, yaw, {0.26f, 0.06f, 0.6f}),
       scaledColor(b.color, 0.7f)});
  addSideMarker(out, b, seconds);
}

void addSideMarker(DrawList& out, const NpcBody& b, float seconds) {
  if (b.dead) return;
  const bool ally = b.faction == 1, enemy = b.faction == 2 || b.faction == 3;
  if (!ally && !enemy) return;
  // Over its head, bobbing, pointing down at it: seen over a crowd and through a firefight.
  const float h = std::max(b.height, 2 * b.radius);
  const float size = ally ? 1 : 0.6f;
  const Vec3 at = b.feet + Vec3::up() * (h + 0.4f + 0.06f * std::sin(seconds * 3));
  out.solid.push_back({Shape::Diamond,
                       Mat4::pose(at, Quat::angleAxis(180, Vec3::forward()),
                                  {0.22f * size, 0.34f * size, 0.22f * size}),
                       ally ? kAllyColor : kEnemyColor});
}

}  // namespace front
