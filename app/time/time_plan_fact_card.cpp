// The time screen's per-day card: a bar of the planned minutes beside a bar of the actual ones
// for every day of the period, a tooltip per day, and the period's accuracy below.
#include <algorithm>

#include "app/time/time_cards.h"
#include "app/time/time_figures.h"
#include "app/time/time_scope.h"
#include "core/date.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace timescreen {
namespace {

// The plan series is drawn in this colour everywhere on the card: legend dot, left bars and the
// tooltip's plan line. The fact colour plays the same role for the actual minutes.
constexpr std::uint32_t kPlanColour = palette::kSeriesBlue;
constexpr std::uint32_t kFactColour = palette::kGreen;

const ImVec2 kTitleAt{20, 14};
constexpr float kLegendSize = 13;
constexpr float kLegendRight = 20;
constexpr float kLegendGaps = 56;       // dots and spaces around the two legend words
constexpr float kLegendTextTop = 14;
constexpr float kLegendDotY = 20.5f;
constexpr float kLegendDotRadius = 4;
constexpr float kLegendDotX = 4;
constexpr float kLegendTextX = 14;
constexpr float kLegendSecond = 28;     // from the end of the first word to the second dot
constexpr float kPlotSide = 20;
constexpr float kBaselineSingle = 64;   // above the bottom, room for labels and footer
constexpr float kBaselineGroup = 40;
constexpr float kPlotTop = 52;          // the tallest bar ends this far below the card's top
constexpr float kHoverTop = 44;
constexpr float kBarShare = 0.28f;
constexpr float kBarMax = 18;
constexpr float kBarGap = 2;
constexpr float kBarRounding = 3;
constexpr float kLabelSize = 11;
constexpr float kLabelTop = 8;
constexpr float kFooterUp = 18;

void drawLegend(ImDrawList* draw, ImVec2 origin, float w) {
    ImFont* font = draw::smallFont();
    const std::string plan = tr(txt::Plan);
    const std::string fact = tr(txt::Actual);
    const float planWidth = draw::textWidth(font, kLegendSize, plan);
    // The legend is right-aligned. Its left end is the card's right edge minus the margin, both
    // words' widths and the fixed gaps, so a longer translation moves the whole legend left
    // instead of past the edge.
    const float left = origin.x + w - kLegendRight - planWidth - draw::textWidth(font, kLegendSize, fact) - kLegendGaps;
    // The second entry is placed from the first word's measured width, so the two entries never
    // overlap whatever the language.
    const float second = left + planWidth + kLegendSecond;
    const ImU32 muted = theme::rgbU32(palette::kTextMuted);
    draw->AddCircleFilled(ImVec2(left + kLegendDotX, origin.y + kLegendDotY), kLegendDotRadius, theme::rgbU32(kPlanColour));
    draw->AddText(font, kLegendSize, ImVec2(left + kLegendTextX, origin.y + kLegendTextTop), muted, plan.c_str());
    draw->AddCircleFilled(ImVec2(second + kLegendDotX, origin.y + kLegendDotY), kLegendDotRadius, theme::rgbU32(kFactColour));
    draw->AddText(font, kLegendSize, ImVec2(second + kLegendTextX, origin.y + kLegendTextTop), muted, fact.c_str());
}

void dayTooltip(const std::string& day, int plan, int fact) {
    ImGui::BeginTooltip();
    ImGui::TextColored(theme::rgb(palette::kTextMuted), "%s", widgets::compactDate(day).c_str());
    ImGui::TextColored(theme::rgb(kPlanColour), "%s %s", tr(txt::Plan), trf(txt::Minutes, plan).c_str());
    ImGui::TextColored(theme::rgb(kFactColour), "%s %s", tr(txt::Actual), trf(txt::Minutes, fact).c_str());
    ImGui::EndTooltip();
}

// The bars, hover areas and day labels over the plot from x0, pw wide, standing on baseline.
void drawDays(ImDrawList* draw, const PlanFactSeries& series, const Scope& scope, ImVec2 origin, float h, float x0,
              float pw, float baseline) {
    const int days = scope.days;
    // Each day gets an equal slot. For example, 552 px over 30 days gives slots of 18.4 px and
    // bars of min(0.28 × 18.4, 18) = 5.15 px. A week gives 78.9 px slots, where the bar width is
    // capped at 18.
    const float slot = pw / float(days);
    const float barWidth = std::min(kBarShare * slot, kBarMax);
    // The plot height above the baseline is divided by maxValue, which is at least 1, so the
    // largest plan or fact ends exactly kPlotTop below the card's top.
    const float scale = (baseline - origin.y - kPlotTop) / float(series.maxValue);
    ImFont* font = draw::smallFont();
    const ImU32 labelColour = theme::rgbU32(palette::kTextFaint);
    std::string day = scope.from;
    // `day` advances together with d, so it is always the date of slot d. The plan and fact
    // vectors hold one entry per day of the period and are indexed by d.
    for (int d = 0; d < days; ++d, day = date::addDays(day, 1)) {
        const int plan = series.plan[std::size_t(d)];
        const int fact = series.fact[std::size_t(d)];
        // The hover area covers the whole slot column from kHoverTop down to the card's bottom,
        // not just the bars, so short or empty days can still be pointed at.
        ImGui::SetCursorScreenPos(ImVec2(x0 + slot * float(d), origin.y + kHoverTop));
        // Every slot's button has the same label "##d", so the pushed index keeps their ImGui ids
        // apart.
        ImGui::PushID(d);
        // Both sizes are kept at least 1 px, because ImGui asserts on a zero-sized invisible
        // button and a squeezed card can make slot or height tiny.
        ImGui::InvisibleButton("##d", ImVec2(std::max(slot, 1.f), std::max(h - kHoverTop, 1.f)));
        ImGui::PopID();
        // Days with neither plan nor fact get no tooltip. IsItemHovered refers to the invisible
        // button just submitted.
        if (ImGui::IsItemHovered() && (plan != 0 || fact != 0)) dayTooltip(day, plan, fact);

        // The plan bar sits left and the fact bar right of the slot's centre, each kBarGap away
        // from it. A zero value draws no bar at all rather than a flat sliver.
        const float cx = x0 + (float(d) + 0.5f) * slot;
        if (plan != 0) {
            draw->AddRectFilled(ImVec2(cx - barWidth - kBarGap, baseline - float(plan) * scale),
                                ImVec2(cx - kBarGap, baseline), theme::rgbU32(kPlanColour), kBarRounding);
        }
        if (fact != 0) {
            draw->AddRectFilled(ImVec2(cx + kBarGap, baseline - float(fact) * scale),
                                ImVec2(cx + barWidth + kBarGap, baseline), theme::rgbU32(kFactColour), kBarRounding);
        }
        // dayLabel decides from the day's index, the period length and the plot width which days
        // are labelled. Unlabelled days return "" and are skipped, and each label is centred under
        // its slot.
        const std::string label = dayLabel(day, d, days, pw);
        if (!label.empty()) {
            const float labelWidth = draw::textWidth(font, kLabelSize, label);
            draw->AddText(font, kLabelSize, ImVec2(cx - labelWidth / 2, baseline + kLabelTop), labelColour,
                          label.c_str());
        }
    }
}

}  // namespace

