// The finance screen: the money ledger of the active profile, or of a group, over the month of
// the selected day or a free period. Header, three totals cards, the daily chart, the category
// card (and the members card in group scope), the operations table and the add dialog.
#include <imgui.h>

#include "app/context.h"
#include "app/finance/finance_add_dialog.h"
#include "app/shared/group_scope.h"
#include "app/finance/finance_screen.h"
#include "app/finance/finance_ledger.h"
#include "app/finance/finance_parts.h"
#include "core/date.h"
#include "core/text_format.h"
#include "store/db.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/panel_box.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using finance::Scope;

// Offsets from the content window's top-left, in pixels. The right column is a fixed 400 px wide,
// and the left column takes what is left after margins and gaps.
constexpr float kMargin = 32;
const ImVec2 kTitleAt{32, 26};
constexpr float kSubtitleGap = 56;  // from the title's width
constexpr float kSubtitleTop = 31;
constexpr float kSubtitleRoom = 16;
constexpr float kSwitchFromRight = 206;
constexpr float kPickerGap = 16;
constexpr float kHeaderTop = 24;
constexpr float kSwitchHeight = 28;
constexpr float kSwitchWidths[] = {86, 96};
constexpr float kSwitchSecondAt = 94;
constexpr Str kSwitchTexts[] = {txt::Month, txt::Period};

constexpr float kColumnGap = 16;
constexpr float kRightColumnWidth = 400;
constexpr float kCardsTop = 68;
constexpr float kTotalsHeight = 86;
const ImVec2 kTotalsLabelAt{20, 14};
const ImVec2 kTotalsValueAt{20, 42};
constexpr float kCategoriesHeight = 342;
constexpr float kGroupCategoriesHeight = 190;
constexpr float kMembersTop = 274;
constexpr float kMembersHeight = 136;
constexpr float kTableTop = 426;
constexpr float kTableRightMargin = 16;
constexpr float kTableBottomMargin = 14;

// Every finPeriod other than 1 lights the Month button, matching currentScope. The normal, hovered
// and active fills are the same, so a button changes only when selected. The five colours are
// popped in each pass, and the border size once after the loop.
void drawPeriodSwitch(UiState& ui, float segX) {
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1);
    for (int i = 0; i < 2; ++i) {
        const bool selected = ui.finPeriod == i || (i == 0 && ui.finPeriod != 1);
        const ImVec4 fill = theme::rgb(selected ? palette::kGreenDeep : palette::kControlBg);
        ImGui::PushStyleColor(ImGuiCol_Button, fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
        ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(selected ? palette::kGreenLight : palette::kText));
        ImGui::PushStyleColor(ImGuiCol_Border, theme::rgb(selected ? palette::kGreen : palette::kRule));
        ImGui::SetCursorPos(ImVec2(i == 0 ? segX : segX + kSwitchSecondAt, kHeaderTop));
        // PushID keeps the two buttons' IDs apart even if their translated labels are the same.
        ImGui::PushID(i);
        // A click sets finPeriod to the button's index. This frame has already taken its scope, so
        // the switch shows from the next frame.
        if (ImGui::Button(tr(kSwitchTexts[i]), ImVec2(kSwitchWidths[i], kSwitchHeight))) ui.finPeriod = i;
        ImGui::PopID();
        ImGui::PopStyleColor(5);
    }
    ImGui::PopStyleVar();
}

void drawHeader(AppContext& app, const Scope& scope, const widgets::GroupScope& group, float W) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetWindowPos();
    ImFont* semibold = draw::semiboldFont();
    draw->AddText(semibold, semibold->FontSize, ImVec2(origin.x + kTitleAt.x, origin.y + kTitleAt.y),
                  theme::rgbU32(palette::kText), tr(txt::FinanceTitle));
    const float titleW = ImGui::CalcTextSize(tr(txt::FinanceTitle)).x;

    const std::string subtitle = group.ok ? widgets::grpSubtitle(group.name, int(group.memberIds.size()), scope.label)
                                          : trf(txt::FinanceSubtitle, scope.label);
    const float segX = W - kSwitchFromRight;
    const float pickerW = widgets::dateRangePickerWidth();
    // The subtitle must fit left of the switch, and in a free period also left of the picker.
    // Otherwise it is left out whole. With W = 1200, segX = 994; with a 260 px picker, room = 718.
    // After a 100 px title, the subtitle must be at most 718 − 156 − 16 = 546 px wide.
    const float room = scope.range ? segX - kPickerGap - pickerW : segX;
    const float subtitleX = titleW + kSubtitleGap;
    if (room >= subtitleX + ImGui::CalcTextSize(subtitle.c_str()).x + kSubtitleRoom) {
        draw->AddText(ImVec2(origin.x + subtitleX, origin.y + kSubtitleTop), theme::rgbU32(palette::kTextMuted),
                      subtitle.c_str(), subtitle.c_str() + subtitle.size());
    }
    if (scope.range) {
        ImGui::SetCursorPos(ImVec2(segX - kPickerGap - pickerW, kHeaderTop));
        // The picker edits ui.finFrom and ui.finTo in place; the next frame's currentScope reads
        // the new dates and fixes an end before the start.
        widgets::dateRangePicker("##finrange", app.session.ui.finFrom, app.session.ui.finTo);
    }
    drawPeriodSwitch(app.session.ui, segX);
}

