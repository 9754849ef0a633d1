#pragma once
// What the finance screen shows, computed apart from its drawing: the period of a frame, the
// money texts, the day series of the chart, the colours of the category rows, the members'
// rows, the order of the operations and the rows a scrolled table shows. Pure functions of
// their arguments (the category colours read the money-category cache), tested without a frame.

#include <cstdint>
#include <string>
#include <vector>

#include "app/shared/group_scope.h"
#include "store/finance_repository.h"

struct UiState;

namespace ui::finance {

// The period of one frame: the month of the selected day, or the free period.
struct Scope {
    bool range = false;  // true: UiState::finFrom to UiState::finTo; false: the month of UiState::date
    std::string from;    // first day, inclusive
    std::string to;      // last day, inclusive
    std::string label;   // "March 2026", or "mon 02.03 — fri 06.03"
};

// The scope of ui (finPeriod 1 is the free period, any other value the month). The first free
// period is the week of today up to today; an end before the start becomes the start. Both are
// written back into ui; the month writes nothing.
Scope currentScope(UiState& ui, const std::string& today);

// --- Money texts -----------------------------------------------------------------------------

// What a card shows for a sum that does not fit 64 bits.
inline constexpr const char* kNoNumber = "\u2014";

// formatMoney with the plus sign and without the rouble sign: +1 234,50, −800, +0.
std::string moneyNoRub(long long minor);
// -value, or no number for a value with no negative; an empty sum stays empty.
CheckedSum negated(CheckedSum value);
// income - expense; empty when either is or the difference does not fit.
CheckedSum balance(CheckedSum income, CheckedSum expense);
// formatMoney with the plus sign, or kNoNumber.
std::string signedMoney(CheckedSum value);

// --- Daily chart -------------------------------------------------------------------------------

struct ChartDay {
    int index = 0;  // days from the period's first day
    CheckedSum income = 0;
    CheckedSum expense = 0;
};

struct ChartSeries {
    int dayCount = 1;            // days of the period, at least 1
    std::vector<ChartDay> days;  // the days with money, ascending; days outside the period left out
    long long max = 1;           // the largest day sum of either kind, at least 1; both kinds share it
};

ChartSeries chartSeries(const std::string& from, const std::string& to, const std::vector<FinanceSummary::Day>& days);
// A bar's width in a slot: 0.36 of it, held to 1.5 .. 10 pixels.
float barWidth(float slotWidth);
// The period's days between two labels: about one label per 38 pixels, at least 1.
int labelStep(int dayCount, float plotWidth);
// value / max of fullHeight; 0 for an empty or non-positive value.
float barHeight(CheckedSum value, long long max, float fullHeight);
// The day under x (from the plot's left edge), or -1 outside the plot.
int dayAt(float x, int dayCount, float plotWidth);

// --- Categories card --------------------------------------------------------------------------

// The colour of the index-th row that has no stored colour: five for expenses, four for income.
std::uint32_t catPalette(int index, FinanceKind kind);
// The stored colour of the money category named exactly label, else catPalette.
std::uint32_t categoryRowColour(const std::string& label, int index, FinanceKind kind);
// A row's bar as a share of the list's largest sum (taken as at least 1); 0 for no number.
float categoryBarLength(CheckedSum sum, CheckedSum listMax, float fullLength);
// The largest sum of a list, at least 1; empty when one of them is.
CheckedSum listMax(const std::vector<FinanceSummary::Label>& rows);

// --- Members card ------------------------------------------------------------------------------

// One row per member id in that order: the member's expense as value and as a minus amount in
// red, or 0 and "—" in faint grey without expenses.
std::vector<widgets::MemberRow> memberRows(const std::vector<long long>& memberIds,
                                           const std::vector<FinanceSummary::Member>& expenses);

// --- Operations table ------------------------------------------------------------------------

// Newest date first, then the higher id.
bool newerOperation(const FinanceTransaction& a, const FinanceTransaction& b);
void sortNewestFirst(std::vector<FinanceTransaction>& operations);

// The rows [first, last) of rowHeight that a region of viewHeight scrolled by scrollY shows.
struct RowWindow {
    int first = 0;
    int last = 0;
};
RowWindow visibleRows(float scrollY, float viewHeight, float rowHeight, int count);

}  // namespace ui::finance
