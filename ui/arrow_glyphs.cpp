#include "ui/arrow_glyphs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace theme::arrows {
namespace {

constexpr ImWchar kUp = 0x2B71;    // ⭱ upwards arrow to bar
constexpr ImWchar kDown = 0x2B73;  // ⭳ downwards arrow to bar

// Proportions of the font size.
constexpr float kHeight = 0.58f;  // a little over the capitals of the fonts in use
constexpr float kWidth = 0.56f;
constexpr float kSide = 0.08f;    // room left and right of the drawing
constexpr float kStroke = 0.09f;
constexpr int kSamples = 4;       // per pixel and axis, for smooth edges

struct Reserved {
    int rectId;
    ImFont* font;
    ImWchar codepoint;
};
std::vector<Reserved> g_reserved;  // from reserve to paint, on the GUI thread at start-up

struct Segment {
    float x1, y1, x2, y2;
};

// The down arrow in a unit box (y down): a shaft, a head of two strokes, a bar under it.
constexpr Segment kDownArrow[] = {
    {0.5f, 0.0f, 0.5f, 0.78f},
    {0.12f, 0.42f, 0.5f, 0.80f},
    {0.88f, 0.42f, 0.5f, 0.80f},
    {0.04f, 0.97f, 0.96f, 0.97f},
};

float distanceToSegment(float px, float py, const Segment& s) {
    const float dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const float lengthSq = dx * dx + dy * dy;
    const float t = lengthSq > 0 ? std::clamp(((px - s.x1) * dx + (py - s.y1) * dy) / lengthSq, 0.f, 1.f) : 0.f;
    return std::hypot(px - (s.x1 + t * dx), py - (s.y1 + t * dy));
}

// The share of pixel (x, y) of a w x h box that the arrow's strokes cover.
float coverage(int x, int y, int w, int h, float halfStroke, bool up) {
    int inside = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            const float px = x + (sx + 0.5f) / kSamples;
            float py = y + (sy + 0.5f) / kSamples;
            if (up) py = h - py;
            for (const Segment& unit : kDownArrow) {
                const Segment s{unit.x1 * w, unit.y1 * h, unit.x2 * w, unit.y2 * h};
                if (distanceToSegment(px, py, s) <= halfStroke) {
                    ++inside;
                    break;
                }
            }
        }
    }
    return float(inside) / (kSamples * kSamples);
}

int boxWidth(float size) { return std::max(5, int(std::lround(size * kWidth))); }
int boxHeight(float size) { return std::max(5, int(std::lround(size * kHeight))); }
float side(float size) { return std::round(size * kSide); }

}  // namespace

void reserve(ImFontAtlas& atlas, ImFont& font, float size) {
    const int w = boxWidth(size), h = boxHeight(size);
    for (ImWchar codepoint : {kUp, kDown}) {
        const int id = atlas.AddCustomRectFontGlyph(&font, codepoint, w, h, w + 2 * side(size), ImVec2(side(size), 0));
        g_reserved.push_back({id, &font, codepoint});
    }
}

void paint(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int texWidth = 0, texHeight = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &texWidth, &texHeight);
    for (const Reserved& r : g_reserved) {
        const ImFontAtlasCustomRect& rect = *atlas.GetCustomRectByIndex(r.rectId);
        if (!rect.IsPacked() || !pixels) continue;
        const float halfStroke = std::max(0.7f, r.font->FontSize * kStroke / 2);
        for (int y = 0; y < rect.Height; ++y)
            for (int x = 0; x < rect.Width; ++x)
                pixels[(rect.Y + y) * texWidth + rect.X + x] =
                    static_cast<unsigned char>(std::lround(255 * coverage(x, y, rect.Width, rect.Height, halfStroke, r.codepoint == kUp)));
        // Stand it on the baseline, as the capital E stands.
        const ImFontGlyph* capital = r.font->FindGlyphNoFallback('E');
        if (!capital) continue;
        for (ImFontGlyph& glyph : r.font->Glyphs) {
            if (glyph.Codepoint != r.codepoint) continue;
            glyph.Y1 = capital->Y1;
            glyph.Y0 = capital->Y1 - rect.Height;
        }
    }
    g_reserved.clear();
}

}  // namespace theme::arrows
