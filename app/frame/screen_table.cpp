/*
 * Builds the table of screens by code and clears group scopes across it. Each screen member lives
 * for the whole run.
 */
#include "app/frame/screen_table.h"

#include "app/ui_state.h"
#include "platform/gui_window.h"

// byCode_ lists the screens in this order, so the assert ties each code to its slot; for example,
// code 4 gives finance.
static_assert(kScreenDay == 0 && kScreenWeek == 1 && kScreenMonth == 2 && kScreenTemplates == 3 &&
              kScreenFinance == 4 && kScreenTime == 5 && kScreenPeople == 6 && kScreenSettings == 7);

ScreenTable::ScreenTable()
    : byCode_{&planner.day(), &planner.week(), &planner.month(), &templates, &finance, &time, &people, &settings} {
    planner.state.monthDays.wakeWindow = platform::wakeWindow;
    planner.state.day.wakeWindow = platform::wakeWindow;
    planner.state.week.wakeWindow = platform::wakeWindow;
    finance.state.ledger.wakeWindow = platform::wakeWindow;
    time.state.period.wakeWindow = platform::wakeWindow;
}

Screen* ScreenTable::screen(std::int32_t code) {
    // Any code outside 0 to 7, such as -1, gives null.
    if (code < 0 || code >= std::int32_t(byCode_.size())) return nullptr;
    return byCode_[std::size_t(code)];
}

void ScreenTable::resetGroupScopes() {
    for (Screen* each : byCode_) {
        // Screens without a group scope return null and are skipped.
        if (long long* scope = each->groupScope()) *scope = -1;
    }
}

void ScreenTable::forgetGroupScope(long long groupId) {
    for (Screen* each : byCode_) {
        long long* scope = each->groupScope();
        if (scope && *scope == groupId) *scope = -1;
    }
}
