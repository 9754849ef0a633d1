// The week screen: the week of the selected date, Monday to Sunday, as seven day columns of the
// active profile's tasks. A card click opens that day on the day screen; the screen itself
// changes no task. The week is materialised once per change of week and read again only after
// the store changed.
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "app/context.h"
#include "app/planner/planner_screens.h"
#include "app/planner/planner_data.h"
#include "app/planner/planner_draw.h"
#include "core/date.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "store/db.h"
#include "store/task_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace ui {
namespace {

using draw::textWidth;

constexpr int kDays = 7;
// The most tasks of a week read inside a frame; a week of more is read off the GUI thread.
constexpr int kMostTasksReadInFrame = 1000;
// The most cards of a day read: more than a column of any screen's height shows (26 px each).
constexpr int kMostCardsPerDay = 200;
constexpr float kMargin = 16;
constexpr float kGap = 9;
constexpr float kTop = 12;
constexpr float kBottomLoss = 24;
constexpr float kRounding = 8;
constexpr float kInset = 12;
constexpr float kHeaderTop = 12;
constexpr float kCounterTop = 14;
constexpr float kRuleY = 34;
constexpr float kCardsTop = 44;
constexpr float kCardHeight = 26;
constexpr float kCardsBottomReserve = 48;
constexpr float kTextTop = 6;
constexpr float kMarkArea = 46;
constexpr float kMarkFontSize = 15;
constexpr float kLegendFirst = 56;
constexpr float kLegendSecond = 38;

struct ColumnLook {
    std::uint32_t fill;
    std::uint32_t border;
    float borderWidth;
    std::uint32_t counter;
    std::uint32_t rule;
};
constexpr ColumnLook kToday{palette::kTodayColumn, palette::kGreen, 1.5f, palette::kGreenLight, palette::kTodayRule};
constexpr ColumnLook kOtherDay{palette::kPanelBg, palette::kRule, 1.0f, palette::kTextMuted, palette::kRuleFaint};

struct CardLook {
    std::uint32_t text;
    const char* mark;  // null = none; the running time stands in for the in-progress mark
    std::uint32_t markColour;
};

CardLook cardLook(TaskStatus status) {
    switch (status) {
        case TaskStatus::in_progress: return {palette::kGreen, nullptr, palette::kGreen};
        case TaskStatus::done: return {palette::kTextMuted, "✓", palette::kGreen};
        case TaskStatus::skipped: return {palette::kTextFaint, "✗", palette::kTextFaint};
        case TaskStatus::postponed: return {palette::kTextFaint, "↗", palette::kTextFaint};
        case TaskStatus::pending: break;
    }
    return {palette::kText, nullptr, 0};
}

bool isWeekend(int weekday) { return weekday >= 5; }

// One card at height y of the column whose frame starts at p and is w wide; a click opens its day.
void drawCard(AppContext& app, ImDrawList* drawList, const std::string& date, const TaskInstance& instance, ImVec2 p,
              float w, float y) {
    ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::intptr_t>(instance.id)));
    ImGui::SetCursorScreenPos(ImVec2(p.x + 2, y));
    if (ImGui::InvisibleButton("##r", draw::atLeastOne(ImVec2(w - 4, kCardHeight)))) {
        app.session.ui.date = date;
        app.session.ui.screen = kScreenDay;
    }
    ImGui::PopID();

    const CardLook look = cardLook(instance.status);
    ImFont* font = ImGui::GetFont();
    // From the card's own left edge, so a glyph that reaches left of its pen (▶, W) is not cut.
    const ImVec4 clip(p.x + 2, y, p.x + w - kMarkArea, y + kCardHeight);
    draw::text(drawList, font, ImVec2(p.x + kInset, y + kTextTop), theme::rgbU32(look.text), planner::weekCardText(instance),
             &clip);

    std::string mark;
    ImFont* markFont = font;
    float markSize = kMarkFontSize;
    if (instance.status == TaskStatus::in_progress) {
        mark = widgets::formatElapsed(planner::runningMinutes(instance.started_at, date::now()));
        markFont = draw::smallFont();
        markSize = markFont->FontSize;
    } else if (look.mark) {
        mark = look.mark;
    }
    if (mark.empty()) return;
    const ImVec2 size = markFont->CalcTextSizeA(markSize, FLT_MAX, 0, mark.c_str());
    drawList->AddText(markFont, markSize, ImVec2(p.x + w - kInset - size.x, y + (kCardHeight - size.y) / 2),
                      theme::rgbU32(look.markColour), mark.c_str());
}

