#pragma once
// How an NPC's body shows in the view: standing with its facing (a visor at eye height, an
// arrow on the ground ahead), its side told by colour (an ally's visor and the marker over
// its head light blue, an enemy's visor red), and, once it is dead, falling over along the
// blow that killed it, lying, and fading out after its object is gone (effects.h keeps it
// that long). No graphics library: shapes for the draw list.

#include "front/scene_draw_list.h"

namespace front {

// Seconds from the killing blow to lying flat.
inline constexpr float kFallSeconds = 0.55f;

inline constexpr Color kAllyColor{0.25f, 0.80f, 1.00f, 1};
inline constexpr Color kEnemyColor{0.95f, 0.12f, 0.10f, 1};

// How far over the body has gone at `gameTime`: 0 standing, 1 lying.
float fallProgress(const NpcBody& body, float gameTime);

// Adds the body's shapes; `alpha` below 1 fades it (see-through). `seconds` bobs the marker.
void addNpcBody(DrawList& out, const NpcBody& body, float gameTime, float seconds, float alpha = 1);
// The marker over a living NPC's head that tells its side: a light blue point over an ally,
// a smaller red one over an enemy; none over a neutral or the dead.
void addSideMarker(DrawList& out, const NpcBody& body, float seconds);

}  // namespace front
