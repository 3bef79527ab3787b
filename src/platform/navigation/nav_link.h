#pragma once
// Navigation links: ways between two places of the mesh that are not walked but jumped or
// dropped, such as onto a ledge higher than a step, across a gap in the floor or down from
// a ledge. A build finds them from the level's geometry for the walker's jump (NavJump) and
// takes the ones a level places by hand (the "NavLink" class); both become Detour off-mesh
// connections, kept with the mesh and its cache file. Agents cross them in an arc, in the
// time the walker's jump or fall takes (nav_crowd.h); paths name the links they use.

#include "platform/core/math.h"

namespace platform::nav {

enum class NavLinkKind : unsigned char {
  Jump,  // a jump: up onto a ledge, across a gap, or down with a take-off
  Drop,  // a walk off a ledge and the fall to the ground below (one way)
};

// What a walker can do besides walking; a zero switches that kind of link off. Lengths in
// metres.
struct NavJump {
  float height = 0;    // the highest landing above the take-off
  float distance = 0;  // the widest gap a jump with a run-up clears, from edge to edge
  float drop = 0;      // the deepest ledge walked off
  float gravity = 20;  // m/s²: how long a jump or a fall takes
  bool any() const { return height > 0 || drop > 0; }
};

// The jump of a human-sized character that jumps 5 m/s up under 20 m/s² and sprints at 7 m/s
// (the kit's player at its default settings): 0.625 m up, 3.5 m across (half a second in the
// air at a sprint), and ledges down to 4 m walked off. Levels get it unless their
// NavMeshSettings say otherwise.
inline constexpr NavJump kCharacterJump{0.625f, 3.5f, 4.0f, 20.0f};

// A link a level places by hand: from `start` to `end` (world space, near the mesh at both
// ends), one way unless `bidirectional`.
struct NavLinkSpec {
  Vec3 start;
  Vec3 end;
  bool bidirectional = true;
  NavLinkKind kind = NavLinkKind::Jump;
};

// A link of a built mesh, its ends on the mesh. `placed` is the index among the build's
// hand-placed links, -1 for a link found from the geometry.
struct NavMeshLink {
  Vec3 start;
  Vec3 end;
  bool bidirectional = true;
  NavLinkKind kind = NavLinkKind::Jump;
  int placed = -1;
};

// Why a hand-placed link is not part of a mesh (nothing set when it is).
struct NavLinkFault {
  bool startOffMesh = false;
  bool endOffMesh = false;
  bool outOfReach = false;  // not a jump or drop the walker can take (nav::linkWithinReach)
  bool ok() const { return !startOffMesh && !endOffMesh && !outOfReach; }
};

// Whether a walker with `jump` and `radius` can cross from `from` to `to` as `kind` (and back,
// when `bidirectional`): a jump lands at most `jump.height` above its take-off and at most
// `jump.drop` below it, across at most `jump.distance` plus a radius at either end (ends on
// the mesh lie a radius in from the edges); a drop goes down, by more than `slack` and at most
// `jump.drop`, within the same reach. Lengths compared with `slack` to spare (the voxels the mesh
// is made of).
bool linkWithinReach(Vec3 from, Vec3 to, NavLinkKind kind, bool bidirectional, const NavJump& jump,
                     float radius, float slack);

// The flight over a link: a jump leaves the ground at sqrt(2 g h) upward and lands when it
// comes down to the far end's height; a drop leaves with no upward speed and falls.
struct LinkFlight {
  float seconds = 0;
  float launchSpeed = 0;  // upward, m/s
};
LinkFlight linkFlight(NavLinkKind kind, float rise, const NavJump& jump);

// Where the walker is `t` seconds into the flight from `from` to `to`: the ground-plane part
// moves evenly, the height follows the throw, and at the flight's end it is at `to` exactly.
Vec3 linkFlightPoint(Vec3 from, Vec3 to, const LinkFlight& flight, float gravity, float t);

}  // namespace platform::nav
