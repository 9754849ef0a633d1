// The finance screen's pure parts, as tables: the period scope, the money texts, the chart's
// series and geometry, the category colours, the members' rows, the order of the operations,
// the rows in view and the add dialog's check.
#include <gtest/gtest.h>

#include <climits>

#include <imgui.h>

#include "app/finance/finance_add_dialog.h"
#include "app/finance/finance_model.h"
#include "app/ui_state.h"
#include "store/fin_category_cache.h"
#include "store/fin_category_repository.h"
#include "support/scoped_lang.h"
#include "support/temp_db.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace {

using namespace ui::finance;

TEST(FinanceScope, MonthOfTheSelectedDayOrTheFreePeriodWrittenBack) {
    ScopedLang lang(Lang::En);
    struct Case {
        // In these cases periods 0 and 7 both give the month of ui.date; only 1 gives the free
        // period.
        std::int32_t period;
        const char* date;
        const char* fromIn;
        const char* toIn;
        const char* today;
        bool range;
        const char* from;
        const char* to;
        const char* label;
    };
    // The month ignores today: a selected day in a far year gives that year's February with 28
    // days, and a leap year's February ends on its 29th.
    const Case cases[] = {
        {0, "2024-02-10", "", "", "2024-02-10", false, "2024-02-01", "2024-02-29", "February 2024"},
        {0, "2100-02-03", "", "", "2024-02-10", false, "2100-02-01", "2100-02-28", "February 2100"},
        {7, "2026-12-31", "2026-01-01", "2026-01-05", "2026-12-31", false, "2026-12-01", "2026-12-31", "December 2026"},
        // The first free period: Monday of this week to today (a Wednesday).
        {1, "2026-01-01", "", "", "2026-03-04", true, "2026-03-02", "2026-03-04", "mon 02.03 — wed 04.03"},
        // An end before the start becomes the start; an empty end too.
        {1, "2026-01-01", "2026-03-10", "2026-03-01", "2026-03-04", true, "2026-03-10", "2026-03-10",
         "tue 10.03 — tue 10.03"},
        {1, "2026-01-01", "2026-03-10", "", "2026-03-04", true, "2026-03-10", "2026-03-10", "tue 10.03 — tue 10.03"},
        {1, "2026-01-01", "2025-12-29", "2026-01-04", "2026-03-04", true, "2025-12-29", "2026-01-04",
         "mon 29.12 — sun 04.01"},
    };
    for (const Case& c : cases) {
        UiState ui;
        ui.finPeriod = c.period;
        ui.date = c.date;
        ui.finFrom = c.fromIn;
        ui.finTo = c.toIn;
        // Takes ui by reference because the free period's bounds are written back into finFrom and
        // finTo.
        const Scope scope = currentScope(ui, c.today);
        SCOPED_TRACE(std::string(c.date) + " " + c.fromIn + ".." + c.toIn);
        EXPECT_EQ(scope.range, c.range);
        EXPECT_EQ(scope.from, c.from);
        EXPECT_EQ(scope.to, c.to);
        // The free period's label is a lowercase weekday and dd.mm for each end, joined by an em
        // dash.
        EXPECT_EQ(scope.label, c.label);
        // The free period is written back; the month leaves UiState alone.
        EXPECT_EQ(ui.finFrom, c.range ? c.from : c.fromIn);
        EXPECT_EQ(ui.finTo, c.range ? c.to : c.toIn);
    }
    // Nested inside the English scope, so the label switches language without leaving this test.
    ScopedLang russian(Lang::Ru);
    UiState ui;
    ui.date = "2026-03-15";
    // A fresh UiState's period yields the month here, shown with the Russian month name.
    EXPECT_EQ(currentScope(ui, "2026-03-15").label, "Март 2026");
}

