#pragma once
// The texts of a rendered GUI frame, read back from its draw data.
//
// How: every glyph that Dear ImGui draws is one textured quad of the font atlas (4 vertices, 6
// indices in the order v, v+1, v+2, v, v+2, v+3), and its top-left texture coordinate names the
// glyph exactly (each glyph of each font has its own place in the atlas). So the reader walks
// the index buffers of the atlas's draw commands, knows each glyph quad by that coordinate, and
// gets the character, its font, its colour (the vertex colour, alpha included: fading shows)
// and, from the glyph's offsets, the pen position it was drawn at. This sees what really
// reaches the screen, whoever drew it (widgets, draw-list calls, the foreground list), with
// the library's clipping applied: a glyph wholly outside its clip rectangle is not there. A
// glyph that the library cut at a clip edge (a button's label too wide for it: its quad and
// texture coordinates shrink) is read with the part that is left and marks its run as cut; a
// glyph that straddles its draw command's clip rectangle (the GPU's scissor cuts it) is read
// whole, so `ink` reaching outside `clip` shows it.
//
// Glyphs follow each other into one run while they share a draw list, colour, font size and
// baseline and the pen moves on by exactly one glyph advance; a gap of whole space widths (to
// 0.05 px) becomes that many spaces, since a space draws nothing. Any other gap, a new line or
// a new colour starts a new run. Leading and trailing spaces are therefore never seen, and two
// items that happen to lie exactly whole spaces apart on one line read as one run.

#include <string>
#include <vector>

#include <imgui.h>

struct DrawnText {
    std::string text;   // UTF-8
    ImVec2 pos;         // the pen position of its first glyph: the top-left of its line
    float width = 0;    // from pos to the pen after its last glyph
    float fontSize = 0; // the line height it was drawn with
    ImU32 colour = 0;   // as drawn, alpha included
    std::string window; // name of the window whose draw list holds it; "##Foreground" above all
    ImVec2 inkMin, inkMax;  // the box of its glyph quads as drawn
    ImVec4 clip;            // the clip rectangle of its draw command (x1, y1, x2, y2)
    bool cut = false;       // a glyph of it was cut short at a clip edge

    // Its ink lies within its clip rectangle, to `slack` px, and nothing of it was cut.
    bool whole(float slack = 0.5f) const {
        return !cut && inkMin.x >= clip.x - slack && inkMin.y >= clip.y - slack && inkMax.x <= clip.z + slack &&
               inkMax.y <= clip.w + slack;
    }

    ImVec2 centre() const { return ImVec2(pos.x + width / 2, pos.y + fontSize / 2); }
    ImVec4 colourF() const { return ImGui::ColorConvertU32ToFloat4(colour); }
};

// The texts of the draw data, in drawing order (back to front). The atlas must be the one
// whose TexID the draw commands of text carry.
std::vector<DrawnText> readDrawnTexts(const ImDrawData& drawData, const ImFontAtlas& atlas);
