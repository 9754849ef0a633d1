// The month screen: the month of the selected date as six weeks of seven day cells of the active
// profile (always 42 days from the Monday on or before the 1st), with arrows to the months
// around it. A cell click opens the day popup over the grid. The grid's range is materialised
// once per change of range; the days are read and folded again only after the store changed.
#include <cfloat>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "app/context.h"
#include "app/planner/planner_screens.h"
#include "app/planner/month_day_popup.h"
#include "app/planner/planner_data.h"
#include "app/planner/planner_draw.h"
#include "core/date.h"
#include "core/text_format.h"
#include "store/db.h"
#include "store/task_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace ui {
namespace {

using draw::textWidth;

constexpr int kColumns = 7;
constexpr int kRows = 6;
const ImVec2 kHeaderAt{16, 14};
constexpr float kArrowPad = 10;
constexpr float kArrowHeight = 24;
const ImVec2 kArrowGlyphAt{5, 1};
constexpr float kHeaderGap = 6;
constexpr float kGridLeft = 16;
constexpr float kColumnLoss = 116;  // margins and six gaps of 14
constexpr float kColumnGap = 14;
constexpr float kWeekdayRowY = 34;
constexpr float kWeekdayX = 18;
constexpr float kGridTop = 56;
constexpr float kRowLoss = 108;
constexpr float kMaxRowHeight = 104;
constexpr float kRowGap = 8;

// Inside a cell.
constexpr float kCellRounding = 6;
const ImVec2 kNumberAt{10, 10};
constexpr float kCounterInset = 10;
constexpr float kCounterTop = 12;
constexpr int kMaxDots = 4;
constexpr float kDotRadius = 3;
constexpr float kDotX = 16;
constexpr float kDotStep = 10;
constexpr float kDotY = 40;
const ImVec2 kMoneyAt{10, 54};
constexpr float kMoneyClipTop = 52;
constexpr float kMoneyClipBottom = 68;
constexpr float kMoneyClipRight = 8;
constexpr float kBarInset = 10;
constexpr float kBarFromBottom = 14;
constexpr float kBarHeight = 4;
constexpr float kBarRounding = 2;
constexpr float kOtherDayBarAlpha = 0.6f;

struct CellLook {
    std::uint32_t background;
    std::uint32_t border;
    float borderWidth;
    std::uint32_t number;
    std::uint32_t counter;
};

CellLook cellLook(bool inMonth, bool isToday) {
    CellLook look{inMonth ? palette::kPanelBg : palette::kOutsideMonth,
                  inMonth ? palette::kRule : palette::kRuleFaint, 1.0f,
                  inMonth ? palette::kText : palette::kTextFaint,
                  inMonth ? palette::kTextMuted : palette::kTextFaint};
    if (isToday) {
        look.border = palette::kGreen;
        look.borderWidth = 1.5f;
        look.number = palette::kGreen;
    }
    return look;
}

// One day cell at pos (screen) of size; a click asks for its day popup.
void drawCell(PlannerState& state, ImDrawList* drawList, ImVec2 pos, ImVec2 size, const std::string& date, bool inMonth,
              bool isToday, const planner::DayAgg* agg) {
    const CellLook look = cellLook(inMonth, isToday);
    const ImVec2 end(pos.x + size.x, pos.y + size.y);
    drawList->AddRectFilled(pos, end, theme::rgbU32(look.background), kCellRounding);
    drawList->AddRect(pos, end, theme::rgbU32(look.border), kCellRounding, 0, look.borderWidth);

    ImFont* numberFont = isToday && theme::fontSemibold ? theme::fontSemibold : ImGui::GetFont();
    draw::text(drawList, numberFont, ImVec2(pos.x + kNumberAt.x, pos.y + kNumberAt.y), theme::rgbU32(look.number),
             std::to_string(date::dayOf(date)));

    if (agg && agg->total > 0) {
        ImFont* small = draw::smallFont();
        const std::string counter = fmt::format("{}/{}", agg->done, agg->total);
        draw::text(drawList, small, ImVec2(end.x - kCounterInset - draw::textWidth(small, counter), pos.y + kCounterTop),
                 theme::rgbU32(look.counter), counter);
        const int dots = std::min<int>(kMaxDots, int(agg->categories.size()));
        for (int k = 0; k < dots; ++k) {
            drawList->AddCircleFilled(ImVec2(pos.x + kDotX + kDotStep * float(k), pos.y + kDotY), kDotRadius,
                                      theme::categoryU32(agg->categories[std::size_t(k)]));
        }
        if (inMonth && !agg->moneyLine.empty()) {
            const ImVec4 clip(pos.x + kMoneyAt.x, pos.y + kMoneyClipTop, end.x - kMoneyClipRight,
                              pos.y + kMoneyClipBottom);
            draw::text(drawList, small, ImVec2(pos.x + kMoneyAt.x, pos.y + kMoneyAt.y), theme::rgbU32(palette::kTextMuted),
                     agg->moneyLine, &clip);
        }
        const ImVec2 bar(pos.x + kBarInset, end.y - kBarFromBottom);
        const float barWidth = size.x - 2 * kBarInset;
        drawList->AddRectFilled(bar, ImVec2(bar.x + barWidth, bar.y + kBarHeight), theme::rgbU32(palette::kTrack),
                                kBarRounding);
        if (agg->done > 0) {
            drawList->AddRectFilled(bar,
                                    ImVec2(bar.x + barWidth * float(agg->done) / float(agg->total), bar.y + kBarHeight),
                                    theme::rgbU32(palette::kGreen, isToday ? 1.0f : kOtherDayBarAlpha), kBarRounding);
        }
    }

    ImGui::SetCursorScreenPos(pos);
    ImGui::PushID(date.c_str());
    if (ImGui::InvisibleButton("##cell", draw::atLeastOne(size))) state.popupDate = date;
    ImGui::PopID();
}

// "‹" or "›" as a button of the glyph's size; true when clicked.
bool arrowButton(const char* id, const char* glyph) {
    const ImVec2 size(ImGui::CalcTextSize(glyph).x + kArrowPad, kArrowHeight);
    const bool clicked = ImGui::InvisibleButton(id, size);
    const ImVec2 at = ImGui::GetItemRectMin();
    draw::text(ImGui::GetWindowDrawList(), ImGui::GetFont(), ImVec2(at.x + kArrowGlyphAt.x, at.y + kArrowGlyphAt.y),
             theme::rgbU32(palette::kTextMuted), glyph);
    return clicked;
}

void drawHeader(AppContext& app) {
    ImGui::SetCursorPos(kHeaderAt);
    std::string& date = app.session.ui.date;
    const int year = date::yearOf(date);
    const int month = date::monthOf(date);
    if (arrowButton("##prevM", "‹")) date = planner::firstOfPreviousMonth(date);
    ImGui::SameLine(0, kHeaderGap);
    ImGui::PushFont(draw::semiboldFont());
    ImGui::TextUnformatted(fmt::format("{} {}", widgets::monthName(month), year).c_str());
    ImGui::PopFont();
    ImGui::SameLine(0, kHeaderGap);
    if (arrowButton("##nextM", "›")) date = planner::firstOfNextMonth(date);
}

// The grid's aggregates, folded again only when the profile, the range or the store changed
// (after a write off the GUI thread, over the connection the read is given). A grid of more
// tasks than a frame folds in time is read off the GUI thread the first time too.
const std::map<std::string, planner::DayAgg>& monthDays(AppContext& app, PlannerState& state, long long personId,
                                                        const planner::MonthGrid& grid) {
    constexpr int kMostTasksReadInFrame = 4000;
    return state.monthDays.get(
        *app.stores.db, MonthKey{personId, grid.start},
        [end = grid.end](Db& db, const MonthKey& key) {
            return planner::aggregateDays(TaskRepository(db).dayFigures(key.first, key.second, end));
        },
        [end = grid.end](Db& db, const MonthKey& key) {
            return !TaskRepository(db).rangeHoldsMoreThan(key.first, key.second, end, kMostTasksReadInFrame);
        });
}

}  // namespace

