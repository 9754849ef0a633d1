/*
 * Resolves the theme fonts, measures text without wrapping, and draws text on a draw list,
 * optionally narrowed to a clip rectangle.
 */
#include "ui/draw.h"

#include <cfloat>

#include "ui/theme.h"

namespace draw {

ImFont* smallFont() { return theme::fontSmall ? theme::fontSmall : ImGui::GetFont(); }

ImFont* semiboldFont() { return theme::fontSemibold ? theme::fontSemibold : ImGui::GetFont(); }

float textWidth(ImFont* font, const std::string& text) { return textWidth(font, font->FontSize, text); }

float textWidth(ImFont* font, float size, const std::string& text) {
    // A FLT_MAX width and a wrap width of 0 mean no wrapping, so a text with several lines
    // measures as its longest line.
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

void text(ImDrawList* drawList, ImFont* font, ImVec2 pos, ImU32 colour, const std::string& text,
          const ImVec4* clip) {
    if (!clip) {
        drawList->AddText(font, font->FontSize, pos, colour, text.data(), text.data() + text.size());
        return;
    }
    // The given rectangle is intersected with the draw list's own: clip (0, 0, 200, 50) within
    // (10, 10, 100, 100) gives (10, 10, 100, 50).
    const ImVec2 min = drawList->GetClipRectMin();
    const ImVec2 max = drawList->GetClipRectMax();
    const ImVec4 inside(std::max(clip->x, min.x), std::max(clip->y, min.y), std::min(clip->z, max.x),
                        std::min(clip->w, max.y));
    drawList->AddText(font, font->FontSize, pos, colour, text.data(), text.data() + text.size(), 0, &inside);
}

}  // namespace draw
