#pragma once
// Small drawing helpers that the day, week and month screens share: the fonts with their
// fallbacks, packed palette colours, texts placed on a draw list, the green action button, and
// the clamp that keeps computed sizes at least one pixel (a zero-size invisible button ends the
// program in this build of the GUI library). GUI thread only.

#include <algorithm>
#include <cstdint>
#include <string>

#include <imgui.h>

namespace planner {

inline constexpr float kSmallFontSize = 13;

// At least one pixel.
inline float atLeastOne(float size) { return std::max(size, 1.0f); }
inline ImVec2 atLeastOne(ImVec2 size) { return ImVec2(atLeastOne(size.x), atLeastOne(size.y)); }

ImFont* smallFont();     // theme::fontSmall, or the current font
ImFont* semiboldFont();  // theme::fontSemibold, or the current font

// A palette colour (0xRRGGBB) at alpha 0..1, packed for draw-list calls.
ImU32 colourU32(std::uint32_t rgb, float alpha = 1.0f);

// The text's width in font at its own size.
float textWidth(ImFont* font, const std::string& text);

// Draws text with its top-left at pos; clip, when given, limits it to that screen rectangle
// (x, y, right, bottom) within the draw list's own clip rectangle.
void drawText(ImDrawList* drawList, ImFont* font, ImVec2 pos, ImU32 colour, const std::string& text,
              const ImVec4* clip = nullptr);

// A button in the deep green with a green border and light green text (Add, Open in Day).
bool greenButton(const char* label, ImVec2 size);

}  // namespace planner
