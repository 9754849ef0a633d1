#pragma once
// The small drawing helpers every screen shares: the theme's fonts with their fallback, texts
// measured and placed on a draw list, and the clamp that keeps computed sizes at least one pixel
// (a zero-size invisible button ends the program in this build of the GUI library). Palette
// colours for draw lists are theme::rgbU32. GUI thread only.

#include <algorithm>
#include <string>

#include <imgui.h>

namespace draw {

// The small font's size in pixels.
inline constexpr float kSmallFontSize = 13;

// At least one pixel.
inline float atLeastOne(float size) { return std::max(size, 1.0f); }
inline ImVec2 atLeastOne(ImVec2 size) { return ImVec2(atLeastOne(size.x), atLeastOne(size.y)); }

ImFont* smallFont();     // theme::fontSmall, or the current font
ImFont* semiboldFont();  // theme::fontSemibold, or the current font

// The text's width in font at the font's own size, or at size.
float textWidth(ImFont* font, const std::string& text);
float textWidth(ImFont* font, float size, const std::string& text);

// Draws text in font at its own size with its top-left at pos; clip, when given, limits it to
// that screen rectangle (x, y, right, bottom) within the draw list's own clip rectangle.
void text(ImDrawList* drawList, ImFont* font, ImVec2 pos, ImU32 colour, const std::string& text,
          const ImVec4* clip = nullptr);

}  // namespace draw
