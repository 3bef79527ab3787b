#pragma once
// "WaypointRoute": the ordered waypoints an NPC patrols. The level lists them in
// `wayPoints`; a route that lists none takes its child objects, in child order, when it is
// first created. Entries may be empty (a waypoint that was removed); the NPCs treat an empty
// entry as no waypoint.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace platform {
class DebugDraw;
}

namespace kit {

class WaypointRoute final : public platform::Component {
 public:
  std::vector<platform::ObjectRef> wayPoints;

  static void describe(platform::ClassBuilder<WaypointRoute>& b);
  // Its waypoints and the legs between them, as the play mode shows a selected route.
  void drawRoute(platform::DebugDraw& d) const;
  void awake() override;

  int count() const { return static_cast<int>(wayPoints.size()); }
  // Entry `index` (0-based); empty when out of range or removed.
  platform::ObjectRef at(int index) const;
  // The 0-based index of the first entry naming `waypoint`, or -1.
  int indexOf(const platform::ObjectRef& waypoint) const;
};

}  // namespace kit
