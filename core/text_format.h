#pragma once
// The text forms that screens, desktop notices and Telegram messages share: weekday and
// month names, compact dates, durations, group subtitles (money is in core/money_format.h,
// category and recurrence names in domain/category_text.h). Each follows the current
// interface language, also on the scheduler and bot threads. Nothing here draws: widgets is only the namespace.

#include <string>

#include "core/money_format.h"
#include "core/strings.h"

namespace widgets {

// Name lookups wrap around (weekday modulo 7, month modulo 12), so any int is safe. The
// texts are static and live for the whole process.
const char* weekdayShort(int weekday);  // 0 Monday … 6 Sunday: "Пн" / "Mon"
const char* weekdayFull(int weekday);   // "понедельник" / "Monday"
const char* monthName(int month);       // 1 January … 12 December: "Январь" / "January"
// For a day and a month together: "января" in Russian, the plain name in English.
const char* monthNameGenitive(int month);

// The text with a leading Latin A-Z or Cyrillic А-Я / Ё lowered (UTF-8); any other start stays.
std::string lowerFirstLetter(std::string text);

// Minutes as H:MM, hours unbounded: 0 → "0:00", 1500 → "25:00".
std::string formatElapsed(int minutes);

// "вт 05.03" / "tue 05.03" for 2024-03-05; a text that is not 10 bytes comes back as is.
std::string compactDate(const std::string& date);

// "1 member", "3 members", "0 members" in the plural form the count takes.
std::string memberCountText(int memberCount);

// "group "{name}" · {members} · total for {period}", the member count in its plural form.
std::string grpSubtitle(const std::string& groupName, int memberCount, const std::string& periodLabel);

}  // namespace widgets
