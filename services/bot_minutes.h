#pragma once
// Minute arithmetic on local time stamps for the bot: elapsed times, the age of a saved
// offset, the window of wrong link codes, the wait before the outbox is tried again.

#include <cstdlib>
#include <string>

#include "core/date.h"

namespace bot {

// Minutes since 1970-01-01 00:00 of a "YYYY-MM-DD HH:MM" stamp, its fields read at fixed
// positions and leniently (as atoi does). Throws std::out_of_range for a text shorter than a stamp.
inline long long stampMinute(const std::string& stamp) {
    const long long day = date::daysFromCivil(date::yearOf(stamp), date::monthOf(stamp), date::dayOf(stamp));
    return day * 1440 + std::atoi(stamp.substr(11, 2).c_str()) * 60 + std::atoi(stamp.substr(14, 2).c_str());
}

inline long long nowMinute() {
    return stampMinute(date::nowDateTime());
}

// Seconds since 1970-01-01 00:00 local time, for waits shorter than a minute.
inline long long nowSecond() {
    const date::LocalTime t = date::now();
    return (date::daysFromCivil(t.year, t.month, t.day) * 1440 + t.hour * 60 + t.minute) * 60LL + t.second;
}

}  // namespace bot
