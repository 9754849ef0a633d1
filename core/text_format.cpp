#include "core/text_format.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "core/date.h"

namespace widgets {

namespace {

// Per entry: the Russian and the English name.
template <size_t N>
using NameTable = std::array<std::array<const char*, 2>, N>;

constexpr NameTable<7> kWeekdayShort = {{
    {"Пн", "Mon"}, {"Вт", "Tue"}, {"Ср", "Wed"}, {"Чт", "Thu"}, {"Пт", "Fri"}, {"Сб", "Sat"}, {"Вс", "Sun"},
}};

constexpr NameTable<7> kWeekdayFull = {{
    {"понедельник", "Monday"},
    {"вторник", "Tuesday"},
    {"среда", "Wednesday"},
    {"четверг", "Thursday"},
    {"пятница", "Friday"},
    {"суббота", "Saturday"},
    {"воскресенье", "Sunday"},
}};

constexpr NameTable<12> kMonth = {{
    {"Январь", "January"},
    {"Февраль", "February"},
    {"Март", "March"},
    {"Апрель", "April"},
    {"Май", "May"},
    {"Июнь", "June"},
    {"Июль", "July"},
    {"Август", "August"},
    {"Сентябрь", "September"},
    {"Октябрь", "October"},
    {"Ноябрь", "November"},
    {"Декабрь", "December"},
}};

constexpr std::array<const char*, 12> kMonthGenitiveRu = {
    "января", "февраля", "марта",    "апреля",  "мая",    "июня",
    "июля",   "августа", "сентября", "октября", "ноября", "декабря",
};

// The table index for any int: the remainder taken towards minus infinity.
size_t wrap(long long value, long long size) { return static_cast<size_t>((value % size + size) % size); }

int langIndex() { return currentLang() == Lang::Ru ? 0 : 1; }

}  // namespace

// Lowers a leading Latin A-Z or Cyrillic А-Я / Ё (UTF-8).
std::string lowerFirstLetter(std::string text) {
    if (text.empty()) return text;
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 >= 'A' && b0 <= 'Z') {
        text[0] = static_cast<char>(b0 + ('a' - 'A'));
    } else if (b0 == 0xD0 && text.size() >= 2) {
        const auto b1 = static_cast<unsigned char>(text[1]);
        if (b1 >= 0x90 && b1 <= 0x9F) {  // А-П → а-п
            text[1] = static_cast<char>(b1 + 0x20);
        } else if (b1 >= 0xA0 && b1 <= 0xAF) {  // Р-Я → р-я
            text[0] = static_cast<char>(0xD1);
            text[1] = static_cast<char>(b1 - 0x20);
        } else if (b1 == 0x81) {  // Ё → ё
            text[0] = static_cast<char>(0xD1);
            text[1] = static_cast<char>(0x91);
        }
    }
    return text;
}

const char* weekdayShort(int weekday) { return kWeekdayShort[wrap(weekday, 7)][langIndex()]; }

const char* weekdayFull(int weekday) { return kWeekdayFull[wrap(weekday, 7)][langIndex()]; }

const char* monthName(int month) { return kMonth[wrap(month - 1LL, 12)][langIndex()]; }

const char* monthNameGenitive(int month) {
    return currentLang() == Lang::Ru ? kMonthGenitiveRu[wrap(month - 1LL, 12)] : monthName(month);
}

std::string formatElapsed(int minutes) {
    // A negative count (a clock set back) keeps one sign in front instead of "-1:-01".
    const long long magnitude = minutes < 0 ? -static_cast<long long>(minutes) : minutes;
    return fmt::format("{}{}:{:02}", minutes < 0 ? "-" : "", magnitude / 60, magnitude % 60);
}

std::string compactDate(const std::string& date) {
    if (date.size() != 10) return date;
    return fmt::format("{} {:02}.{:02}", lowerFirstLetter(weekdayShort(date::weekday(date))), date::dayOf(date),
                       date::monthOf(date));
}

std::string memberCountText(int memberCount) {
    if (memberCount == 1) return tr(txt::OneMember);
    if (memberCount >= 2 && memberCount <= 4) return trf(txt::FewMembers, memberCount);
    return trf(txt::ManyMembers, memberCount);
}

std::string grpSubtitle(const std::string& groupName, int memberCount, const std::string& periodLabel) {
    return trf(txt::GroupSubtitle, groupName, memberCountText(std::max(memberCount, 1)), periodLabel);
}

}  // namespace widgets
