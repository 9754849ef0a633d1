#pragma once
// Dates, times of day and time stamps as text, and the one clock every thread reads.
//
// A date is "YYYY-MM-DD", a time of day "HH:MM", a stamp "YYYY-MM-DD HH:MM", all local
// time; their fixed widths make byte order the same as time order, which SQL ranges and
// the screens rely on. The functions keep no state and are safe on any thread. Only the
// predicates (valid, validHHMM) check their input; the others read the fields leniently
// (as atoi does) and throw std::out_of_range for a text too short to hold a field.

#include <functional>
#include <string>

#include "core/string_util.h"  // su::trim and su::parseHHMM, the time-of-day input helpers

namespace date {

// One reading of the local clock: full year, month 1-12, day 1-31, hour 0-23.
struct LocalTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The local clock now: the system clock in whole seconds through the OS's time zone
// rules, or the test clock while one is set.
LocalTime now();

// Replaces the clock every function of this header reads; nullptr restores the real
// local clock. Tests only; safe while other threads read the clock.
void setClockForTesting(std::function<LocalTime()> clock);

std::string today();
std::string nowHHMM();
std::string nowDateTime();
int nowMinutesOfDay();

// A well-formed date that exists in the calendar: exactly YYYY-MM-DD, ASCII digits only.
bool valid(const std::string& date);
// A well-formed time of day: exactly HH:MM, ASCII digits only, 00:00-23:59.
bool validHHMM(const std::string& time);

bool isLeapYear(int year);

inline int daysInMonth(int year, int month) {
    static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year)) return 29;
    return kLength[((month - 1LL) % 12 + 12) % 12];  // Euclidean, so no month reads outside
}

// Day number in the proleptic Gregorian calendar, 0 = 1970-01-01. Out-of-range days and
// months count on (30 February is 1 or 2 March).
long long daysFromCivil(int year, int month, int day);
// The inverse of daysFromCivil, printed as YYYY-MM-DD.
std::string fromDayNumber(long long dayNumber);

std::string addDays(const std::string& date, int n);
// Day number of b minus day number of a.
int diffDays(const std::string& a, const std::string& b);
// 0 Monday … 6 Sunday.
int weekday(const std::string& date);
// The Monday on or before the date.
std::string firstDayOfWeek(const std::string& date);
// n months later, the day lowered to the new month's length when it is longer.
std::string addMonths(const std::string& date, int n);

int yearOf(const std::string& date);
int monthOf(const std::string& date);
int dayOf(const std::string& date);

// "%04d-%02d-%02d", the one way a date is printed.
std::string formatDate(int year, int month, int day);
// "%02d:%02d", the one way a time of day is printed.
std::string formatHHMM(int hour, int minute);

}  // namespace date
