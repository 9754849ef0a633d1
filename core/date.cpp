/*
 * Date arithmetic turns each date into a day number counted from 1970-01-01, shifts it as an
 * integer and prints it back, so addDays, diffDays and weekday share one conversion pair. Every
 * clock reading goes through now(), which takes the test clock from a mutex-guarded slot or else
 * the OS local time; each of today, nowHHMM, nowDateTime and nowMinutesOfDay reads it once, so its
 * fields agree.
 */
#include "core/date.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>

namespace date {

namespace {

// The clock seam: one slot, read by four threads. A reader copies the pointer under the
// mutex and calls the clock outside it, so a slow or replaced clock never blocks others.
std::mutex clockMutex;
// Empty means the real clock; a shared pointer keeps a reader's copy alive even if the slot is
// replaced while that reader calls it.
std::shared_ptr<const std::function<LocalTime()>> testClock;

LocalTime realLocalTime() {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::tm local{};
    localtime_r(&seconds, &local);  // re-entrant: the threads read the clock at once
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// A field read as atoi reads it (white space, one sign, digits); no digits give 0. The
// substring throws std::out_of_range when the text does not reach the field.
int readField(const std::string& text, size_t pos, size_t len) {
    const std::string field = text.substr(pos, len);
    size_t i = 0;
    while (i < field.size() && su::isSpace(field[i])) ++i;
    bool negative = false;
    // Only one sign is taken: "--5" stops at the second '-' and reads 0.
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    int value = 0;
    for (; i < field.size() && su::isDigit(field[i]); ++i) value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

// Reads text[pos] unchecked, so callers test the length first, as valid and validHHMM do.
bool digitsAt(const std::string& text, std::initializer_list<size_t> positions) {
    for (size_t pos : positions)
        if (!su::isDigit(text[pos])) return false;
    return true;
}

// Rounds toward minus infinity where C++ division truncates toward zero: floorDiv(-1, 400) is -1,
// not 0, which keeps the era right for years before 0.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The result takes the sign of b: floorMod(-3, 7) is 4, so weekday stays 0-6 before 1970.
long long floorMod(long long a, long long b) { return a - floorDiv(a, b) * b; }

long long dayNumberOf(const std::string& date) {
    const int d = dayOf(date);
    const int m = monthOf(date);
    return daysFromCivil(yearOf(date), m, d);
}

}  // namespace

LocalTime now() {
    std::shared_ptr<const std::function<LocalTime()>> clock;
    {
        std::lock_guard guard(clockMutex);
        clock = testClock;
    }
    return clock ? (*clock)() : realLocalTime();
}

void setClockForTesting(std::function<LocalTime()> clock) {
    // The function object is built before the lock is taken, and an empty one becomes nullptr, so
    // now() falls back to realLocalTime.
    auto replacement = clock ? std::make_shared<const std::function<LocalTime()>>(std::move(clock)) : nullptr;
    std::lock_guard guard(clockMutex);
    testClock = std::move(replacement);
}

std::string today() {
    const LocalTime t = now();
    return formatDate(t.year, t.month, t.day);
}

std::string nowHHMM() {
    const LocalTime t = now();
    return formatHHMM(t.hour, t.minute);
}

std::string nowDateTime() {
    const LocalTime t = now();
    return formatDate(t.year, t.month, t.day) + ' ' + formatHHMM(t.hour, t.minute);
}

int nowMinutesOfDay() {
    const LocalTime t = now();
    return t.hour * 60 + t.minute;
}

bool valid(const std::string& date) {
    // Length and dashes first, so the digit reads below never index past the text.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
    if (!digitsAt(date, {0, 1, 2, 3, 5, 6, 8, 9})) return false;
    const int month = monthOf(date);
    if (month < 1 || month > 12) return false;
    const int day = dayOf(date);
    return day >= 1 && day <= daysInMonth(yearOf(date), month);
}

bool validHHMM(const std::string& time) {
    if (time.size() != 5 || time[2] != ':' || !digitsAt(time, {0, 1, 3, 4})) return false;
    // The digits are checked, so each field is 0-99 and only the upper bounds need testing:
    // "24:00" fails.
    return readField(time, 0, 2) <= 23 && readField(time, 3, 2) <= 59;
}

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

long long daysFromCivil(int year, int month, int day) {
    // Years count from March, so the leap day ends the year: January 1970 belongs to year 1969.
    const long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    const long long era = floorDiv(y, 400);
    const long long yoe = y - era * 400;
    const long long m = month;
    // Day of the March-based year: for 1 January m is 1 and (153*10+2)/5 is 306; with era 4 and
    // yoe 369, 1970-01-01 comes out as 0.
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string fromDayNumber(long long dayNumber) {
    const long long z = dayNumber + 719468;
    const long long era = floorDiv(z, 146097);
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    // mp 0 is March; 10 and 11 are January and February, which belong to the next civil year,
    // hence the +1 below.
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

std::string addDays(const std::string& date, int n) { return fromDayNumber(dayNumberOf(date) + n); }

int diffDays(const std::string& a, const std::string& b) {
    const long long from = dayNumberOf(a);
    return static_cast<int>(dayNumberOf(b) - from);
}

// Day 0, 1970-01-01, was a Thursday, which is 3 when Monday is 0.
int weekday(const std::string& date) { return static_cast<int>(floorMod(dayNumberOf(date) + 3, 7)); }

std::string firstDayOfWeek(const std::string& date) { return addDays(date, -weekday(date)); }

std::string addMonths(const std::string& date, int n) {
    const int day = dayOf(date);
    // Months as one running count from 0: from 2024-01-31, n = -1 gives t = -1 and 2023-12-31,
    // while n = 1 gives February 2024 with the day lowered to 29.
    const long long t = static_cast<long long>(monthOf(date)) - 1 + n;
    const int year = static_cast<int>(yearOf(date) + floorDiv(t, 12));
    const int month = static_cast<int>(floorMod(t, 12)) + 1;
    return formatDate(year, month, std::min(day, daysInMonth(year, month)));
}

int yearOf(const std::string& date) { return readField(date, 0, 4); }
int monthOf(const std::string& date) { return readField(date, 5, 2); }
int dayOf(const std::string& date) { return readField(date, 8, 2); }

std::string formatDate(int year, int month, int day) { return fmt::format("{:04}-{:02}-{:02}", year, month, day); }

std::string formatHHMM(int hour, int minute) { return fmt::format("{:02}:{:02}", hour, minute); }

}  // namespace date
