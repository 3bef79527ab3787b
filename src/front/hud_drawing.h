#pragma once
// Draws the HUD laid out by hud_layout into a Dear ImGui draw list, over the view and under
// the game's own GUI: the damage flash on the edges and its arrow, the crosshair with its
// hit marker and reload bar, health, the weapon and its ammunition, the prompt and the line.
// Strokes and texts have a dark edge, so that they read over the sky and the floor alike.

#include "front/hud_layout.h"
#include "front/imgui_text.h"

struct ImDrawList;

namespace front {

// Measures with the fonts drawHud uses.
MeasureText measureWith(const Fonts& fonts);

void drawHud(ImDrawList& list, const Fonts& fonts, const HudLayout& hud, float width, float height);

}  // namespace front
