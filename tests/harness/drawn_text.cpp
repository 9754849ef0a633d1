/*
 * Recovers the text Dear ImGui drew in a frame from its draw data alone. readDrawnTexts walks each
 * draw list's commands that sample the font atlas and picks out six-index quads. glyphOf matches a
 * quad's texture corners against the atlas glyphs and reconstructs the pen position and scale,
 * even when a clip edge has cut the glyph. RunBuilder then joins consecutive glyphs that share
 * clip, colour, size and baseline into DrawnText runs, turning gaps into spaces. A new RunBuilder
 * starts for each draw list, so no run spans two lists.
 */
#include "harness/drawn_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include <imgui_internal.h>

namespace {

// Keeps the owning font alongside the glyph, because the font size and the font's space glyph are
// needed to scale and join runs.
struct GlyphRef {
    const ImFont* font;
    const ImFontGlyph* glyph;
};

using GlyphMap = std::map<std::pair<float, float>, GlyphRef>;

// Each glyph by the texture coordinates of its top-left corner, and by those of its
// bottom-right one: a glyph cut on its left or top keeps the second.
struct GlyphIndex {
    GlyphMap byTopLeft, byBottomRight;
};

// Invisible glyphs draw no quad and are left out; emplace keeps the first glyph when two glyphs
// share a key.
GlyphIndex indexGlyphs(const ImFontAtlas& atlas) {
    GlyphIndex index;
    for (const ImFont* font : atlas.Fonts) {
        for (const ImFontGlyph& glyph : font->Glyphs) {
            if (!glyph.Visible) continue;
            index.byTopLeft.emplace(std::make_pair(glyph.U0, glyph.V0), GlyphRef{font, &glyph});
            index.byBottomRight.emplace(std::make_pair(glyph.U1, glyph.V1), GlyphRef{font, &glyph});
        }
    }
    return index;
}

void appendUtf8(std::string& out, unsigned codepoint) {
    // Five bytes hold the longest UTF-8 sequence, four bytes, plus the terminating zero.
    char buffer[5] = {};
    ImTextCharToUtf8(buffer, codepoint);
    out += buffer;
}

// One glyph as drawn: where its pen stood, how far it moved on, in what.
struct DrawnGlyph {
    unsigned codepoint;
    float penX, penY, advance, size, spaceAdvance;
    ImU32 colour;
    ImVec2 inkMin, inkMax;
    bool cut;
};

struct RunBuilder {
    std::vector<DrawnText>& out;
    const char* window;
    ImVec4 clip{};
    bool open = false;
    // The x where the last added glyph's advance ended, which continues() measures the gap from.
    float penEnd = 0;

    void add(const DrawnGlyph& g) {
        if (open && continues(g)) {
            DrawnText& run = out.back();
            // The width runs from the run's first pen position to the end of this glyph's advance,
            // so it includes any spaces inserted in between.
            run.width = g.penX + g.advance - run.pos.x;
            run.inkMin = ImVec2(std::min(run.inkMin.x, g.inkMin.x), std::min(run.inkMin.y, g.inkMin.y));
            run.inkMax = ImVec2(std::max(run.inkMax.x, g.inkMax.x), std::max(run.inkMax.y, g.inkMax.y));
            run.cut = run.cut || g.cut;
        } else {
            out.push_back(DrawnText{"", ImVec2(g.penX, g.penY), g.advance, g.size, g.colour, window ? window : "",
                                    g.inkMin, g.inkMax, clip, g.cut});
            open = true;
        }
        appendUtf8(out.back().text, g.codepoint);
        penEnd = g.penX + g.advance;
    }

