/*
 * Turns an index into a waypoint and a waypoint back into its index, over a list that awake fills
 * from the child objects when level data left it empty.
 */
#include "kit/waypoint_route.h"

#include "platform/core/game_object.h"

namespace kit {

void WaypointRoute::describe(platform::ClassBuilder<WaypointRoute>& b) {
  b.field("wayPoints", &WaypointRoute::wayPoints).uses(platform::FieldUse::Optional);
}

void WaypointRoute::awake() {
  if (!wayPoints.empty()) return;
  for (const platform::ObjectRef& child : gameObject().children()) wayPoints.push_back(child);
}

platform::ObjectRef WaypointRoute::at(int index) const {
  // A failed indexOf gives -1, which can be passed straight in here and yields an empty reference.
  if (index < 0 || index >= count()) return {};
  return wayPoints[static_cast<std::size_t>(index)];
}

int WaypointRoute::indexOf(const platform::ObjectRef& waypoint) const {
  for (int i = 0; i < count(); ++i)
    if (wayPoints[static_cast<std::size_t>(i)] == waypoint) return i;
  return -1;
}

}  // namespace kit
