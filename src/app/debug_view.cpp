/*
 * Draws the navigation state as debug lines at the end of a frame, provided both systems exist and
 * the GUI's debug drawing is enabled. Everything is read afresh from the navigation system; the
 * view keeps nothing between frames. Blue marks mesh edges, yellow paths and agents on the mesh,
 * red agents off it.
 */
#include "app/debug_view.h"

#include "platform/core/engine.h"
#include "platform/debug_draw/debug_draw.h"
#include "platform/gui/gui_system.h"
#include "platform/navigation/nav_link_drawing.h"
#include "platform/navigation/navigation.h"

namespace app {

void DebugView::endOfFrame() {
  auto* gui = engine_.system<platform::GuiSystem>();
  auto* navigation = engine_.system<platform::NavigationSystem>();
  if (!gui || !navigation || !gui->debugDraw().enabled()) return;
  platform::DebugDraw& draw = gui->debugDraw();
  const platform::Color mesh{0.2f, 0.6f, 1.0f, 1.0f};
  const platform::Color path{1.0f, 0.85f, 0.1f, 1.0f};
  const platform::Color lost{1.0f, 0.2f, 0.2f, 1.0f};
  const std::vector<platform::Vec3> triangles = navigation->meshTriangles();
  // Three corners make a triangle. Testing i + 2 keeps an incomplete last one out: 7 corners give
  // 0-1-2 and 3-4-5.
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    draw.line(triangles[i], triangles[i + 1], mesh);
    draw.line(triangles[i + 1], triangles[i + 2], mesh);
    draw.line(triangles[i + 2], triangles[i], mesh);
  }
  if (const auto& built = navigation->mesh())
    for (const platform::nav::NavMeshLink& link : built->links())
      platform::drawNavLink(draw, link.start, link.end, link.kind, link.bidirectional,
                            built->settings().jump);
  for (const platform::NavAgentDebug& agent : navigation->agentDebug()) {
    draw.wireSphere(agent.position, agent.radius, agent.onMesh ? path : lost);
    // Each corner joins the one before it, so fewer than two draw nothing.
    for (std::size_t i = 1; i < agent.corners.size(); ++i)
      draw.line(agent.corners[i - 1], agent.corners[i], path);
  }
}

}  // namespace app