    bool continues(const DrawnGlyph& g) {
        DrawnText& run = out.back();
        if (run.clip.x != clip.x || run.clip.y != clip.y || run.clip.z != clip.z || run.clip.w != clip.w) return false;
        if (run.colour != g.colour || std::fabs(run.fontSize - g.size) > 0.01f || std::fabs(run.pos.y - g.penY) > 0.01f)
            return false;
        // Example: with a space advance of 7 and a gap of 14.02, spaces rounds to 2 and is off by
        // 0.02, so two spaces are added; a gap of 10 rounds to 1 but is off by 3, so a new run
        // starts.
        const float gap = g.penX - penEnd;
        // A gap under 0.05 means the glyphs touch, and they join without any spaces.
        if (std::fabs(gap) < 0.05f) return true;
        if (gap <= 0 || g.spaceAdvance <= 0) return false;
        const float spaces = std::round(gap / g.spaceAdvance);
        if (spaces < 1 || std::fabs(gap - spaces * g.spaceAdvance) > 0.05f) return false;
        run.text.append(std::size_t(spaces), ' ');
        return true;
    }
};

// The glyph that a quad of the atlas draws, whole or cut at a clip edge; nothing for a quad of
// anything else.
std::optional<DrawnGlyph> glyphOf(const GlyphIndex& glyphs, const ImDrawVert* quad) {
    const ImDrawVert& a = quad[0];  // top-left
    const ImDrawVert& c = quad[2];  // bottom-right
    bool fromTopLeft = true;
    auto found = glyphs.byTopLeft.find({a.uv.x, a.uv.y});
    if (found == glyphs.byTopLeft.end()) {
        found = glyphs.byBottomRight.find({c.uv.x, c.uv.y});
        if (found == glyphs.byBottomRight.end()) return std::nullopt;
        fromTopLeft = false;
    }
    const ImFontGlyph& g = *found->second.glyph;
    const ImFont& font = *found->second.font;
    // What share of the glyph's texture the quad shows, across and down.
    const float shownU = (c.uv.x - a.uv.x) / (g.U1 - g.U0);
    // Shares below 1 mean a clip edge cut the glyph; for example, a quad showing half the glyph's
    // texture width gives shownU 0.5.
    const float shownV = (c.uv.y - a.uv.y) / (g.V1 - g.V0);
    if (shownU <= 0 || shownV <= 0) return std::nullopt;
    // Uses whichever axis shows more of the glyph. For example, a glyph 10 units tall, fully shown
    // and drawn 20 pixels high, gives a scale of 2.
    const float scale = shownV >= shownU ? (c.pos.y - a.pos.y) / ((g.Y1 - g.Y0) * shownV)
                                        : (c.pos.x - a.pos.x) / ((g.X1 - g.X0) * shownU);
    // Steps back from whichever corner matched to the pen position, because a cut left or top edge
    // moves the top-left corner but not the bottom-right one.
    const float penX = fromTopLeft ? a.pos.x - g.X0 * scale : c.pos.x - g.X1 * scale;
    const float penY = fromTopLeft ? a.pos.y - g.Y0 * scale : c.pos.y - g.Y1 * scale;
    const ImFontGlyph* space = font.FindGlyphNoFallback(' ');
    // Allows for float error, so a whole glyph is not reported as cut.
    const bool cut = shownU < 0.999f || shownV < 0.999f;
    return DrawnGlyph{g.Codepoint, penX, penY, g.AdvanceX * scale, font.FontSize * scale,
                      space ? space->AdvanceX * scale : 0, a.col, a.pos, c.pos, cut};
}

}  // namespace

std::vector<DrawnText> readDrawnTexts(const ImDrawData& drawData, const ImFontAtlas& atlas) {
    const GlyphIndex glyphs = indexGlyphs(atlas);
    std::vector<DrawnText> texts;
    for (int l = 0; l < drawData.CmdListsCount; ++l) {
        const ImDrawList& list = *drawData.CmdLists[l];
        RunBuilder runs{texts, list._OwnerName};
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // Skips callbacks and draws from other textures, since only atlas quads can be glyphs.
            if (cmd.UserCallback || cmd.TextureId != atlas.TexID) continue;
            runs.clip = cmd.ClipRect;
            const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
            const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
            for (unsigned i = 0; i + 6 <= cmd.ElemCount;) {
                const unsigned v = idx[i];
                // A glyph quad is two triangles over four consecutive vertices, indexed v, v+1,
                // v+2, v, v+2, v+3.
                const bool quad = idx[i + 1] == v + 1 && idx[i + 2] == v + 2 && idx[i + 3] == v &&
                                  idx[i + 4] == v + 2 && idx[i + 5] == v + 3;
                const std::optional<DrawnGlyph> glyph = quad ? glyphOf(glyphs, vtx + v) : std::nullopt;
                if (!glyph) {
                    i += 3;  // a triangle of something else; triangles come in threes
                    continue;
                }
                runs.add(*glyph);
                i += 6;
            }
        }
    }
    return texts;
}