void drawMonthScreen(AppContext& app, PlannerState& state) {
    const Person* person = app.session.activePerson();
    if (!person) return;
    const long long personId = person->id;
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 window = ImGui::GetWindowSize();
    const float columnWidth = (window.x - kColumnLoss) / kColumns;
    const float rowHeight = std::min(kMaxRowHeight, (window.y - kRowLoss) / kRows);
    if (columnWidth < 1 || rowHeight < 1) return;  // a window too small (or minimised) has no body

    // The range and the folding use the date as it was before the arrows, the same for the whole frame.
    const std::string shown = app.session.ui.date;
    const planner::MonthGrid grid = planner::monthGridOf(shown);
    app.services.ensureRangeVisible(grid.start, grid.end);
    const std::map<std::string, planner::DayAgg>& days = monthDays(app, state, personId, grid);

    drawHeader(app);

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    ImFont* small = draw::smallFont();
    for (int i = 0; i < kColumns; ++i) {
        draw::text(drawList, small, ImVec2(origin.x + kWeekdayX + float(i) * (columnWidth + kColumnGap), origin.y + kWeekdayRowY),
                 theme::rgbU32(i >= 5 ? palette::kRed : palette::kTextMuted), widgets::weekdayShort(i));
    }

    const std::string today = date::today();
    const int year = date::yearOf(shown);
    const int month = date::monthOf(shown);
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            const std::string day = date::addDays(grid.start, 7 * j + i);
            const auto found = days.find(day);
            const ImVec2 pos(origin.x + kGridLeft + float(i) * (columnWidth + kColumnGap),
                             origin.y + kGridTop + float(j) * (rowHeight + kRowGap));
            drawCell(state, drawList, pos, ImVec2(columnWidth, rowHeight), day,
                     date::yearOf(day) == year && date::monthOf(day) == month, day == today,
                     found == days.end() ? nullptr : &found->second);
        }
    }
    drawDayPopup(app, state, days);
}

}  // namespace ui
