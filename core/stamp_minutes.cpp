/*
 * Turns stamps and clock readings into a single count of minutes since 1970-01-01 through
 * daysFromCivil, and subtracts two such counts to get a task's length. absMin reads "YYYY-MM-DD
 * HH:MM" at fixed offsets through fieldAt. doneMinutes falls back to the plan, and runningMinutes
 * to 0, when the start reads as negative or the order is wrong, and both cap the difference at
 * INT_MAX.
 */
#include "core/stamp_minutes.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace date {
namespace {

constexpr std::size_t kStampLength = 16;
constexpr long long kMinutesPerDay = 24 * 60;

// The leading digits of the field (0 when it starts with anything else).
int fieldAt(const std::string& text, std::size_t from, std::size_t length) {
    int value = 0;
    // Stops at the first non-digit, so a month field "3-" reads as 3. absMin first requires at
    // least 16 characters, so every offset up to 15 stays inside the text.
    for (std::size_t i = from; i < from + length && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

long long minutesOf(int year, int month, int day, int hour, int minute) {
    return daysFromCivil(year, month, day) * kMinutesPerDay + hour * 60LL + minute;
}

}  // namespace

long long absMin(const std::string& stamp) {
    if (stamp.size() < kStampLength) return -1;
    return minutesOf(fieldAt(stamp, 0, 4), fieldAt(stamp, 5, 2), fieldAt(stamp, 8, 2), fieldAt(stamp, 11, 2),
                     fieldAt(stamp, 14, 2));
}

long long absMin(const LocalTime& time) { return minutesOf(time.year, time.month, time.day, time.hour, time.minute); }

int doneMinutes(const std::string& startedAt, const std::string& completedAt, int plannedMinutes) {
    const long long start = absMin(startedAt);
    const long long end = absMin(completedAt);
    // Example: a start of "2024-03-05 09:00" and a completion of "2024-03-05 08:30" give start >=
    // end, so the plan is returned instead of -30.
    if (start < 0 || start >= end) return plannedMinutes;
    return static_cast<int>(std::min<long long>(end - start, INT_MAX));
}

int runningMinutes(const std::string& startedAt, long long nowAbsMin) {
    const long long start = absMin(startedAt);
    if (start < 0 || nowAbsMin < start) return 0;
    return static_cast<int>(std::min<long long>(nowAbsMin - start, INT_MAX));
}

}  // namespace date
