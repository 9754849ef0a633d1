#pragma once
// Small display elements of the planner's task rows: the pill (a rounded coloured label), its
// money and category forms, and the status glyph (a square mark of a task status). They draw at
// the cursor (the glyph into a given draw list), keep no state and react to nothing.
// GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "store/task_records.h"

namespace widgets {

// The text on a tinted rounded background in the small font, its colour (or grey when muted);
// the cursor moves past it on the same line with no spacing.
void pill(const std::string& text, ImVec4 colour, bool muted);
// The signed amount (+1 500 ₽, −250,50 ₽): red below zero, green from zero up.
void moneyPill(std::int64_t amountMinor, bool muted);
// The category's display name in the category's colour.
void categoryPill(const std::string& categoryKey, bool muted);

// Draws the status's mark into the square from p (screen coordinates) to p + (side, side).
// Creates no item and leaves the cursor where it is.
void statusGlyph(ImDrawList* drawList, ImVec2 p, float side, TaskStatus status);

// What statusGlyph draws, as plain data: the square (filled or outlined), a centred disc, and
// open polylines in the stroke colour.
struct StatusGlyphShape {
    std::uint32_t squareColour = 0;  // 0xRRGGBB
    bool squareFilled = false;
    float outlineThickness = 0;      // when not filled
    float discRadius = 0;            // 0 = none; in the square's colour
    std::uint32_t strokeColour = 0;
    float strokeThickness = 0;
    std::vector<std::vector<ImVec2>> strokes;
};
StatusGlyphShape statusGlyphShape(ImVec2 p, float side, TaskStatus status);

}  // namespace widgets
