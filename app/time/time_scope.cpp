/*
 * Builds the screen's Scope afresh each frame from UiState. The week and the month are taken from
 * the selected day; the free period comes from stored dates, which are seeded on first use and
 * corrected in place.
 */
#include "app/time/time_scope.h"

#include "app/ui_state.h"
#include "core/date.h"
#include "core/strings.h"
#include "core/text_format.h"

namespace timescreen {
namespace {

constexpr int kWeekPeriod = 0;
constexpr int kFreePeriod = 2;

}  // namespace

Scope currentScope(UiState& state, const std::string& today) {
    Scope scope;
    if (state.timePeriod == kFreePeriod) {
        if (state.timeFrom.empty()) {
            state.timeFrom = date::firstDayOfWeek(today);
            state.timeTo = today;
        }
        // YYYY-MM-DD strings compare in date order, so an end before the start collapses to a
        // one-day period.
        if (state.timeTo < state.timeFrom) state.timeTo = state.timeFrom;
        scope.from = state.timeFrom;
        scope.to = state.timeTo;
        scope.label = widgets::compactDate(scope.from) + " — " + widgets::compactDate(scope.to);
    } else if (state.timePeriod == kWeekPeriod) {
        scope.from = date::firstDayOfWeek(state.date);
        scope.to = date::addDays(scope.from, 6);
        scope.label = tr(txt::WeekLower);
    } else {
        const int year = date::yearOf(state.date);
        const int month = date::monthOf(state.date);
        scope.from = date::formatDate(year, month, 1);
        scope.to = date::formatDate(year, month, date::daysInMonth(year, month));
        scope.label = tr(txt::MonthLower);
    }
    // The count is inclusive: a Monday-to-Sunday week gives 6 + 1 = 7.
    scope.days = date::diffDays(scope.from, scope.to) + 1;
    return scope;
}

}  // namespace timescreen
