#include "app/debug_view.h"

#include "platform/core/engine.h"
#include "platform/debug_draw/debug_draw.h"
#include "platform/gui/gui_system.h"
#include "platform/navigation/navigation.h"

namespace app {

namespace {

// Each link as the arc an agent flies over it, in this many pieces, with a ball where it takes
// off: two-way links have a ball at both ends.
constexpr int kArcPieces = 8;
constexpr float kTakeOffBall = 0.15f;

void drawLinks(platform::DebugDraw& draw, const platform::NavigationSystem& navigation) {
  const auto& mesh = navigation.mesh();
  if (!mesh) return;
  const platform::Color twoWay{0.1f, 0.9f, 0.9f, 1.0f};
  const platform::Color oneWay{1.0f, 0.55f, 0.1f, 1.0f};
  const platform::nav::NavJump& jump = mesh->settings().jump;
  for (const platform::nav::NavMeshLink& link : mesh->links()) {
    const platform::Color& color = link.bidirectional ? twoWay : oneWay;
    const platform::nav::LinkFlight flight =
        platform::nav::linkFlight(link.kind, link.end.y - link.start.y, jump);
    platform::Vec3 last = link.start;
    for (int i = 1; i <= kArcPieces; ++i) {
      const float t = flight.seconds * static_cast<float>(i) / kArcPieces;
      const platform::Vec3 at =
          platform::nav::linkFlightPoint(link.start, link.end, flight, jump.gravity, t);
      draw.line(last, at, color);
      last = at;
    }
    draw.sphere(link.start, kTakeOffBall, color);
    if (link.bidirectional) draw.sphere(link.end, kTakeOffBall, color);
  }
}

}  // namespace

void DebugView::endOfFrame() {
  auto* gui = engine_.system<platform::GuiSystem>();
  auto* navigation = engine_.system<platform::NavigationSystem>();
  if (!gui || !navigation || !gui->debugDraw().enabled()) return;
  platform::DebugDraw& draw = gui->debugDraw();
  const platform::Color mesh{0.2f, 0.6f, 1.0f, 1.0f};
  const platform::Color path{1.0f, 0.85f, 0.1f, 1.0f};
  const platform::Color lost{1.0f, 0.2f, 0.2f, 1.0f};
  const std::vector<platform::Vec3> triangles = navigation->meshTriangles();
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    draw.line(triangles[i], triangles[i + 1], mesh);
    draw.line(triangles[i + 1], triangles[i + 2], mesh);
    draw.line(triangles[i + 2], triangles[i], mesh);
  }
  drawLinks(draw, *navigation);
  for (const platform::NavAgentDebug& agent : navigation->agentDebug()) {
    draw.wireSphere(agent.position, agent.radius, agent.onMesh ? path : lost);
    for (std::size_t i = 1; i < agent.corners.size(); ++i)
      draw.line(agent.corners[i - 1], agent.corners[i], path);
  }
}

}  // namespace app
