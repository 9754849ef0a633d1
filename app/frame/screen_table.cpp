#include "app/frame/screen_table.h"

#include <array>

#include "app/app.h"
#include "app/finance/finance_screen.h"
#include "app/people/people_screen.h"
#include "app/planner/planner_screens.h"
#include "app/settings/settings_screen.h"
#include "app/templates/templates_screen.h"
#include "app/time/time_screen.h"

namespace {

// In the order of the screen codes.
const std::array<ScreenEntry, 8> kScreens = {{
    {ui::drawDayScreen, false, nullptr, nullptr},
    {ui::drawWeekScreen, false, nullptr, nullptr},
    {ui::drawMonthScreen, false, nullptr, nullptr},
    {ui::drawTemplatesScreen, true, nullptr, nullptr},
    {ui::drawFinanceScreen, false, &App::financeGroupScope, "##scopeF"},
    {ui::drawTimeScreen, false, &App::timeGroupScope, "##scopeT"},
    {ui::drawPeopleScreen, true, nullptr, nullptr},
    {ui::drawSettingsScreen, true, nullptr, nullptr},
}};

static_assert(kScreenDay == 0 && kScreenWeek == 1 && kScreenMonth == 2 && kScreenTemplates == 3 &&
              kScreenFinance == 4 && kScreenTime == 5 && kScreenPeople == 6 && kScreenSettings == 7);

}  // namespace

const ScreenEntry* screenEntry(std::int32_t code) {
    if (code < 0 || code >= std::int32_t(kScreens.size())) return nullptr;
    return &kScreens[std::size_t(code)];
}