struct TotalsCard {
    Str label;
    CheckedSum value;
    std::uint32_t colour;
};

void drawTotals(const FinanceSummary& summary, float leftW) {
    const TotalsCard cards[] = {
        {txt::IncomeTotal, summary.income, palette::kIncome},
        {txt::ExpensesTotal, finance::negated(summary.expense), palette::kRed},
        {txt::MonthBalance, finance::balance(summary.income, summary.expense), palette::kText},
    };
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetWindowPos();
    ImFont* semibold = draw::semiboldFont();
    // Three cards of equal width with two gaps between them: cw = (leftW − 32) / 3.
    const float cw = (leftW - 2 * kColumnGap) / 3;
    for (int i = 0; i < 3; ++i) {
        // The cards are spaced by cw + kColumnGap, so the third card ends exactly at kMargin +
        // leftW.
        const ImVec2 at(origin.x + kMargin + float(i) * (cw + kColumnGap), origin.y + kCardsTop);
        widgets::panelBox(draw, at, cw, kTotalsHeight);
        draw->AddText(ImVec2(at.x + kTotalsLabelAt.x, at.y + kTotalsLabelAt.y), theme::rgbU32(palette::kTextMuted),
                      tr(cards[i].label));
        const std::string value = finance::signedMoney(cards[i].value);
        draw->AddText(semibold, semibold->FontSize, ImVec2(at.x + kTotalsValueAt.x, at.y + kTotalsValueAt.y),
                      theme::rgbU32(cards[i].colour), value.c_str(), value.c_str() + value.size());
    }
}

void drawRightColumn(AppContext& app, const Scope& scope, const widgets::GroupScope& group, const FinanceSummary& summary,
                     float xr) {
    // Without a group the category card takes 342 px. With a group it shrinks to 190 and the
    // members card follows at 274, which is 68 + 190 plus a 16 px gap.
    if (!group.ok) {
        finance::drawCategories(scope, group, summary, xr, kCardsTop, kRightColumnWidth, kCategoriesHeight);
        return;
    }
    finance::drawCategories(scope, group, summary, xr, kCardsTop, kRightColumnWidth, kGroupCategoriesHeight);
    widgets::membersCard(app, "##memf", txt::MembersExpenses, finance::memberRows(group.memberIds, summary.memberExpense), xr,
                         kMembersTop, kRightColumnWidth, kMembersHeight);
}

}  // namespace

void drawFinanceScreen(AppContext& app, FinanceScreenState& state) {
    const Person* person = app.session.activePerson();
    // Without an active profile the frame draws nothing, not even the add dialog.
    if (!person) return;
    const long long personId = person->id;
    const ImVec2 window = ImGui::GetWindowSize();
    const float W = window.x - kMargin;

    // Taken before the header so a freshly seeded free period already shows in the picker.
    // currentScope may write finFrom and finTo back into the session's ui.
    const Scope scope = finance::currentScope(app.session.ui, date::today());
    const widgets::GroupScope group = widgets::resolveGroup(app, state.group, state.groupScope);
    // The stored group selection is reset to -1 once it no longer resolves to a group.
    if (state.groupScope != -1 && !group.ok) state.groupScope = -1;

    drawHeader(app, scope, group, W);

    // A group reads all its members' ledgers together, otherwise only the active profile's. A
    // change of ids or dates gives the read model a new key.
    const std::vector<long long> personIds = group.ok ? group.memberIds : std::vector<long long>{personId};
    const finance::Ledger& ledger =
        finance::currentLedger(state.ledger, *app.stores.db, finance::LedgerKey{personIds, scope.from, scope.to});

    // The left column holds the totals and the chart; its width is what remains after the 400 px
    // right column and two gaps.
    const float leftW = W - kRightColumnWidth - 2 * kColumnGap;
    drawTotals(ledger.summary, leftW);
    finance::drawDailyChart(scope, ledger.chart, group.ok, leftW);
    drawRightColumn(app, scope, group, ledger.summary, kMargin + leftW + kColumnGap);
    // The table fills from kTableTop to the window's bottom less 14 px, and spans the width less
    // 48 px.
    finance::drawTable(app, state.add, ledger.operations, scope, kMargin, kTableTop,
                       window.x - kMargin - kTableRightMargin, window.y - kTableTop - kTableBottomMargin, group.ok);
    // Drawn after the table so a dialog the table asks for opens in the same frame. An operation
    // added here always goes to the active profile, even in group scope.
    finance::drawAddDialog(*app.stores.finance, personId, state.add);
}

}  // namespace ui
