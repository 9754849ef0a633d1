#pragma once
// The screen state the application object keeps in memory only, and the screens' codes.

#include <cstdint>
#include <string>

enum ScreenCode : std::int32_t {
    kScreenDay = 0,
    kScreenWeek = 1,
    kScreenMonth = 2,
    kScreenTemplates = 3,
    kScreenFinance = 4,
    kScreenTime = 5,
    kScreenPeople = 6,
    kScreenSettings = 7,
};

struct UiState {
    std::int32_t screen = kScreenDay;
    std::string date;                // the selected day, YYYY-MM-DD
    std::int32_t timePeriod = 0;     // time screen: 0 week, 1 month, 2 free period
    std::string timeFrom, timeTo;    // its free period
    std::int32_t finPeriod = 0;      // finance screen: 0 month, 1 free period
    std::string finFrom, finTo;      // its free period
};

// The screen that the value of PLUMTIDE_SCREEN opens: "week", "month", "templates", "finance",
// "time", "people" or "settings", matched exactly; anything else, or no value, the day screen.
std::int32_t screenFromWord(const char* word);
