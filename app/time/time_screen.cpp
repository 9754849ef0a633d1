// The time-tracking screen: for the active profile, or every member of the group chosen in the
// top bar, over a week, a month or a free period, how much of the plan was done, what runs now,
// what was skipped or postponed, and planned against actual minutes per day, per category and
// per member, with the deviations from the plan. Actual minutes come from the tasks' start and
// completion stamps; the period's sums are read from the store again whenever the store or
// the period changed (TimeScreenState; after a write, off the GUI thread while the last sums
// stay on screen), and the running tasks' minutes are measured every frame.
#include <string>
#include <vector>

#include <imgui.h>

#include "app/context.h"
#include "app/shared/group_scope.h"
#include "app/time/time_screen.h"
#include "app/time/time_cards.h"
#include "app/time/time_figures.h"
#include "app/time/time_scope.h"
#include "core/date.h"
#include "core/stamp_minutes.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "store/db.h"
#include "store/task_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace timescreen {
namespace {

// These codes must match UiState::timePeriod, and they also index the button arrays below.
constexpr int kWeekPeriod = 0;
constexpr int kMonthPeriod = 1;
constexpr int kFreePeriod = 2;

const ImVec2 kTitleAt{32, 26};
constexpr float kSubtitleGap = 52;   // from the title's end
constexpr float kSubtitleTop = 31;
constexpr float kSubtitleSlack = 68;
// The three buttons take up 86 + 86 + 96 plus two gaps of 8, which is 284 px of this 332 px
// offset.
constexpr float kSelectorRight = 332;  // the period buttons start this far left of the right edge
constexpr float kPickerGap = 16;
constexpr float kSelectorTop = 24;
constexpr float kButtonHeight = 28;
constexpr float kButtonGap = 8;
// Widths and texts are indexed by period code: 0 week, 1 month, 2 free period.
constexpr float kButtonWidths[] = {86, 86, 96};
constexpr Str kButtonTexts[] = {txt::Week, txt::Month, txt::Period};

constexpr float kCardsTop = 68;
constexpr float kCardHeight = 86;
constexpr float kMargin = 32;
constexpr float kGap = 16;
// The reserve is the left margin 32, the right margin 16 and three gaps of 16. At a width of 1200
// each card is (1200 − 96) / 4 = 276 px wide.
constexpr float kCardsReserve = 96;  // both margins and the three gaps
const ImVec2 kCardTitleAt{16, 12};
const ImVec2 kCardValueAt{16, 38};
constexpr float kCardNoteGap = 8;
constexpr float kCardNoteTop = 46;

constexpr float kLowerTop = 170;
constexpr float kRightMargin = 16;
// At a window width of 1200 the content is 1152 px wide. The chart gets (1152 − 16) × 592/1152 ≈
// 583.8 px, leaving ≈ 552.2 px for the side card.
constexpr float kChartShare = 592.f / 1152.f;
constexpr float kMembersHeight = 142;
constexpr float kSingleChartHeight = 280;
constexpr float kGroupChartTop = 328;
constexpr float kGroupChartHeight = 146;
constexpr float kGroupCategoryHeight = 304;
constexpr float kSingleDeviationsTop = 466;
constexpr float kGroupDeviationsTop = 490;
constexpr float kDeviationsBottom = 14;

// One of the four top cards. Its value is drawn large in the given colour, and the optional note
// is drawn small just right of it.
struct SummaryCard {
    Str title;
    std::string value;
    std::string note;
    std::uint32_t colour;
};

// The profiles whose tasks the screen shows: the group's members, or the active profile.
struct Audience {
    widgets::GroupScope group;
    std::vector<long long> personIds;
};

// groupScope is read and written. When the chosen group can no longer be resolved, it is reset to
// -1, so later frames show the active profile alone.
Audience resolveAudience(AppContext& app, widgets::KeptGroupScope& kept, long long& groupScope, long long activeId) {
    Audience audience{widgets::resolveGroup(app, kept, groupScope), {}};
    // A group deleted, renamed to nothing or emptied meanwhile: back to the profile for good.
    if (groupScope != -1 && !audience.group.ok) groupScope = -1;
    audience.personIds = audience.group.ok ? audience.group.memberIds : std::vector<long long>{activeId};
    return audience;
}

// Visibility of the range, or of the group's range, is requested before the sums are read.
PeriodTasks readPeriod(AppContext& app, TimeScreenState& state, const Audience& audience, const Scope& scope,
                       long long nowAbsMin) {
    if (audience.group.ok) {
        app.services.ensureGroupVisible(audience.group.id, scope.from, scope.to);
    } else {
        app.services.ensureRangeVisible(scope.from, scope.to);
    }
    // The key is the audience's ids in member order plus the dates, so a change of profiles or
    // period gives a new key. The lambda captures nothing and uses only the Db passed to it, which
    // lets it run on another connection.
    const TimePeriodSums& sums = state.period.get(
        *app.stores.db, TimePeriodKey{audience.personIds, scope.from, scope.to}, [](Db& db, const TimePeriodKey& key) {
            const TaskRepository tasks(db);  // the connection it is given: another thread's, after a write
            return TimePeriodSums{tasks.timeTotals(key.personIds, key.from, key.to),
                                  tasks.notableInstances(key.personIds, key.from, key.to)};
        });
    // Even when the sums are reused from an earlier frame, the running instances' minutes are
    // measured at this frame's nowAbsMin.
    return periodTasks(sums.totals, sums.notable, nowAbsMin);
}

// The width is measured in the current font. Passing false measures the whole text, including any
// "##" part.
float regularWidth(const std::string& text) {
    return ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size(), false).x;
}