TEST(FinanceMoneyTexts, WithoutTheRoubleSignAndNoNumberBeyond64Bits) {
    // Minor units become groups of three split by spaces, a comma before the kopecks, and a plus
    // or U+2212 sign. Whole roubles drop the fraction (−80000 gives −800), but 5 gives +0,05.
    // LLONG_MIN is printed whole without overflowing.
    const std::pair<long long, const char*> noRub[] = {
        {123450, "+1 234,50"}, {-80000, "\u2212800"}, {0, "+0"}, {5, "+0,05"},
        {LLONG_MIN, "\u221292 233 720 368 547 758,08"},
    };
    for (const auto& [minor, text] : noRub) EXPECT_EQ(moneyNoRub(minor), text) << minor;

    EXPECT_EQ(negated(250), -250);
    // LLONG_MIN has no positive counterpart in 64 bits, so negation gives no number.
    EXPECT_EQ(negated(LLONG_MIN), std::nullopt);
    EXPECT_EQ(negated(std::nullopt), std::nullopt);
    // balance is the first argument minus the second: 100 − 350 = −250. Results past either 64-bit
    // end, or any missing input, give nullopt.
    EXPECT_EQ(balance(100, 350), -250);
    EXPECT_EQ(balance(LLONG_MAX, -1), std::nullopt);
    EXPECT_EQ(balance(-2, LLONG_MAX), std::nullopt);
    EXPECT_EQ(balance(std::nullopt, 0), std::nullopt);
    EXPECT_EQ(balance(0, std::nullopt), std::nullopt);
    EXPECT_EQ(signedMoney(0), "+0 \u20BD");
    EXPECT_EQ(signedMoney(-320000), "\u22123 200 \u20BD");
    // Without a number, signedMoney gives the shared kNoNumber text rather than a sign and rouble
    // sign.
    EXPECT_EQ(signedMoney(std::nullopt), kNoNumber);
}

TEST(FinanceChart, DaySumsLandOnTheirDaysAndShareOneScale) {
    const std::vector<FinanceSummary::Day> days = {
        {"2026-02-28", 999999, 0},          // before the period
        {"2026-03-01", 500, 200},
        {"2026-03-10", 0, 1200},
        {"2026-03-31", 40, std::nullopt},  // beyond 64 bits: not on the scale
        {"2026-04-01", 0, 999999},          // after it
    };
    // Days outside the period are dropped. The index counts from its start (the tenth becomes 9,
    // the 31st becomes 30), and max is taken over both sums: 500, 200 and 1200 give 1200.
    const ChartSeries march = chartSeries("2026-03-01", "2026-03-31", days);
    EXPECT_EQ(march.dayCount, 31);
    ASSERT_EQ(march.days.size(), 3u);
    EXPECT_EQ(march.days[0].index, 0);
    EXPECT_EQ(march.days[1].index, 9);
    EXPECT_EQ(march.days[1].expense, 1200);
    EXPECT_EQ(march.days[2].index, 30);
    EXPECT_EQ(march.max, 1200);

    const ChartSeries empty = chartSeries("2026-03-04", "2026-03-04", {});
    EXPECT_EQ(empty.dayCount, 1);
    EXPECT_TRUE(empty.days.empty());
    // An empty series still has a scale of 1 and one day, so bar heights always have a non-zero
    // divisor.
    EXPECT_EQ(empty.max, 1);
    EXPECT_EQ(chartSeries("2026-03-04", "2026-03-01", {}).dayCount, 1);  // never below one day

    // Bar heights against the shared max: income up to 108 pixels, expense up to 56.
    EXPECT_FLOAT_EQ(barHeight(1200, 1200, 108), 108);
    EXPECT_FLOAT_EQ(barHeight(1200, 1200, 56), 56);
    // Height is value / max × full: 300 / 1200 × 108 = 27. A missing value fills the whole height,
    // and a value above max is held at the full height.
    EXPECT_FLOAT_EQ(barHeight(300, 1200, 108), 27);
    EXPECT_FLOAT_EQ(barHeight(0, 1200, 108), 0);
    EXPECT_FLOAT_EQ(barHeight(std::nullopt, 1200, 56), 56);
    EXPECT_FLOAT_EQ(barHeight(LLONG_MAX, 1, 56), 56);
}

TEST(FinanceChart, BarWidthLabelStepAndHoveredDay) {
    // These rows show a width of 0.36 of the slot kept within 1.5 and 10: 252 is held at 10, and
    // 0.72 rises to 1.5.
    const std::pair<float, float> widths[] = {{700, 10}, {700.f / 31, 0.36f * 700 / 31}, {2, 1.5f}, {0.1f, 1.5f}};
    for (const auto& [slot, width] : widths) EXPECT_FLOAT_EQ(barWidth(slot), width) << slot;

    struct Step {
        int days;
        float plot;
        int step;
    };
    // Longer periods get wider label steps: 31 days on 700 pixels label every second day, and 365
    // label every twentieth. A plot under one pixel or a negative one gives a step equal to the
    // day count, which leaves one label.
    const Step steps[] = {
        {90, 700, 5}, {31, 700, 2}, {7, 700, 1}, {1, 700, 1}, {365, 700, 20},
        {3, 0.5f, 3},   // less than a pixel: one label
        {5, -40, 5},
    };
    for (const Step& s : steps) EXPECT_EQ(labelStep(s.days, s.plot), s.step) << s.days << " days on " << s.plot;

    struct Hover {
        float x;
        int days;
        float plot;
        int day;
    };
    // The day is x divided by the day's share of the plot: 350 / (700 / 31) = 15.5 gives day 15.
    // An x at or past the plot's end, a negative x, or a plot under a pixel gives −1.
    const Hover hovers[] = {
        {0, 31, 700, 0}, {699.9f, 31, 700, 30}, {350, 31, 700, 15}, {700, 31, 700, -1}, {-0.5f, 31, 700, -1},
        {10, 1, 700, 0}, {0, 10, 0.5f, -1},
    };
    for (const Hover& h : hovers) EXPECT_EQ(dayAt(h.x, h.days, h.plot), h.day) << h.x << " of " << h.plot;
}

