/*
 * Maps a screen word to its ScreenCode by exact comparison with a fixed table. Null or unknown
 * words fall back to the day screen.
 */
#include "app/ui_state.h"

#include <string_view>

std::int32_t screenFromWord(const char* word) {
    struct Entry {
        std::string_view word;
        std::int32_t screen;
    };
    static constexpr Entry kWords[] = {
        {"week", kScreenWeek},         {"month", kScreenMonth}, {"templates", kScreenTemplates},
        {"finance", kScreenFinance},   {"time", kScreenTime},   {"people", kScreenPeople},
        {"settings", kScreenSettings},
    };
    // Null is checked first, since building a string_view from a null pointer is undefined.
    if (!word) return kScreenDay;
    for (const Entry& entry : kWords) {
        if (entry.word == word) return entry.screen;
    }
    return kScreenDay;
}
