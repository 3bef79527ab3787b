#pragma once
// How the player's body takes a navigation link: where to press "Jump", whether to sprint, and
// how long a straight run-up it needs. Pure arithmetic on what the pilot measured of the link
// (its length, its rise, where the ground under its start ends and where a ledge's face
// stands), so that the rules can be checked by hand. Distances are along the link, from its
// start (on the mesh, in from the edge) toward its end; negative is before the start.

#include <optional>

namespace bot {

// What the body can do (the player's motor).
struct Jumper {
  float walkSpeed = 4;
  float sprintSpeed = 7;
  float jumpSpeed = 5;  // upward at take-off
  float gravity = 20;
  float radius = 0.3f;  // of the capsule
  float stepHeight = 0.4f;
};

// What the pilot found of the link.
struct LinkShape {
  float length = 0;  // seen from above, start to end
  float rise = 0;    // end above start
  // Where the ground at the start's height ends along the link (a gap or a ledge's brink).
  std::optional<float> edge;
  // Where a ledge's face stands across the way (a link up).
  std::optional<float> face;
  bool drop = false;  // the link is a drop: walked off, never jumped
};

struct CrossingPlan {
  bool jump = false;    // false: walk off the edge and fall
  bool sprint = false;  // the take-off wants more than a walk's speed
  float takeOff = 0;    // where "Jump" is pressed
  float runUp = 0;      // straight ground wanted before the start, in the link's direction
  float speed = 0;      // the ground speed the take-off is planned for
};

CrossingPlan planCrossing(const LinkShape& link, const Jumper& body);

// The time from take-off until the body comes down to `rise` above where it took off.
float airTime(float rise, const Jumper& body);

}  // namespace bot