// A free period has no fixed word, so the group subtitle uses the scope's own date range.
std::string groupPeriodWord(int period, const Scope& scope) {
    if (period == kWeekPeriod) return tr(txt::GroupWeek);
    if (period == kFreePeriod) return scope.label;
    return tr(txt::GroupMonth);
}

// The subtitle is drawn only when it fits. Room is the width minus 332, and minus another 16 plus
// the picker in a free period. For example, with a width of 1200 in a week view, room is 868, so a
// 120 px title and a 400 px subtitle fit: 120 + 400 + 68 = 588.
void drawHeader(const Audience& audience, int period, const Scope& scope, float width) {
    ImGui::SetCursorPos(kTitleAt);
    ImFont* semibold = draw::semiboldFont();
    ImGui::PushFont(semibold);
    ImGui::TextUnformatted(tr(txt::TimeTracking));
    ImGui::PopFont();

    const std::string subtitle = audience.group.ok ? widgets::grpSubtitle(audience.group.name,
                                                                          int(audience.group.memberIds.size()),
                                                                          groupPeriodWord(period, scope))
                                                   : tr(txt::TimeSubtitle);
    float room = width - kSelectorRight;
    if (period == kFreePeriod) room -= kPickerGap + widgets::dateRangePickerWidth();
    const float titleWidth = regularWidth(tr(txt::TimeTracking));  // measured in the regular font on purpose
    const float subtitleWidth = regularWidth(subtitle);
    if (room >= subtitleWidth + titleWidth + kSubtitleSlack) {
        const ImVec2 windowPos = ImGui::GetWindowPos();
        ImGui::GetWindowDrawList()->AddText(
            ImVec2(windowPos.x + titleWidth + kSubtitleGap, windowPos.y + kSubtitleTop), theme::rgbU32(palette::kTextMuted),
            subtitle.c_str(), subtitle.c_str() + subtitle.size());
    }
}

