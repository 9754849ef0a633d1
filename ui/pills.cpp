// Pills (money, category) and the task status glyph.
#include "ui/pills.h"

#include <array>

#include "core/money_format.h"
#include "core/text_format.h"
#include "ui/theme.h"
#include "domain/category_text.h"
#include "ui/palette.h"

namespace widgets {
namespace {

// Space between the pill's edge and its text, in pixels.
constexpr float kPadX = 10;
constexpr float kPadY = 3;
// Alpha of the pill's fill in its text colour; a muted pill uses the fainter 0.10 and faint grey
// text.
constexpr float kFillAlpha = 0.18f;
constexpr float kMutedFillAlpha = 0.10f;
constexpr std::uint32_t kMutedText = palette::kTextFaint;
constexpr std::uint32_t kNegativeMoney = palette::kRed;
constexpr std::uint32_t kPositiveMoney = palette::kIncome;

constexpr float kGlyphRounding = 4;
constexpr std::uint32_t kGreen = palette::kGreen;
constexpr std::uint32_t kGrey = palette::kTextGrey;
constexpr std::uint32_t kDimGrey = palette::kTextFaint;
constexpr std::uint32_t kLightGrey = palette::kTextMuted;
constexpr std::uint32_t kDark = palette::kWindowBg;
constexpr float kArrowHalf = 3.5f;  // the postponed arrow keeps its pixel size at every side

using Strokes = std::vector<std::vector<ImVec2>>;

ImVec2 at(ImVec2 p, float side, float fx, float fy) { return ImVec2(p.x + side * fx, p.y + side * fy); }

Strokes noStrokes(ImVec2, float) { return {}; }

// One open polyline of three points: the short leg goes down, then the long leg goes up to the
// right.
Strokes tick(ImVec2 p, float s) { return {{at(p, s, 0.22f, 0.52f), at(p, s, 0.44f, 0.72f), at(p, s, 0.78f, 0.28f)}}; }

Strokes cross(ImVec2 p, float s) {
    return {{at(p, s, 0.25f, 0.25f), at(p, s, 0.75f, 0.75f)}, {at(p, s, 0.25f, 0.75f), at(p, s, 0.75f, 0.25f)}};
}

// Fixed offsets around the square's centre: with p at (0, 0) and side 16, the shaft runs from
// (4.5, 11.5) to the tip (11.5, 4.5), and the two head strokes end at (11.5, 8.5) and (7.5, 4.5).
Strokes upRightArrow(ImVec2 p, float s) {
    const ImVec2 c(p.x + s / 2, p.y + s / 2);
    const ImVec2 tip(c.x + kArrowHalf, c.y - kArrowHalf);
    return {
        {ImVec2(c.x - kArrowHalf, c.y + kArrowHalf), tip},
        {tip, ImVec2(c.x + kArrowHalf, c.y + 0.5f)},
        {tip, ImVec2(c.x - 0.5f, c.y - kArrowHalf)},
    };
}

// statusGlyphShape copies these fields into StatusGlyphShape, except strokes, which it calls to
// build the lines.
struct GlyphStyle {
    std::uint32_t colour;
    bool filled;
    float outline;
    float discFactor;  // disc radius over the side
    std::uint32_t strokeColour;
    float strokeThickness;
    Strokes (*strokes)(ImVec2, float);
};

// By TaskStatus value: pending, in progress, done, skipped, postponed.
constexpr std::array<GlyphStyle, 5> kGlyphs = {{
    {kGrey, false, 1.5f, 0, kGrey, 0, noStrokes},
    {kGreen, false, 2.0f, 0.28f, kGreen, 0, noStrokes},
    {kGreen, true, 0, 0, kDark, 1.8f, tick},
    {kDimGrey, false, 1.5f, 0, kDimGrey, 1.5f, cross},
    {kLightGrey, false, 1.5f, 0, kLightGrey, 1.5f, upRightArrow},
}};

ImU32 packed(std::uint32_t rgb) { return ImGui::GetColorU32(theme::rgb(rgb)); }

}  // namespace

// Drawn at the cursor in the small font, or the current one when that is null; a 60 by 15 text
// gives an 80 by 21 pill, whose rounding of half its height gives it round ends.
void pill(const std::string& text, ImVec4 colour, bool muted) {
    ImGui::PushFont(theme::fontSmall ? theme::fontSmall : ImGui::GetFont());
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const ImVec2 textSize = ImGui::CalcTextSize(begin, end, false);
    const ImVec2 size(textSize.x + 2 * kPadX, textSize.y + 2 * kPadY);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec4 fill(colour.x, colour.y, colour.z, muted ? kMutedFillAlpha : kFillAlpha);
    draw->AddRectFilled(p, ImVec2(p.x + size.x, p.y + size.y), ImGui::GetColorU32(fill), size.y / 2);
    const ImVec4 ink = muted ? theme::rgb(kMutedText) : colour;
    draw->AddText(ImVec2(p.x + kPadX, p.y + kPadY), ImGui::GetColorU32(ink), begin, end);
    ImGui::PopFont();
    // The font is popped before Dummy reserves the pill's space; SameLine(0, 0) puts the next item
    // right against the pill on the same line.
    ImGui::Dummy(size);
    ImGui::SameLine(0, 0);
}

void moneyPill(std::int64_t amountMinor, bool muted) {
    // Zero and positive amounts take the income colour; only negative ones are red.
    pill(formatMoney(amountMinor, true), theme::rgb(amountMinor < 0 ? kNegativeMoney : kPositiveMoney), muted);
}

void categoryPill(const std::string& categoryKey, bool muted) {
    pill(categoryLabel(categoryKey), theme::categoryColor(categoryKey), muted);
}

StatusGlyphShape statusGlyphShape(ImVec2 p, float side, TaskStatus status) {
    const auto index = static_cast<std::size_t>(status);
    // A status whose value lies past the five styles is drawn as pending.
    const GlyphStyle& style = index < kGlyphs.size() ? kGlyphs[index] : kGlyphs[0];
    StatusGlyphShape shape;
    shape.squareColour = style.colour;
    shape.squareFilled = style.filled;
    shape.outlineThickness = style.outline;
    // Only the in-progress style has a disc: with side 16 its radius is 0.28 × 16 = 4.48; every
    // other style gives 0.
    shape.discRadius = style.discFactor * side;
    shape.strokeColour = style.strokeColour;
    shape.strokeThickness = style.strokeThickness;
    shape.strokes = style.strokes(p, side);
    return shape;
}

void statusGlyph(ImDrawList* drawList, ImVec2 p, float side, TaskStatus status) {
    const StatusGlyphShape shape = statusGlyphShape(p, side, status);
    const ImVec2 q(p.x + side, p.y + side);
    const ImU32 square = packed(shape.squareColour);
    // Done fills the square and draws its tick over it in the window background colour; every
    // other status only outlines the square.
    if (shape.squareFilled) {
        drawList->AddRectFilled(p, q, square, kGlyphRounding);
    } else {
        drawList->AddRect(p, q, square, kGlyphRounding, 0, shape.outlineThickness);
    }
    if (shape.discRadius > 0) drawList->AddCircleFilled(ImVec2(p.x + side / 2, p.y + side / 2), shape.discRadius, square);
    const ImU32 stroke = packed(shape.strokeColour);
    for (const std::vector<ImVec2>& line : shape.strokes) {
        // Each stroke is an open polyline (flags 0); pending and in-progress have no strokes.
        drawList->AddPolyline(line.data(), int(line.size()), stroke, 0, shape.strokeThickness);
    }
}

}  // namespace widgets
