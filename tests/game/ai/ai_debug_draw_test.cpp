// The NPC's debug drawing: nothing unless both debug drawing and its own flag are on; then
// its position and eye, the line to the last known aim point (green when clear, red when
// blocked), the line to its target, the point ahead and the agent's width.

#include "npc_world.h"
#include "platform/debug_draw/debug_draw.h"
#include "platform/gui/gui_system.h"

namespace {

using namespace ai_testing;
using platform::DebugShape;
using platform::DebugShapeKind;

class DebugDrawing : public NpcWorld {
 protected:
  DebugDrawing() {
    makePlayer({0, 0, 10});
    npc = &stillNpc("Guard", {0, 0, 0}, [](AI& a) {
      a.drawDebugGizmos = true;
      a.eyeHeight = 0.5f;
    });
    frames(1);
    npc->target = player->ref();
    npc->targetEyeHeight = 0.5f;
    npc->lastVisibleTargetPosition = {6, 0.5f, 8};  // where it last saw someone: open ground
    draw = &platform::debugDraw(*engine);
  }
  std::vector<DebugShape> drawn() {
    frames(1);
    return draw->shapes();
  }
  static bool has(const std::vector<DebugShape>& shapes, DebugShapeKind kind, Vec3 a,
                  platform::Color color, Vec3 b = {}) {
    for (const DebugShape& s : shapes) {
      const bool endMatches = kind != DebugShapeKind::Line || platform::distance(s.b, b) < 1e-4f;
      if (s.kind == kind && platform::distance(s.a, a) < 1e-4f && endMatches && s.color == color)
        return true;
    }
    return false;
  }
  AI* npc = nullptr;
  platform::DebugDraw* draw = nullptr;
};

constexpr platform::Color kYellow{1, 0.92f, 0.016f, 1};
constexpr platform::Color kRed{1, 0, 0, 1};
constexpr platform::Color kGreen{0, 1, 0, 1};
constexpr platform::Color kBlue{0, 0, 1, 1};

TEST_F(DebugDrawing, ShowsTheNpcsViewOnlyWithDebugDrawingOn) {
  EXPECT_TRUE(drawn().empty()) << "debug drawing is off";
  draw->setEnabled(true);
  npc->drawDebugGizmos = false;
  EXPECT_FALSE(has(drawn(), DebugShapeKind::Sphere, {0, 0, 0}, kYellow))
      << "the NPC's own flag is off (the level view still shows the mesh and agents)";

  npc->drawDebugGizmos = true;
  std::vector<DebugShape> shapes = drawn();
  const Vec3 eye{0, 0.5f, 0};
  EXPECT_TRUE(has(shapes, DebugShapeKind::Sphere, {0, 0, 0}, kYellow));
  EXPECT_TRUE(has(shapes, DebugShapeKind::Sphere, eye, kRed));
  EXPECT_TRUE(has(shapes, DebugShapeKind::Line, eye, kGreen, {6, 0.5f, 8}));
  EXPECT_TRUE(has(shapes, DebugShapeKind::Sphere, {6, 0.5f, 8}, kGreen));
  EXPECT_TRUE(has(shapes, DebugShapeKind::Line, eye, kYellow, {0, 0.5f, 10}));
  EXPECT_TRUE(has(shapes, DebugShapeKind::Sphere, {0, 0.5f, 0.6f}, kGreen));
  EXPECT_TRUE(has(shapes, DebugShapeKind::Sphere, {0.4f, 0.5f, 0}, kBlue));
  EXPECT_TRUE(has(shapes, DebugShapeKind::Sphere, {-0.4f, 0.5f, 0}, kBlue));
  for (const DebugShape& s : shapes) {
    if (s.kind == DebugShapeKind::Sphere) {
      EXPECT_FLOAT_EQ(s.radius, 0.2f);
    }
  }

  wall({3, 1, 4}, {1, 2, 1});
  shapes = drawn();
  EXPECT_TRUE(has(shapes, DebugShapeKind::Line, eye, kRed, {6, 0.5f, 8})) << "blocked";
  EXPECT_TRUE(has(shapes, DebugShapeKind::Sphere, {6, 0.5f, 8}, kRed));
}

}  // namespace
