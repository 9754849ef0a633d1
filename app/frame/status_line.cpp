/*
 * Builds the status bar's state line from its pieces and counts a timer's elapsed minutes from its
 * start date and time, even across days.
 */
#include "app/frame/status_line.h"

#include <algorithm>

#include "app/data_folder.h"
#include "core/strings.h"

namespace {

constexpr const char* kSeparator = " · ";
constexpr long long kMinutesPerDay = 1440;

long long minutesOfDay(const std::string& time) {
    int hours = 0, minutes = 0;
    // A time that fails parseHHMM counts as 0, that is, midnight.
    return su::parseHHMM(time, hours, minutes) ? hours * 60LL + minutes : 0;
}

}  // namespace

std::string statusLeftText(const std::string& dbPath, bool botConnected, bool remindersOn, bool botWaitingForStore) {
    const Str bot = botWaitingForStore ? txt::BotWaitingForDatabase : botConnected ? txt::BotConnected : txt::BotOff;
    return std::string(tr(txt::Ready)) + tr(txt::DatabasePiece) + databaseLabel(dbPath) + kSeparator + tr(bot) + kSeparator +
           tr(remindersOn ? txt::RemindersOn : txt::RemindersOff);
}

long long timerElapsedMinutes(const std::string& entryDate, const std::string& startTime, const date::LocalTime& now) {
    const long long nowOfDay = now.hour * 60LL + now.minute;
    const long long startOfDay = minutesOfDay(startTime);
    if (!date::valid(entryDate)) {
        const long long elapsed = nowOfDay - startOfDay;
        // Without a date, a negative result means the start was yesterday: start 23:30 and now
        // 00:15 give 15 - 1410 = -1395, plus 1440 = 45.
        return elapsed < 0 ? elapsed + kMinutesPerDay : elapsed;
    }
    // The whole days between the entry's date and today come from daysFromCivil. An entry started
    // yesterday at 22:00, checked at 01:00, gives 1440 + 60 - 1320 = 180.
    const long long days = date::daysFromCivil(now.year, now.month, now.day) -
                           date::daysFromCivil(date::yearOf(entryDate), date::monthOf(entryDate), date::dayOf(entryDate));
    // A start later than now counts as 0.
    return std::max(0LL, days * kMinutesPerDay + nowOfDay - startOfDay);
}
