/*
 * The finance screen's pure computations, drawn by the card files and the screen. They cover the
 * frame's period, the money texts, the chart's series and geometry, the category colours and bar
 * lengths, the member rows, the operation order and the visible part of a scrolled table. A sum
 * beyond 64 bits travels as an empty CheckedSum through negated and balance. It is shown as
 * kNoNumber in text and as a full-length bar. Only currentScope writes state, and only in the free
 * period; categoryRowColour also reads the money-category cache.
 */
#include "app/finance/finance_model.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <fmt/format.h>

#include "app/ui_state.h"
#include "core/date.h"
#include "core/text_format.h"
#include "store/fin_category_cache.h"
#include "ui/palette.h"
#include "ui/theme.h"

namespace ui::finance {
namespace {

constexpr std::int32_t kFreePeriod = 1;
// U+20BD takes three bytes in UTF-8, which is the count erased after it is found.
constexpr const char* kRoubleSign = "\u20BD";
constexpr std::size_t kRoubleSignBytes = 3;

constexpr float kBarShare = 0.36f;
constexpr float kMinBarWidth = 1.5f;
constexpr float kMaxBarWidth = 10;
constexpr float kPixelsPerLabel = 38;

constexpr std::uint32_t kExpensePalette[] = {palette::kRed, palette::kAmber, palette::kSeriesBlue,
                                             palette::kSeriesViolet, palette::kSeriesGrey};
constexpr std::uint32_t kIncomePalette[] = {palette::kIncome, palette::kGreen, palette::kSeriesMint,
                                            palette::kSeriesTeal};
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

}  // namespace

Scope currentScope(UiState& ui, const std::string& today) {
    Scope scope;
    // Only the exact value kFreePeriod selects the free period; every other value means the month.
    scope.range = ui.finPeriod == kFreePeriod;
    if (!scope.range) {
        const int year = date::yearOf(ui.date);
        const int month = date::monthOf(ui.date);
        scope.from = date::formatDate(year, month, 1);
        scope.to = date::formatDate(year, month, date::daysInMonth(year, month));
        scope.label = fmt::format("{} {}", widgets::monthName(month), year);
        return scope;
    }
    // The first time the free period is shown, it is seeded with the current week up to today. The
    // dates are written into ui so later frames and the picker keep them.
    if (ui.finFrom.empty()) {
        ui.finFrom = date::firstDayOfWeek(today);
        ui.finTo = today;
    }
    // Compared as strings, which orders correctly for zero-padded YYYY-MM-DD dates. An end before
    // the start collapses the period to one day.
    if (ui.finTo < ui.finFrom) ui.finTo = ui.finFrom;
    scope.from = ui.finFrom;
    scope.to = ui.finTo;
    scope.label = widgets::compactDate(scope.from) + " \u2014 " + widgets::compactDate(scope.to);
    return scope;
}

std::string moneyNoRub(long long minor) {
    std::string text = widgets::formatMoney(minor, true);
    const std::size_t sign = text.find(kRoubleSign);
    if (sign == std::string::npos) return text;
    // Only the first sign is removed, then any trailing spaces: "+1 234,50 ₽" becomes "+1 234,50".
    // Text without the sign comes back unchanged.
    text.erase(sign, kRoubleSignBytes);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

CheckedSum negated(CheckedSum value) {
    // LLONG_MIN has no positive counterpart in two's complement, so negating it would overflow; it
    // becomes empty instead.
    if (!value || *value == LLONG_MIN) return std::nullopt;
    return -*value;
}

CheckedSum balance(CheckedSum income, CheckedSum expense) {
    long long difference = 0;
    // The builtin returns true when the difference does not fit in long long, and the result is
    // then empty.
    if (!income || !expense || __builtin_sub_overflow(*income, *expense, &difference)) return std::nullopt;
    return difference;
}

std::string signedMoney(CheckedSum value) { return value ? widgets::formatMoney(*value, true) : kNoNumber; }

ChartSeries chartSeries(const std::string& from, const std::string& to, const std::vector<FinanceSummary::Day>& days) {
    ChartSeries series;
    // The period is inclusive, so 2026-03-01 to 2026-03-31 gives 31. An end before the start still
    // gives one day.
    series.dayCount = std::max(1, date::diffDays(from, to) + 1);
    for (const FinanceSummary::Day& day : days) {
        const int index = date::diffDays(from, day.date);
        // Days outside the period are skipped. They neither get a bar nor raise max.
        if (index < 0 || index >= series.dayCount) continue;
        series.days.push_back({index, day.income, day.expense});
        for (const CheckedSum& sum : {day.income, day.expense}) {
            // Empty sums do not raise max; barHeight draws them at full height on their own.
            if (sum) series.max = std::max(series.max, *sum);
        }
    }
    return series;
}

float barWidth(float slotWidth) { return std::clamp(kBarShare * slotWidth, kMinBarWidth, kMaxBarWidth); }

int labelStep(int dayCount, float plotWidth) {
    if (plotWidth < 1) return std::max(1, dayCount);
    // About one label per 38 px, clamped to 1 .. dayCount. With 10 days over 1000 px, trunc(0.38)
    // + 1 = 1, so every day is labelled.
    const double step = std::trunc(double(dayCount) * kPixelsPerLabel / plotWidth) + 1;
    return int(std::clamp(step, 1.0, double(std::max(1, dayCount))));
}

float barHeight(CheckedSum value, long long max, float fullHeight) {
    if (!value) return fullHeight;  // beyond 64 bits: beyond every other day
    if (*value <= 0) return 0;
    // The ratio is capped at 1, and max is held to at least 1 against division by zero. A value of
    // 500 with max 2000 and a full height of 108 gives 27 px.
    return float(std::min(1.0, double(*value) / double(std::max(1LL, max))) * fullHeight);
}

int dayAt(float x, int dayCount, float plotWidth) {
    if (plotWidth < 1 || dayCount < 1 || x < 0 || x >= plotWidth) return -1;
    // x = 250 over a 500 px plot of 31 days gives 15.5, so day 15. The min holds float rounding at
    // the right edge to the last day.
    return std::min(dayCount - 1, int(double(x) * dayCount / plotWidth));
}

std::uint32_t catPalette(int index, FinanceKind kind) {
    // A negative index counts as 0. Indices beyond a palette's size wrap around, so expense
    // colours repeat every 5 rows and income colours every 4.
    const unsigned position = unsigned(std::max(index, 0));
    if (kind == FinanceKind::expense) return kExpensePalette[position % std::size(kExpensePalette)];
    return kIncomePalette[position % std::size(kIncomePalette)];
}

std::uint32_t categoryRowColour(const std::string& label, int index, FinanceKind kind) {
    // The stored colour is masked to its low 24 bits, dropping the top byte, before use as an RGB
    // value.
    if (const auto stored = fincatcache::findByName(label)) return stored->color & kRgbMask;
    return catPalette(index, kind);
}

CheckedSum listMax(const std::vector<FinanceSummary::Label>& rows) {
    // Starting at 1 makes an empty list, or one of only zero and negative sums, give 1. A single
    // empty sum makes the whole maximum empty.
    long long max = 1;
    for (const FinanceSummary::Label& row : rows) {
        if (!row.sum) return std::nullopt;
        max = std::max(max, *row.sum);
    }
    return max;
}

float categoryBarLength(CheckedSum sum, CheckedSum max, float fullLength) {
    if (!sum) return fullLength;  // beyond 64 bits: the largest of its list
    if (!max || *sum <= 0) return 0;
    return float(std::min(1.0, double(*sum) / double(std::max(1LL, *max))) * fullLength);
}

std::vector<widgets::MemberRow> memberRows(const std::vector<long long>& memberIds,
                                           const std::vector<FinanceSummary::Member>& expenses) {
    std::vector<widgets::MemberRow> rows;
    for (long long id : memberIds) {
        // A member missing from expenses keeps 0. If an id appears twice, the later entry wins.
        CheckedSum sum = 0;
        for (const FinanceSummary::Member& member : expenses) {
            if (member.personId == id) sum = member.expense;
        }
        widgets::MemberRow row;
        row.personId = id;
        // An empty sum does not compare equal to 0, so a member beyond 64 bits takes the red
        // branch, with value LLONG_MAX and text kNoNumber.
        if (sum == 0) {
            row.valueText = kNoNumber;
            row.valueColour = theme::rgb(palette::kTextFaint);
        } else {
            row.value = sum ? *sum : LLONG_MAX;
            row.valueText = signedMoney(negated(sum));
            row.valueColour = theme::rgb(palette::kRed);
        }
        rows.push_back(row);
    }
    return rows;
}

bool newerOperation(const FinanceTransaction& a, const FinanceTransaction& b) {
    // Dates compare as strings, so later YYYY-MM-DD dates sort first, and on the same date the
    // higher id comes first.
    if (a.date != b.date) return a.date > b.date;
    return a.id > b.id;
}

void sortNewestFirst(std::vector<FinanceTransaction>& operations) {
    std::sort(operations.begin(), operations.end(), newerOperation);
}

RowWindow visibleRows(float scrollY, float viewHeight, float rowHeight, int count) {
    if (rowHeight <= 0 || count <= 0) return {};
    // scrollY 130, a view of 300, rows of 40 and 20 rows: first = floor(3.25) = 3 and last =
    // ceil(10.75) = 11, so rows 3 to 10. Both ends are clamped to count, and last is never below
    // first.
    const int first = std::clamp(int(std::floor(scrollY / rowHeight)), 0, count);
    const int last = std::clamp(int(std::ceil((scrollY + viewHeight) / rowHeight)), first, count);
    return {first, last};
}

}  // namespace ui::finance
