#include "harness/drawn_text.h"

#include <cmath>
#include <map>
#include <utility>

#include <imgui_internal.h>

namespace {

struct GlyphRef {
    const ImFont* font;
    const ImFontGlyph* glyph;
};

using GlyphIndex = std::map<std::pair<float, float>, GlyphRef>;

GlyphIndex indexGlyphs(const ImFontAtlas& atlas) {
    GlyphIndex index;
    for (const ImFont* font : atlas.Fonts) {
        for (const ImFontGlyph& glyph : font->Glyphs) {
            if (glyph.Visible) index.emplace(std::make_pair(glyph.U0, glyph.V0), GlyphRef{font, &glyph});
        }
    }
    return index;
}

void appendUtf8(std::string& out, unsigned codepoint) {
    char buffer[5] = {};
    ImTextCharToUtf8(buffer, codepoint);
    out += buffer;
}

// One glyph as drawn: where its pen stood, how far it moved on, in what.
struct DrawnGlyph {
    unsigned codepoint;
    float penX, penY, advance, size, spaceAdvance;
    ImU32 colour;
};

struct RunBuilder {
    std::vector<DrawnText>& out;
    const char* window;
    bool open = false;
    float penEnd = 0;

    void add(const DrawnGlyph& g) {
        if (open && continues(g)) {
            out.back().width = g.penX + g.advance - out.back().pos.x;
        } else {
            out.push_back(DrawnText{"", ImVec2(g.penX, g.penY), g.advance, g.size, g.colour, window ? window : ""});
            open = true;
        }
        appendUtf8(out.back().text, g.codepoint);
        penEnd = g.penX + g.advance;
    }

    bool continues(const DrawnGlyph& g) {
        DrawnText& run = out.back();
        if (run.colour != g.colour || std::fabs(run.fontSize - g.size) > 0.01f || std::fabs(run.pos.y - g.penY) > 0.01f)
            return false;
        const float gap = g.penX - penEnd;
        if (std::fabs(gap) < 0.05f) return true;
        if (gap <= 0 || g.spaceAdvance <= 0) return false;
        const float spaces = std::round(gap / g.spaceAdvance);
        if (spaces < 1 || std::fabs(gap - spaces * g.spaceAdvance) > 0.05f) return false;
        run.text.append(std::size_t(spaces), ' ');
        return true;
    }
};

}  // namespace

std::vector<DrawnText> readDrawnTexts(const ImDrawData& drawData, const ImFontAtlas& atlas) {
    const GlyphIndex glyphs = indexGlyphs(atlas);
    std::vector<DrawnText> texts;
    for (int l = 0; l < drawData.CmdListsCount; ++l) {
        const ImDrawList& list = *drawData.CmdLists[l];
        RunBuilder runs{texts, list._OwnerName};
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback || cmd.TextureId != atlas.TexID) continue;
            const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
            const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
            for (unsigned i = 0; i + 6 <= cmd.ElemCount;) {
                const unsigned v = idx[i];
                const bool quad = idx[i + 1] == v + 1 && idx[i + 2] == v + 2 && idx[i + 3] == v &&
                                  idx[i + 4] == v + 2 && idx[i + 5] == v + 3;
                auto found = quad ? glyphs.find({vtx[v].uv.x, vtx[v].uv.y}) : glyphs.end();
                if (found == glyphs.end()) {
                    i += 3;  // a triangle of something else; triangles come in threes
                    continue;
                }
                const ImFontGlyph& g = *found->second.glyph;
                const ImFont& font = *found->second.font;
                const float scale = (vtx[v + 2].pos.y - vtx[v].pos.y) / (g.Y1 - g.Y0);
                const ImFontGlyph* space = font.FindGlyphNoFallback(' ');
                runs.add(DrawnGlyph{g.Codepoint, vtx[v].pos.x - g.X0 * scale, vtx[v].pos.y - g.Y0 * scale,
                                    g.AdvanceX * scale, font.FontSize * scale, space ? space->AdvanceX * scale : 0,
                                    vtx[v].col});
                i += 6;
            }
        }
    }
    return texts;
}
