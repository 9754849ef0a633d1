#pragma once
// The screens of the content window in one table, by their code (UiState::screen): one object
// per screen, each with what it keeps between frames, for the whole run.

#include <array>
#include <cstdint>

#include "app/finance/finance_screen.h"
#include "app/people/people_screen.h"
#include "app/planner/planner_screens.h"
#include "app/screen.h"
#include "app/settings/settings_screen.h"
#include "app/templates/templates_screen.h"
#include "app/time/time_screen.h"

class ScreenTable {
public:
    // The screens' background reads wake the window when their figures are in.
    ScreenTable();
    ScreenTable(const ScreenTable&) = delete;
    ScreenTable& operator=(const ScreenTable&) = delete;

    // The screen of code; null for a code that names none.
    Screen* screen(std::int32_t code);
    // Every screen's group scope back to the active profile.
    void resetGroupScopes();
    // The same for the screens whose scope is groupId (a group that is gone).
    void forgetGroupScope(long long groupId);

    ui::Planner planner;  // the day, week and month screens and what they share
    ui::TemplatesScreen templates;
    ui::FinanceScreen finance;
    ui::TimeScreen time;
    ui::PeopleScreen people;
    ui::SettingsScreen settings;

private:
    std::array<Screen*, 8> byCode_;  // in the order of the screen codes
};