void drawPeriodSelector(UiState& state, float width) {
    if (state.timePeriod == kFreePeriod) {
        ImGui::SetCursorPos(
            ImVec2(width - kSelectorRight - kPickerGap - widgets::dateRangePickerWidth(), kSelectorTop));
        // The picker writes straight into the stored free dates. The next frame's currentScope
        // seeds and orders them.
        widgets::dateRangePicker("##timerange", state.timeFrom, state.timeTo);
    }
    // Any code other than week or free period is shown as Month, matching how currentScope treats
    // it.
    const int current = state.timePeriod == kWeekPeriod || state.timePeriod == kFreePeriod ? state.timePeriod
                                                                                            : kMonthPeriod;
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1);
    float x = width - kSelectorRight;
    for (int i = 0; i < 3; ++i) {
        const bool chosen = i == current;
        const ImVec4 fill = theme::rgb(chosen ? palette::kGreenDeep : palette::kControlBg);
        // Hovered and active states use the same fill, so the buttons do not change colour under
        // the mouse.
        ImGui::PushStyleColor(ImGuiCol_Button, fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
        ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(chosen ? palette::kGreenLight : palette::kText));
        ImGui::PushStyleColor(ImGuiCol_Border,
                              chosen ? theme::rgb(palette::kGreen) : ImGui::GetStyleColorVec4(ImGuiCol_Border));
        ImGui::SetCursorPos(ImVec2(x, kSelectorTop));
        ImGui::PushID(i);
        // The chosen period is stored for the next frame, because this frame's scope and summaries
        // were already built.
        if (ImGui::Button(tr(kButtonTexts[i]), ImVec2(kButtonWidths[i], kButtonHeight))) state.timePeriod = i;
        ImGui::PopID();
        // This pops exactly the five colours pushed above; changing one push means changing this
        // count.
        ImGui::PopStyleColor(5);
        x += kButtonWidths[i] + kButtonGap;
    }
    ImGui::PopStyleVar();
}

// The note is empty when nothing runs, and then the card draws no note. A single profile sees how
// long its first running task has run. A group sees "your timer" if any running task is the active
// profile's, otherwise the name of the first running task's person.
std::string runningText(AppContext& app, const PeriodTasks& period, bool group) {
    const std::vector<const TaskInstance*> running = runningInstances(period.notable);
    if (running.empty()) return "";
    if (!group) return trf(txt::RunningFor, widgets::formatElapsed(factMinutes(*running.front(), period.nowAbsMin)));
    for (const TaskInstance* instance : running) {
        if (instance->person_id == app.session.activePersonId()) return tr(txt::YourTimer);
    }
    return widgets::personName(app, running.front()->person_id);
}

// A group's skipped count is labelled as everyone's together; a single profile's is labelled by
// period kind.
Str skippedNote(int period, bool group) {
    if (group) return txt::AllTogether;
    if (period == kWeekPeriod) return txt::ThisWeek;
    if (period == kFreePeriod) return txt::InThePeriod;
    return txt::ThisMonth;
}

void drawSummaryCard(const SummaryCard& card, ImVec2 at, float w) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    panelBox(draw, at, w, kCardHeight);
    draw->AddText(ImVec2(at.x + kCardTitleAt.x, at.y + kCardTitleAt.y), theme::rgbU32(palette::kTextMuted), tr(card.title));
    ImFont* semibold = draw::semiboldFont();
    draw->AddText(semibold, semibold->FontSize, ImVec2(at.x + kCardValueAt.x, at.y + kCardValueAt.y),
                  theme::rgbU32(card.colour), card.value.c_str());
    if (card.note.empty()) return;
    const float valueWidth = draw::textWidth(semibold, semibold->FontSize, card.value);
    ImFont* small = draw::smallFont();
    draw->AddText(small, small->FontSize,
                  ImVec2(at.x + kCardValueAt.x + valueWidth + kCardNoteGap, at.y + kCardNoteTop),
                  theme::rgbU32(palette::kTextFaint), card.note.c_str());
}