void drawPlanFact(const PeriodTasks& period, const Scope& scope, float x, float y, float w, float h, bool group) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 windowPos = ImGui::GetWindowPos();
    // The card is laid out in window coordinates, but the draw list works in screen coordinates,
    // so x and y are shifted by the window's position.
    const ImVec2 origin(windowPos.x + x, windowPos.y + y);
    panelBox(draw, origin, w, h);
    draw->AddText(ImVec2(origin.x + kTitleAt.x, origin.y + kTitleAt.y), theme::rgbU32(palette::kText), tr(txt::PlanVsActualMinutes));
    drawLegend(draw, origin, w);

    const PlanFactSeries series = planFactByDay(period.totals, scope.from, scope.days);
    const float x0 = origin.x + kPlotSide;
    const float pw = w - 2 * kPlotSide;
    const float bottom = origin.y + h;
    // A group card has no footer line, so its baseline sits 40 px above the bottom instead of 64.
    const float baseline = bottom - (group ? kBaselineGroup : kBaselineSingle);
    // A plot without a pixel of room is left out (the card can be squeezed to nothing).
    const bool room = pw >= 1 && baseline - origin.y - kPlotTop >= 1;
    if (room) {
        draw->AddLine(ImVec2(x0, baseline), ImVec2(x0 + pw, baseline), theme::rgbU32(palette::kRule), 1);
        // days is checked because the slot width divides by it.
        if (scope.days > 0) drawDays(draw, series, scope, origin, h, x0, pw, baseline);
    }
    if (!group) {
        // Only the single-profile card has the footer. It shows actual over planned minutes with
        // two decimals: 540 actual of 720 planned reads "0.75", and nothing planned reads "0.00".
        const std::string footer = trf(txt::PlanActualFooter, accuracyText(series.totalFact, series.totalPlan));
        draw->AddText(draw::smallFont(), draw::smallFont()->FontSize, ImVec2(x0, bottom - kFooterUp), theme::rgbU32(palette::kTextFaint),
                      footer.c_str());
    }
}

}  // namespace timescreen
