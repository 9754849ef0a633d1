// The time screen's by-category card: planned and actual minutes of each task category of the
// period as numbers and as two overlapping bars on one scale.
#include <algorithm>

#include "app/time/time_cards.h"
#include "app/time/time_figures.h"
#include "app/time/time_scope.h"
#include "core/strings.h"
#include "domain/category_text.h"
#include "store/category_cache.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace timescreen {
namespace {

// The card's layout in pixels, measured from the card's top-left corner unless a name says
// otherwise. kSide is the inset on both the left and the right, so the actual column and the bars
// end 20 px inside the right edge.
const ImVec2 kTitleAt{20, 14};
constexpr float kSide = 20;
// Places the planned column: its right edge lies this text's width at kValueSize, plus kColumnGap,
// left of the actual column's right edge.
constexpr const char* kWidestValue = "0000 мин";
constexpr float kValueSize = 13;
constexpr float kColumnGap = 84;     // between the planned and the actual column
constexpr float kCaptionSize = 12;
constexpr float kCaptionTop = 16;
constexpr float kFirstRow = 44;
constexpr float kRowPitch = 40;
// A row is drawn only while its bottom stays at least this far above the card's bottom. With h =
// 300, rows start at 44, 84, 124, 164 and 204; the sixth, at 244, would end at 284 > 256, so it is
// left out.
constexpr float kRowsBottom = 44;    // room kept for the footnote
const ImVec2 kSwatchFrom{20, 2};
const ImVec2 kSwatchTo{32, 14};
constexpr float kSwatchRounding = 3;
constexpr float kLabelX = 40;
constexpr float kBarTop = 18;
constexpr float kBarBottom = 24;
constexpr float kBarRounding = 3;
constexpr float kPlannedAlpha = 0.35f;
const ImVec2 kEmptyAt{20, 52};
constexpr float kFootnoteUp = 20;

// Keys of catcache::all() in its order; categoryMinutes puts categories with these keys first, in
// this order, and the rest after them.
std::vector<std::string> listedCategoryKeys() {
    std::vector<std::string> keys;
    for (const CategoryDef& category : catcache::all()) keys.push_back(category.key);
    return keys;
}

// Ends the text at x = right by starting it its measured width further left.
void rightAligned(ImDrawList* draw, ImFont* font, float size, float right, float top, ImU32 colour,
                  const std::string& text) {
    draw->AddText(font, size, ImVec2(right - draw::textWidth(font, size, text), top), colour, text.c_str());
}

// Draws one category at top: the colour swatch and the label, planned minutes at planRight in
// muted colour, and actual minutes at factRight, green when they reach the plan and red otherwise.
// The bars follow on a track below.
void drawRow(ImDrawList* draw, const CategoryMinutes& row, int scale, ImVec2 origin, float w, float planRight,
             float factRight, float top) {
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const ImVec4 colour = theme::categoryColor(row.key);
    const ImU32 solid = ImGui::GetColorU32(colour);
    draw->AddRectFilled(ImVec2(origin.x + kSwatchFrom.x, top + kSwatchFrom.y),
                        ImVec2(origin.x + kSwatchTo.x, top + kSwatchTo.y), solid, kSwatchRounding);
    const std::string label = widgets::categoryLabel(row.key);
    draw->AddText(ImVec2(origin.x + kLabelX, top), theme::rgbU32(palette::kText), label.c_str(), label.c_str() + label.size());
    rightAligned(draw, font, size, planRight, top, theme::rgbU32(palette::kTextMuted), trf(txt::Minutes, row.planned));
    rightAligned(draw, font, size, factRight, top, theme::rgbU32(row.actual >= row.planned ? palette::kGreen : palette::kRed),
                 trf(txt::Minutes, row.actual));

    const float barArea = w - 2 * kSide;
    if (barArea < 1) return;  // no pixel of room for the bars
    const float left = origin.x + kSide;
    draw->AddRectFilled(ImVec2(left, top + kBarTop), ImVec2(factRight, top + kBarBottom), theme::rgbU32(palette::kTrack),
                        kBarRounding);
    ImVec4 faded = colour;
    faded.w = kPlannedAlpha;
    // Bar length is barArea × minutes / scale, e.g. 300 px × 90 / 120 = 225 px. scale is at least
    // every row's planned and actual value, so no bar passes the track's right end at factRight.
    // Zero or negative minutes draw nothing.
    const auto bar = [&](int minutes, ImU32 fill) {
        if (minutes <= 0) return;
        draw->AddRectFilled(ImVec2(left, top + kBarTop),
                            ImVec2(left + barArea * float(minutes) / float(scale), top + kBarBottom), fill,
                            kBarRounding);
    };
    // Planned is drawn first, so the solid actual bar paints over the faded planned one and the
    // longer of the two shows past the shorter.
    bar(row.planned, ImGui::GetColorU32(faded));
    bar(row.actual, solid);
}

}  // namespace

void drawByCategory(const PeriodTasks& period, const Scope& scope, float x, float y, float w, float h, bool group) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 windowPos = ImGui::GetWindowPos();
    const ImVec2 origin(windowPos.x + x, windowPos.y + y);
    panelBox(draw, origin, w, h);
    const std::string title = trf(group ? txt::GroupTimeByCategory : txt::TimeByCategory, scope.label);
    draw->AddText(ImVec2(origin.x + kTitleAt.x, origin.y + kTitleAt.y), theme::rgbU32(palette::kText), title.c_str());

    ImFont* small = draw::smallFont();
    const float factRight = origin.x + w - kSide;
    const float planRight = factRight - draw::textWidth(small, kValueSize, kWidestValue) - kColumnGap;
    const ImU32 faint = theme::rgbU32(palette::kTextFaint);
    rightAligned(draw, small, kCaptionSize, planRight, origin.y + kCaptionTop, faint, tr(txt::Plan));
    rightAligned(draw, small, kCaptionSize, factRight, origin.y + kCaptionTop, faint, tr(txt::Actual));

    // The empty message depends on the summed task counts, not on the minutes; with tasks but no
    // minutes, every row is skipped below and the body stays blank.
    const StatusCounts counts = countStatuses(period.totals);
    if (counts.total == 0) {
        draw->AddText(ImVec2(origin.x + kEmptyAt.x, origin.y + kEmptyAt.y), faint, tr(txt::NoTasksInPeriod));
    } else {
        const std::vector<CategoryMinutes> rows = categoryMinutes(period.totals, listedCategoryKeys());
        // One scale for every row, so bar lengths compare across categories.
        const int scale = categoryScale(rows);
        float top = origin.y + kFirstRow;
        for (const CategoryMinutes& row : rows) {
            if (row.planned == 0 && row.actual == 0) continue;
            if (top + kRowPitch > origin.y + h - kRowsBottom) break;
            drawRow(draw, row, scale, origin, w, planRight, factRight, top);
            top += kRowPitch;
        }
    }

    // The footnote's sums cover every record, including rows the height limit left undrawn, and
    // are kept in long long.
    long long planned = 0;
    long long actual = 0;
    for (const TaskTimeTotals& row : period.totals) {
        planned += row.planned_min;
        actual += row.actual_min;
    }
    // Group scope shows actual over planned to two decimals: 480 actual against 400 planned gives
    // 1.20, and nothing planned gives 0.00.
    const std::string footnote = group ? trf(txt::GroupPlanActualFootnote, accuracyText(actual, planned)) : tr(txt::PlanActualBarsFootnote);
    draw->AddText(small, small->FontSize, ImVec2(origin.x + kSide, origin.y + h - kFootnoteUp), faint,
                  footnote.c_str());
}

}  // namespace timescreen
