// The NPC's debug drawing in the level-editor view (debug drawing on, drawDebugGizmos set):
// its position and eye, the line to the last known aim point (red when something lies in
// between), the line to the current target, a point ahead of the eyes and the agent's width.

#include "game/ai/ai.h"
#include "kit/waypoint_route.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/debug_draw/debug_draw.h"
#include "platform/gui/gui_system.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics_system.h"

namespace game {

namespace {
constexpr float kMarker = 0.2f;  // sphere radius
constexpr float kAhead = 0.6f;   // the point in front of the eyes
constexpr platform::Color kYellow{1, 0.92f, 0.016f, 1};
constexpr platform::Color kRed{1, 0, 0, 1};
constexpr platform::Color kGreen{0, 1, 0, 1};
constexpr platform::Color kBlue{0, 0, 1, 1};
}  // namespace

void AI::lateUpdate() {
  if (!drawDebugGizmos) return;
  auto* gui = engine().system<platform::GuiSystem>();
  if (gui && gui->debugDraw().enabled()) drawGizmos(gui->debugDraw());
}

void AI::drawSelected(platform::DebugDraw& draw) const {
  const platform::Vec3 feet = gameObject().position();
  draw.circle(feet, attackRangeAmt, kRed);
  draw.circle(feet, shootRange, platform::Color{1, 0.55f, 0.1f, 1});
  draw.circle(feet, listenRange, platform::Color{0.3f, 0.5f, 1, 1});
  drawGizmos(draw);
  if (const kit::WaypointRoute* r = route.get()) r->drawRoute(draw);
}

void AI::drawGizmos(platform::DebugDraw& draw) const {
  const platform::GameObject& self = gameObject();
  const platform::Vec3 at = self.position();
  const platform::Vec3 up = self.up();
  const platform::Vec3 eye = at + up * eyeHeight;
  draw.sphere(at, kMarker, kYellow);
  draw.sphere(at + platform::Vec3::up() * eyeHeight, kMarker, kRed);

  const auto* physics = engine().system<platform::PhysicsSystem>();
  const bool blocked = physics && physics->linecast(eye, lastVisibleTargetPosition);
  draw.line(eye, lastVisibleTargetPosition, blocked ? kRed : kGreen);
  draw.sphere(lastVisibleTargetPosition, kMarker, blocked ? kRed : kGreen);
  if (const platform::GameObject* t = target.get())
    draw.line(eye, t->position() + up * targetEyeHeight, kYellow);

  const platform::Vec3 forward = self.forward();
  draw.sphere(eye + forward * kAhead, kMarker, kGreen);
  const platform::NavMeshAgent* a = agent.get();
  const float radius = a ? a->radius() : 0;
  const platform::Vec3 side = platform::Quat::angleAxis(-90, platform::Vec3::up()) * forward;
  draw.sphere(eye + side * radius, kMarker, kBlue);
  draw.sphere(eye - side * radius, kMarker, kBlue);
}

}  // namespace game
