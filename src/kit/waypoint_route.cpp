/*
 * Keeps an ordered list of object references, filled from the children when the level gives none,
 * and answers lookups by index or by object; the debug drawing walks the same list.
 */
#include "kit/waypoint_route.h"

#include "platform/core/game_object.h"
#include "platform/debug_draw/debug_draw.h"

namespace kit {

void WaypointRoute::describe(platform::ClassBuilder<WaypointRoute>& b) {
  b.drawSelected([](const WaypointRoute& r, platform::DebugDraw& d) { r.drawRoute(d); })
      .field("wayPoints", &WaypointRoute::wayPoints)
      .uses(platform::FieldUse::Optional);
}

void WaypointRoute::drawRoute(platform::DebugDraw& d) const {
  const platform::Color point{1, 0.85f, 0.1f, 1}, leg{1, 0.6f, 0.1f, 1};
  const platform::GameObject* last = nullptr;
  for (const platform::ObjectRef& ref : wayPoints) {
    const platform::GameObject* p = ref.get();
    // An entry whose object is gone is skipped and `last` stays, so for A, gone, C one leg joins A
    // to C.
    if (!p) continue;
    d.wireSphere(p->position(), 0.25f, point);
    if (last) d.line(last->position(), p->position(), leg);
    last = p;
  }
}

void WaypointRoute::awake() {
  if (!wayPoints.empty()) return;
  for (const platform::ObjectRef& child : gameObject().children()) wayPoints.push_back(child);
}

platform::ObjectRef WaypointRoute::at(int index) const {
  // Bounds are checked before the cast, since a negative index would become a huge size_t.
  if (index < 0 || index >= count()) return {};
  return wayPoints[static_cast<std::size_t>(index)];
}

int WaypointRoute::indexOf(const platform::ObjectRef& waypoint) const {
  for (int i = 0; i < count(); ++i)
    if (wayPoints[static_cast<std::size_t>(i)] == waypoint) return i;
  return -1;
}

}  // namespace kit
