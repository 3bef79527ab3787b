/*
 * Draws a link as the flight an agent makes over it, sampling the shared flight functions at even
 * times and joining the points with straight lines.
 */
#include "platform/navigation/nav_link_drawing.h"

#include "platform/debug_draw/debug_draw.h"

namespace platform {

namespace {

constexpr int kArcPieces = 8;
constexpr float kTakeOffBall = 0.15f;

}  // namespace

void drawNavLink(DebugDraw& draw, Vec3 start, Vec3 end, nav::NavLinkKind kind, bool bidirectional,
                 const nav::NavJump& jump) {
  const Color twoWay{0.1f, 0.9f, 0.9f, 1.0f};
  const Color oneWay{1.0f, 0.55f, 0.1f, 1.0f};
  const Color& color = bidirectional ? twoWay : oneWay;
  const nav::LinkFlight flight = nav::linkFlight(kind, end.y - start.y, jump);
  Vec3 last = start;
  // Starts at 1 because `start` is already the first point; at i = 8, t is the whole flight, so
  // the last piece reaches `end`.
  for (int i = 1; i <= kArcPieces; ++i) {
    const float t = flight.seconds * static_cast<float>(i) / kArcPieces;
    const Vec3 at = nav::linkFlightPoint(start, end, flight, jump.gravity, t);
    draw.line(last, at, color);
    last = at;
  }
  draw.sphere(start, kTakeOffBall, color);
  if (bidirectional) draw.sphere(end, kTakeOffBall, color);
}

}  // namespace platform
