// The finance screen's daily chart: for each day of the period a green income bar rising from
// the baseline and a red expense bar hanging below it, on one scale; day labels under the
// baseline and the day's sums in a tooltip. It draws from the day sums the store added up.
#include <algorithm>
#include <cfloat>
#include <cstdio>

#include <imgui.h>

#include "app/finance/finance_parts.h"
#include "core/date.h"
#include "core/text_format.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/panel_box.h"
#include "ui/theme.h"

namespace ui::finance {
namespace {

// Offsets from the chart panel's top-left. The baseline is at 162: income bars rise up to 108
// above it, expense bars hang up to 56 below it (to 218), day labels start at 172 and the footnote
// at 220.
const ImVec2 kChartAt{32, 170};
constexpr float kHeight = 240;
const ImVec2 kTitleAt{20, 14};
constexpr float kLegendSize = 13;
constexpr float kLegendTop = 14;
constexpr float kLegendDotY = 20.5f;
constexpr float kLegendDotRadius = 4;
constexpr float kLegendRight = 20;
constexpr float kLegendSpacing = 56;  // the two dots and the gaps around them
constexpr float kLegendTextGap = 14;
constexpr float kLegendSecondGap = 28;
constexpr float kPlotLeft = 20;
constexpr float kPlotRightMargin = 20;
constexpr float kBaseline = 162;
constexpr float kHoverTop = 92;
constexpr float kIncomeFull = 108;
constexpr float kExpenseFull = 56;
constexpr float kBarGap = 1;
constexpr float kBarRounding = 2;
constexpr float kLabelSize = 11;
constexpr float kLabelTop = 172;
const ImVec2 kFootnoteAt{20, 220};

// The two entries are right-aligned from both text widths. With width 600, wi = 40 and we = 50: lx
// = 600 − 20 − 40 − 50 − 56 = 434 and lx2 = 434 + 40 + 28 = 502. The expense text then runs from
// 516 to 566.
void drawLegend(ImDrawList* draw, ImVec2 p, float width) {
    ImFont* font = draw::smallFont();
    const float wi = font->CalcTextSizeA(kLegendSize, FLT_MAX, 0, tr(txt::IncomeLegend)).x;
    const float we = font->CalcTextSizeA(kLegendSize, FLT_MAX, 0, tr(txt::ExpenseLegend)).x;
    const float lx = width - kLegendRight - wi - we - kLegendSpacing;
    const float lx2 = lx + wi + kLegendSecondGap;
    const struct {
        float x;
        std::uint32_t colour;
        Str text;
    } entries[] = {{lx, palette::kIncome, txt::IncomeLegend}, {lx2, palette::kRed, txt::ExpenseLegend}};
    for (const auto& entry : entries) {
        draw->AddCircleFilled(ImVec2(p.x + entry.x + kLegendDotRadius, p.y + kLegendDotY), kLegendDotRadius,
                              theme::rgbU32(entry.colour));
        draw->AddText(font, kLegendSize, ImVec2(p.x + entry.x + kLegendTextGap, p.y + kLegendTop),
                      theme::rgbU32(palette::kTextMuted), tr(entry.text));
    }
}

// The date is shown as DD.MM.YYYY. Only the non-zero kinds get a line, and the expense line is a
// minus amount.
void dayTooltip(const std::string& date, const ChartDay& day) {
    ImGui::BeginTooltip();
    ImGui::TextColored(theme::rgb(palette::kTextMuted), "%02d.%02d.%04d", date::dayOf(date), date::monthOf(date),
                       date::yearOf(date));
    if (day.income != 0) ImGui::TextColored(theme::rgb(palette::kIncome), "%s", signedMoney(day.income).c_str());
    if (day.expense != 0)
        ImGui::TextColored(theme::rgb(palette::kRed), "%s", signedMoney(negated(day.expense)).c_str());
    ImGui::EndTooltip();
}

// One zone over the whole plot stands for the days' hover zones; the day comes from the mouse.
void hoverZone(const Scope& scope, const ChartSeries& series, ImVec2 p, float plotWidth) {
    // The zone runs from kHoverTop to the panel's bottom edge, which is 148 px. It covers the
    // expense bars, the labels and the lower part of the income bars.
    ImGui::SetCursorScreenPos(ImVec2(p.x + kPlotLeft, p.y + kHoverTop));
    ImGui::InvisibleButton("##days", ImVec2(plotWidth, kHeight - kHoverTop));
    if (!ImGui::IsItemHovered()) return;
    // dayAt gives -1 outside the plot. lower_bound then lands on an entry whose index differs, or
    // on the end, and the check below returns.
    const int index = dayAt(ImGui::GetIO().MousePos.x - (p.x + kPlotLeft), series.dayCount, plotWidth);
    // The binary search needs series.days sorted by index; chartSeries keeps the order of the
    // summary's days.
    const auto day = std::lower_bound(series.days.begin(), series.days.end(), index,
                                      [](const ChartDay& d, int i) { return d.index < i; });
    if (day == series.days.end() || day->index != index) return;
    // A day with both sums zero shows no tooltip.
    if (day->income == 0 && day->expense == 0) return;
    dayTooltip(date::addDays(scope.from, index), *day);
}

// The income bar sits left of the slot's centre and the expense bar right of it, each kBarGap away
// from the centre. For a 20 px slot, bw = clamp(0.36 × 20, 1.5, 10) = 7.2.
void drawBars(ImDrawList* draw, const ChartSeries& series, ImVec2 p, float slot) {
    const float bw = barWidth(slot);
    const float base = p.y + kBaseline;
    for (const ChartDay& day : series.days) {
        const float cx = p.x + kPlotLeft + (float(day.index) + 0.5f) * slot;
        if (day.income != 0) {
            // Both kinds share series.max, but an income bar's full height is 108 and an expense
            // bar's is 56. The same sum therefore draws an income bar about 1.9 times taller. An
            // empty sum is drawn at full height.
            const float hi = barHeight(day.income, series.max, kIncomeFull);
            draw->AddRectFilled(ImVec2(cx - bw - kBarGap, base - hi), ImVec2(cx - kBarGap, base),
                                theme::rgbU32(palette::kIncome), kBarRounding);
        }
        if (day.expense != 0) {
            const float he = barHeight(day.expense, series.max, kExpenseFull);
            draw->AddRectFilled(ImVec2(cx + kBarGap, base), ImVec2(cx + bw + kBarGap, base + he),
                                theme::rgbU32(palette::kRed), kBarRounding);
        }
    }
}

void drawDayLabels(ImDrawList* draw, const Scope& scope, int dayCount, ImVec2 p, float slot, float plotWidth) {
    ImFont* font = draw::smallFont();
    // A month labels every day. A free period thins its labels: 30 days over 500 px gives trunc(30
    // × 38 / 500) + 1 = 3, so every third day is labelled.
    const int step = scope.range ? labelStep(dayCount, plotWidth) : 1;
    char text[16];
    for (int i = 0; i < dayCount; i += step) {
        const std::string date = date::addDays(scope.from, i);
        if (scope.range)
            std::snprintf(text, sizeof text, "%02d.%02d", date::dayOf(date), date::monthOf(date));
        else
            std::snprintf(text, sizeof text, "%02d", date::dayOf(date));
        // Each label is centred under its slot's centre, the same centre the bars use.
        const float cx = p.x + kPlotLeft + (float(i) + 0.5f) * slot;
        const float half = font->CalcTextSizeA(kLabelSize, FLT_MAX, 0, text).x / 2;
        draw->AddText(font, kLabelSize, ImVec2(cx - half, p.y + kLabelTop), theme::rgbU32(palette::kTextFaint), text);
    }
}

}  // namespace

void drawDailyChart(const Scope& scope, const ChartSeries& series, bool group, float width) {
    // A width below 1 draws nothing at all, not even the panel.
    if (width < 1) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 p(origin.x + kChartAt.x, origin.y + kChartAt.y);
    widgets::panelBox(draw, p, width, kHeight);
    draw->AddText(ImVec2(p.x + kTitleAt.x, p.y + kTitleAt.y), theme::rgbU32(palette::kText), tr(txt::DailyDynamics));
    drawLegend(draw, p, width);

    const float plotWidth = width - kPlotLeft - kPlotRightMargin;
    // The plot needs at least 1 px after the 40 px of side margins. Otherwise only the panel,
    // title, legend and footnote are drawn.
    if (plotWidth >= 1) {
        draw->AddLine(ImVec2(p.x + kPlotLeft, p.y + kBaseline), ImVec2(p.x + kPlotLeft + plotWidth, p.y + kBaseline),
                      theme::rgbU32(palette::kRule));
        // ChartSeries keeps dayCount at 1 or more, so the division always has a non-zero divisor.
        const float slot = plotWidth / float(series.dayCount);
        hoverZone(scope, series, p, plotWidth);
        drawBars(draw, series, p, slot);
        drawDayLabels(draw, scope, series.dayCount, p, slot, plotWidth);
    }
    ImFont* font = draw::smallFont();
    // The footnote is chosen by group scope, not by the period.
    draw->AddText(font, font->FontSize, ImVec2(p.x + kFootnoteAt.x, p.y + kFootnoteAt.y),
                  theme::rgbU32(palette::kTextFaint), tr(group ? txt::GroupOperationsFootnote : txt::DailyDynamicsFootnote));
}

}  // namespace ui::finance