TEST(FinanceCategories, PaletteSequenceAndBars) {
    const std::uint32_t expense[] = {0xD97E7E, 0xE0A458, 0x5E93D9, 0xA478D9, 0x8A919E, 0xD97E7E};
    // The expense palette has five colours and the sixth index repeats the first.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(catPalette(i, FinanceKind::expense), expense[i]) << i;
    const std::uint32_t income[] = {0x69C46F, 0x6CC070, 0x5ED9A4, 0x4FB8B8, 0x69C46F};
    // The income palette has four colours, so index 4 is back at the start.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(catPalette(i, FinanceKind::income), income[i]) << i;

    const std::vector<FinanceSummary::Label> list = {{"a", 400}, {"b", 100}, {"c", 0}};
    EXPECT_EQ(listMax(list), 400);
    // listMax is at least 1, even for an empty or all-zero list. A single missing value makes it
    // nullopt.
    EXPECT_EQ(listMax({}), 1);
    EXPECT_EQ(listMax({{"a", 0}}), 1);
    EXPECT_EQ(listMax({{"a", 5}, {"b", std::nullopt}}), std::nullopt);
    EXPECT_FLOAT_EQ(categoryBarLength(400, 400, 360), 360);
    // Length is value / max × full: 100 / 400 × 360 = 90. With no max, only a missing value gets
    // the full length; any known value gets 0.
    EXPECT_FLOAT_EQ(categoryBarLength(100, 400, 360), 90);
    EXPECT_FLOAT_EQ(categoryBarLength(0, 400, 360), 0);
    EXPECT_FLOAT_EQ(categoryBarLength(std::nullopt, std::nullopt, 360), 360);
    EXPECT_FLOAT_EQ(categoryBarLength(5, std::nullopt, 360), 0);
}

class FinanceCategoryColours : public TempDbTest {
protected:
    // The cache is the process's: leave it empty for the next test.
    ~FinanceCategoryColours() override {
        // Rows are deleted and the cache reloaded, because the process-wide cache would otherwise
        // carry this test's categories into later tests.
        db().exec("DELETE FROM finance_category");
        fincatcache::reload(repository);
    }
    FinCategoryRepository repository{db()};
};

TEST_F(FinanceCategoryColours, AStoredColourByExactNameElseTheRunningPalette) {
    const std::string food = repository.create("Food", 0x123456);
    repository.create("Rent", 0xAB000001);  // bits above 24 are not a colour
    fincatcache::reload(repository);
    // Three expense rows, then two income rows: the index runs on across both lists.
    struct Row {
        const char* label;
        int index;
        FinanceKind kind;
        std::uint32_t colour;
    };
    // Names match exactly, so lowercase "food" falls to the palette. Indexes keep running into the
    // income rows: 3 is the income palette's fourth colour, and 5 wraps round to its second.
    const Row rows[] = {
        {"Food", 0, FinanceKind::expense, 0x123456},  {"food", 1, FinanceKind::expense, 0xE0A458},
        {"Cafe", 2, FinanceKind::expense, 0x5E93D9},  {"Salary", 3, FinanceKind::income, 0x4FB8B8},
        {"Rent", 4, FinanceKind::income, 0x000001},   {"Gift", 5, FinanceKind::income, 0x6CC070},
    };
    for (const Row& r : rows) EXPECT_EQ(categoryRowColour(r.label, r.index, r.kind), r.colour) << r.label;

    // After the rename, the old name matches no stored category and gets the palette colour for
    // index 0.
    repository.rename(food, "Groceries");  // operations keep the old label, which falls back
    fincatcache::reload(repository);
    EXPECT_EQ(categoryRowColour("Food", 0, FinanceKind::expense), 0xD97E7E);
    EXPECT_EQ(categoryRowColour("Groceries", 0, FinanceKind::expense), 0x123456);
}

