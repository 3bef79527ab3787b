#pragma once

// How a navigation link looks in the debug view and in the play mode: the arc an agent flies
// over it, with a ball where it takes off (two-way links have a ball at both ends).

#include "platform/core/math.h"
#include "platform/navigation/nav_link.h"

namespace platform {

class DebugDraw;

void drawNavLink(DebugDraw& draw, Vec3 start, Vec3 end, nav::NavLinkKind kind, bool bidirectional,
                 const nav::NavJump& jump);

}  // namespace platform