// Completion shows the rounded-down percentage with done over total. For example, 7 of 10 done
// reads "70%" with the note "7/10".
void drawSummaryCards(AppContext& app, const PeriodTasks& period, int kind, bool group, float width) {
    const StatusCounts counts = countStatuses(period.totals);
    const SummaryCard cards[] = {
        {txt::Completion, std::to_string(completionPercent(counts)) + "%",
         std::to_string(counts.done) + "/" + std::to_string(counts.total), palette::kGreen},
        {txt::InProgressNow, std::to_string(counts.running), runningText(app, period, group), palette::kText},
        {txt::SkippedCaption, std::to_string(counts.skipped), tr(skippedNote(kind, group)), palette::kRed},
        {txt::PostponedCaption, std::to_string(counts.postponed), tr(txt::NotAFailure), palette::kSeriesGrey},
    };
    const float cardWidth = (width - kCardsReserve) / 4;
    const ImVec2 windowPos = ImGui::GetWindowPos();
    for (int i = 0; i < 4; ++i) {
        drawSummaryCard(cards[i], ImVec2(windowPos.x + kMargin + float(i) * (cardWidth + kGap), windowPos.y + kCardsTop),
                        cardWidth);
    }
}

// Rows follow the group's member order, with the minutes' colours turned into ImGui colours.
void drawMembers(AppContext& app, const Audience& audience, const PeriodTasks& period, float chartWidth) {
    std::vector<widgets::MemberRow> rows;
    for (const MemberMinutes& member : memberMinutes(audience.group.memberIds, actualByPerson(period.totals))) {
        rows.push_back(widgets::MemberRow{member.personId, member.minutes, member.text, theme::rgb(member.colour)});
    }
    widgets::membersCard(app, "##memt", txt::MembersActualMinutes, rows, kMargin, kLowerTop, chartWidth, kMembersHeight);
}

}  // namespace
}  // namespace timescreen

namespace ui {

void drawTimeScreen(AppContext& app, TimeScreenState& state) {
    using namespace timescreen;
    const Person* person = app.session.activePerson();
    // With no active profile the screen draws nothing.
    if (!person) return;
    const long long activeId = person->id;
    const ImVec2 size = ImGui::GetWindowSize();
    // This one reading gives both today's date for the scope and the minute used for running
    // tasks, so they cannot disagree.
    const date::LocalTime now = date::now();  // one reading for the whole frame
    const int kind = app.session.ui.timePeriod;
    // currentScope may write seeded or corrected free-period dates back into the session's UI
    // state.
    const Scope scope = currentScope(app.session.ui, date::formatDate(now.year, now.month, now.day));

    const Audience audience = resolveAudience(app, state.group, state.groupScope, activeId);
    const bool group = audience.group.ok;
    const PeriodTasks period = readPeriod(app, state, audience, scope, date::absMin(now));

    drawHeader(audience, kind, scope, size.x);
    drawPeriodSelector(app.session.ui, size.x);
    drawSummaryCards(app, period, kind, group, size.x);

    const float contentWidth = size.x - kMargin - kRightMargin;
    const float chartWidth = (contentWidth - kGap) * kChartShare;
    const float sideX = kMargin + chartWidth + kGap;
    const float sideWidth = contentWidth - chartWidth - kGap;
    // In the group layout the members card sits at 170. The chart starts below it at 170 + 142 +
    // 16 = 328, and the category card spans both at 304 px. The deviations therefore start at 170
    // + 304 + 16 = 490, while a single profile's start at 170 + 280 + 16 = 466.
    if (group) {
        drawMembers(app, audience, period, chartWidth);
        drawPlanFact(period, scope, kMargin, kGroupChartTop, chartWidth, kGroupChartHeight, true);
        drawByCategory(period, scope, sideX, kLowerTop, sideWidth, kGroupCategoryHeight, true);
        drawDeviations(app, period, scope, kMargin, kGroupDeviationsTop, contentWidth,
                       size.y - kGroupDeviationsTop - kDeviationsBottom, true);
    } else {
        drawPlanFact(period, scope, kMargin, kLowerTop, chartWidth, kSingleChartHeight, false);
        drawByCategory(period, scope, sideX, kLowerTop, sideWidth, kSingleChartHeight, false);
        drawDeviations(app, period, scope, kMargin, kSingleDeviationsTop, contentWidth,
                       size.y - kSingleDeviationsTop - kDeviationsBottom, false);
    }
}

}  // namespace ui
