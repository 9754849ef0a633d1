#pragma once
// The cards of the finance screen, each drawn by its own file; finance_screen.cpp lays them out.
// Positions are offsets from the content window's top-left corner. GUI thread only.

#include <vector>

#include "app/shared/group_scope.h"
#include "app/finance/finance_add_dialog.h"
#include "app/finance/finance_model.h"
#include "store/finance_repository.h"

struct AppContext;

namespace ui::finance {

// The daily chart at (32, 170), width wide and 240 high: income bars up, expense bars down,
// day labels and a tooltip with the day's sums.
void drawDailyChart(const Scope& scope, const ChartSeries& series, bool group, float width);

// The by-category card: the expense list, then the income list, each with swatch, name, sum and
// a bar to the scale of its own list.
void drawCategories(const Scope& scope, const widgets::GroupScope& group, const FinanceSummary& summary, float x,
                    float y, float w, float h);

// The operations panel: title, add button, column header, the scrolled rows (newest first, as
// given) with "✕" on the hand-made ones, and the footnote. A "✕" deletes at once.
void drawTable(AppContext& app, FinanceAddDialog& add, const std::vector<FinanceTransaction>& operations, const Scope& scope,
               float x, float y, float w, float h, bool group);

}  // namespace ui::finance