TEST(FinanceMembers, EachMemberInOrderWithItsExpenseOrADash) {
    const std::vector<FinanceSummary::Member> expenses = {{2, 150050}, {5, std::nullopt}, {9, 1}};
    // Rows follow the given id order. Id 9 has a sum but is not a member, so it gets no row.
    const std::vector<widgets::MemberRow> rows = memberRows({1, 2, 5}, expenses);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].personId, 1);
    // A member with no expense gets 0, a dash and the faint colour. An expense is shown negative
    // with the rouble sign, in red.
    EXPECT_EQ(rows[0].value, 0);
    EXPECT_EQ(rows[0].valueText, "\u2014");
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(rows[0].valueColour),
              ImGui::ColorConvertFloat4ToU32(theme::rgb(palette::kTextFaint)));
    EXPECT_EQ(rows[1].value, 150050);
    EXPECT_EQ(rows[1].valueText, "\u22121 500,50 \u20BD");
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(rows[1].valueColour),
              ImGui::ColorConvertFloat4ToU32(theme::rgb(palette::kRed)));
    EXPECT_EQ(rows[2].value, LLONG_MAX);  // beyond 64 bits: ranked first, shown as no number
    EXPECT_EQ(rows[2].valueText, kNoNumber);
}

TEST(FinanceOperations, NewestDateFirstThenTheHigherId) {
    const auto op = [](long long id, const char* date) {
        FinanceTransaction t;
        t.id = id;
        t.date = date;
        return t;
    };
    std::vector<FinanceTransaction> operations = {op(1, "2026-03-09"), op(7, "2026-03-10"), op(3, "2026-03-10"),
                                                  op(9, "2026-03-09"), op(2, "2025-12-31")};
    // Dates descend, and within a day the higher id comes first: 7 then 3, then 9 then 1.
    sortNewestFirst(operations);
    std::vector<long long> ids;
    for (const FinanceTransaction& t : operations) ids.push_back(t.id);
    EXPECT_EQ(ids, (std::vector<long long>{7, 3, 9, 1, 2}));
}

TEST(FinanceOperations, RowsInViewOfAScrolledRegion) {
    struct Case {
        float scroll;
        float view;
        int count;
        int first;
        int last;
    };
    const Case cases[] = {
        {0, 100, 50, 0, 3},   {0, 102, 50, 0, 3},  {33, 100, 50, 0, 4}, {34, 100, 50, 1, 4},
        {1600, 100, 50, 47, 50}, {0, 500, 4, 0, 4}, {0, 100, 0, 0, 0},   {-5, 100, 50, 0, 3},
    };
    for (const Case& c : cases) {
        // With rows of 34 pixels, the first row is floor(scroll / 34) and last is the exclusive
        // ceil((scroll + view) / 34), capped at count. For example, 1600 + 100 gives 47 to 50. A
        // negative scroll gives the same rows as zero.
        const RowWindow rows = visibleRows(c.scroll, c.view, 34, c.count);
        EXPECT_EQ(rows.first, c.first) << c.scroll << "+" << c.view;
        EXPECT_EQ(rows.last, c.last) << c.scroll << "+" << c.view;
    }
}

TEST(FinanceAddCheck, TheAmountFirstThenTheCategory) {
    struct Case {
        const char* amount;
        const char* label;
        std::optional<Str> error;
        long long minor;
    };
    const std::optional<Str> kAmount = txt::EnterAmountAboveZero, kCategory = txt::EnterCategory, kNone;
    // The amount takes a space as group separator and a comma as decimal mark. The largest sum is
    // 10^13 roubles; one kopeck more fails.
    const Case cases[] = {
        {"1 500,50", "Food", kNone, 150050},
        {"0,01", "Food", kNone, 1},
        {"10000000000000", "Food", kNone, 1'000'000'000'000'000},  // 10^15 kopecks, the largest
        {"10000000000000.01", "Food", kAmount, 0},
        {"1e300", "Food", kAmount, 0},
        {"inf", "Food", kAmount, 0},
        {"nan", "Food", kAmount, 0},
        {"-5", "Food", kAmount, 0},
        {"0", "Food", kAmount, 0},
        {"0,001", "Food", kAmount, 0},  // rounds to no kopeck
        {"abc", "Food", kAmount, 0},
        {"", "Food", kAmount, 0},
        {"0", "", kAmount, 0},  // both wrong: the amount's message
        {"12", "", kCategory, 0},
    };
    for (const Case& c : cases) {
        const Checked<long long> check = checkOperation(c.amount, c.label);
        EXPECT_EQ(check.error(), c.error) << "'" << c.amount << "' '" << c.label << "'";
        // value() is read only when the case expects no error.
        if (!c.error) {
            EXPECT_EQ(check.value(), c.minor) << c.amount;
        }
    }
}

}  // namespace
