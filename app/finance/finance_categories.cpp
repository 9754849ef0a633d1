// The finance screen's by-category card: the expense categories, then the income categories,
// each row with a colour swatch, the label, the sum and a bar to the scale of its own list.
#include <imgui.h>

#include "app/finance/finance_parts.h"
#include "ui/palette.h"
#include "ui/panel_box.h"
#include "ui/theme.h"

namespace ui::finance {
namespace {

// Offsets inside the card, in pixels. Rows start at kFirstRowTop and step by kRowPitch, and a row
// is drawn only if its whole pitch ends above the card height less kBottomRoom.
const ImVec2 kTitleAt{20, 14};
constexpr float kRowLeft = 20;
constexpr float kFirstRowTop = 44;
constexpr float kRowPitch = 40;
constexpr float kBottomRoom = 12;
constexpr float kSwatchTop = 2;
constexpr float kSwatchSize = 12;
constexpr float kSwatchRounding = 3;
constexpr float kNameLeft = 40;
constexpr float kBarTop = 20;
constexpr float kBarBottom = 26;
constexpr float kBarRounding = 3;
constexpr float kSeparatorDrop = 4;
constexpr float kSeparatorRoom = 18;
constexpr float kEmptyDrop = 8;

// Draws the rows of one list while they fit, from the card's row position y on; every row drawn
// takes the next palette index.
class RowDrawer {
public:
    RowDrawer(ImDrawList* draw, ImVec2 card, float w, float h) : draw_(draw), card_(card), w_(w), h_(h) {}

    // The scale is taken once per list, so expense and income bars are each measured against their
    // own largest sum. The loop stops at the first row that does not fit and drops the rest. With
    // h = 342, rows sit at y = 44, 84, … 284. The next one (324 + 40 > 330) is cut, so the two
    // lists together show at most 7 rows, fewer after a separator.
    void list(const std::vector<FinanceSummary::Label>& rows, FinanceKind kind) {
        const CheckedSum max = listMax(rows);
        for (const FinanceSummary::Label& row : rows) {
            if (y + kRowPitch > h_ - kBottomRoom) return;
            this->row(row, kind, max);
            y += kRowPitch;
        }
    }

    // Public because drawCategories reads it to place the separator and the empty text, and moves
    // it past the separator. After list() it holds the top of the first row not drawn.
    float y = kFirstRowTop;

private:
    void row(const FinanceSummary::Label& row, FinanceKind kind, CheckedSum max) {
        const bool expense = kind == FinanceKind::expense;
        // index_ is not reset between the two lists, so the first income row takes the index after
        // the last expense row drawn.
        const ImU32 colour = theme::rgbU32(categoryRowColour(row.label, index_++, kind));
        const float left = card_.x + kRowLeft;
        const float right = card_.x + w_ - kRowLeft;
        const float top = card_.y + y;
        draw_->AddRectFilled(ImVec2(left, top + kSwatchTop), ImVec2(left + kSwatchSize, top + kSwatchTop + kSwatchSize),
                             colour, kSwatchRounding);
        draw_->AddText(ImVec2(card_.x + kNameLeft, top), theme::rgbU32(palette::kText), row.label.c_str(),
                       row.label.c_str() + row.label.size());
        // Expense sums read as minus amounts. A sum beyond 64 bits stays empty through negated and
        // prints as kNoNumber.
        const std::string sum = signedMoney(expense ? negated(row.sum) : row.sum);
        const float sumWidth = ImGui::CalcTextSize(sum.c_str(), sum.c_str() + sum.size()).x;
        draw_->AddText(ImVec2(right - sumWidth, top), theme::rgbU32(expense ? palette::kRed : palette::kIncome),
                       sum.c_str(), sum.c_str() + sum.size());
        draw_->AddRectFilled(ImVec2(left, top + kBarTop), ImVec2(right, top + kBarBottom),
                             theme::rgbU32(palette::kTrack), kBarRounding);
        // Drawn over the full-width track. A sum beyond 64 bits fills the whole track, and an
        // empty list maximum leaves every finite row's bar at 0.
        const float bar = categoryBarLength(row.sum, max, right - left);
        if (bar > 0)
            draw_->AddRectFilled(ImVec2(left, top + kBarTop), ImVec2(left + bar, top + kBarBottom), colour,
                                 kBarRounding);
    }

    ImDrawList* draw_;
    ImVec2 card_;
    float w_;
    float h_;
    int index_ = 0;
};

}  // namespace

void drawCategories(const Scope& scope, const widgets::GroupScope& group, const FinanceSummary& summary, float x,
                    float y, float w, float h) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 card(origin.x + x, origin.y + y);
    widgets::panelBox(draw, card, w, h);
    // In group scope the title is the group's own text; otherwise it is formatted with the
    // period's label.
    const std::string title = group.ok ? std::string(tr(txt::GroupByCategory)) : trf(txt::FinanceByCategory, scope.label);
    draw->AddText(ImVec2(card.x + kTitleAt.x, card.y + kTitleAt.y), theme::rgbU32(palette::kText), title.c_str(),
                  title.c_str() + title.size());

    RowDrawer rows(draw, card, w, h);
    rows.list(summary.expenseCategories, FinanceKind::expense);
    // The rule sits just under the last expense row drawn, and only when both lists have rows.
    if (!summary.expenseCategories.empty() && !summary.incomeCategories.empty()) {
        const float line = card.y + rows.y + kSeparatorDrop;
        draw->AddLine(ImVec2(card.x + kRowLeft, line), ImVec2(card.x + w - kRowLeft, line),
                      theme::rgbU32(palette::kRule));
        rows.y += kSeparatorRoom;
    }
    rows.list(summary.incomeCategories, FinanceKind::income);
    // The no-operations text appears only when both lists are empty. It sits at the row position,
    // which is then still kFirstRowTop.
    if (summary.expenseCategories.empty() && summary.incomeCategories.empty()) {
        draw->AddText(ImVec2(card.x + kRowLeft, card.y + rows.y + kEmptyDrop), theme::rgbU32(palette::kTextFaint),
                      tr(txt::NoOperationsThisMonth));
    }
}

}  // namespace ui::finance