void drawColumn(AppContext& app, const std::string& date, const WeekDay& day, bool isToday) {
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float w = avail.x;
    const float h = avail.y;
    const ColumnLook& look = isToday ? kToday : kOtherDay;
    drawList->AddRectFilled(p, ImVec2(p.x + w, p.y + h), theme::rgbU32(look.fill), kRounding);
    drawList->AddRect(p, ImVec2(p.x + w, p.y + h), theme::rgbU32(look.border), kRounding, 0, look.borderWidth);

    // The counter counts every task of the day, however few of them the column shows.
    const int total = day.total;
    const int done = day.done;
    const int weekday = date::weekday(date);
    ImFont* semibold = draw::semiboldFont();
    draw::text(drawList, semibold, ImVec2(p.x + kInset, p.y + kHeaderTop),
             theme::rgbU32(isWeekend(weekday) ? palette::kRed : palette::kText),
             fmt::format("{} {:02d}", widgets::weekdayShort(weekday), date::dayOf(date)));
    ImFont* small = draw::smallFont();
    if (total > 0) {
        const std::string counter = fmt::format("{}/{}", done, total);
        draw::text(drawList, small, ImVec2(p.x + w - kInset - draw::textWidth(small, counter), p.y + kCounterTop),
                 theme::rgbU32(look.counter), counter);
    }
    drawList->AddLine(ImVec2(p.x + kInset, p.y + kRuleY), ImVec2(p.x + w - kInset, p.y + kRuleY), theme::rgbU32(look.rule));

    float y = p.y + kCardsTop;
    for (const TaskInstance& instance : day.cards) {
        if (y + kCardHeight > p.y + h - kCardsBottomReserve) break;
        drawCard(app, drawList, date, instance, p, w, y);
        y += kCardHeight;
    }

    if (isToday) {
        draw::text(drawList, small, ImVec2(p.x + kInset, p.y + h - kLegendFirst), theme::rgbU32(palette::kTextFaint),
                 tr(txt::LegendDoneInProgress));
        draw::text(drawList, small, ImVec2(p.x + kInset, p.y + h - kLegendSecond), theme::rgbU32(palette::kTextFaint),
                 tr(txt::LegendSkippedPostponed));
    }
    ImGui::SetCursorScreenPos(ImVec2(p.x + 2, p.y + kRuleY));
    ImGui::Dummy(ImVec2(draw::atLeastOne(w - 4), std::max(y, p.y + kCardsTop) - (p.y + kRuleY)));
}

}  // namespace

void drawWeekScreen(AppContext& app, PlannerState& state) {
    const Person* person = app.session.activePerson();
    if (!person) return;
    const long long personId = person->id;
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 window = ImGui::GetWindowSize();
    const float columnWidth = (window.x - 2 * kMargin - (kDays - 1) * kGap) / kDays;
    const float columnHeight = window.y - kBottomLoss;
    if (columnWidth < 1 || columnHeight < 1) return;  // a window too small (or minimised) has no body

    const planner::WeekRange week = planner::weekOf(app.session.ui.date);
    app.services.ensureRangeVisible(week.monday, week.sunday);
    const WeekTasks& byDate = state.week.get(
        *app.stores.db, WeekKey{personId, week.monday},
        [](Db& db, const WeekKey& key) {
            // Only what the columns can show, so a week of many thousand tasks reads a few hundred;
            // the counts and the cards from one state of the store.
            const Db::Lock oneState = db.lock();
            const TaskRepository tasks(db);
            const std::string sunday = date::addDays(key.second, kDays - 1);
            WeekTasks read;
            if (!tasks.rangeHoldsMoreThan(key.first, key.second, sunday, kMostCardsPerDay)) {
                // A week of no more tasks than a column shows: every task in one read, counted here.
                for (TaskInstance& instance : tasks.instancesForRange(key.first, key.second, sunday)) {
                    WeekDay& day = read[instance.date];
                    ++day.total;
                    if (instance.status == TaskStatus::done) ++day.done;
                    day.cards.push_back(std::move(instance));
                }
                return read;
            }
            for (TaskRepository::DayCount& count : tasks.dayCounts(key.first, key.second, sunday))
                read[count.date] = WeekDay{{}, count.total, count.done};
            for (TaskInstance& instance : tasks.firstInstancesPerDay(key.first, key.second, sunday, kMostCardsPerDay))
                read[instance.date].cards.push_back(std::move(instance));
            return read;
        },
        [](Db& db, const WeekKey& key) {
            return TaskRepository(db).rangeHoldsMoreThan(key.first, key.second, date::addDays(key.second, kDays - 1),
                                                          kMostTasksReadInFrame);
        });
    static const WeekDay kNoTasks;

    const std::string today = date::today();
    for (int i = 0; i < kDays; ++i) {
        ImGui::PushID(i);
        const std::string day = date::addDays(week.monday, i);
        ImGui::SetCursorScreenPos(ImVec2(origin.x + kMargin + float(i) * (columnWidth + kGap), origin.y + kTop));
        ImGui::BeginChild("##col", ImVec2(columnWidth, columnHeight), false,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
        const auto found = byDate.find(day);
        drawColumn(app, day, found == byDate.end() ? kNoTasks : found->second, day == today);
        ImGui::EndChild();
        ImGui::PopID();
    }
}

}  // namespace ui
