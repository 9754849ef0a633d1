/*
 * Maps weekday and month numbers onto tables of text ids and looks each one up through tr, so the
 * names follow the current interface language. The other functions build durations, compact dates
 * and group subtitles from those lookups and fmt formatting. wrap brings every index into range
 * before a table is read. lowerFirstLetter changes only the first one or two bytes of its copy, so
 * the length never changes.
 */
#include "core/text_format.h"

#include <algorithm>
#include <string_view>

#include "core/date.h"

namespace widgets {

namespace {

constexpr Str kWeekdayShort[] = {txt::MondayShort, txt::TuesdayShort,  txt::WednesdayShort, txt::ThursdayShort,
                                 txt::FridayShort, txt::SaturdayShort, txt::SundayShort};
constexpr Str kWeekdayFull[] = {txt::Monday, txt::Tuesday,  txt::Wednesday, txt::Thursday,
                                txt::Friday, txt::Saturday, txt::Sunday};
constexpr Str kMonth[] = {txt::January, txt::February, txt::March,     txt::April,   txt::May,      txt::June,
                          txt::July,    txt::August,   txt::September, txt::October, txt::November, txt::December};
constexpr Str kMonthGenitive[] = {txt::OfJanuary, txt::OfFebruary, txt::OfMarch,     txt::OfApril,
                                  txt::OfMay,     txt::OfJune,     txt::OfJuly,      txt::OfAugust,
                                  txt::OfSeptember, txt::OfOctober, txt::OfNovember, txt::OfDecember};

// The table index for any int: the remainder taken towards minus infinity.
size_t wrap(long long value, long long size) { return static_cast<size_t>((value % size + size) % size); }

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
            // The lower forms of Р-Я sit under lead byte D1, so both bytes change: Р (D0 A0)
            // becomes р (D1 80).
            text[0] = static_cast<char>(0xD1);
            text[1] = static_cast<char>(b1 - 0x20);
        } else if (b1 == 0x81) {  // Ё → ё
            text[0] = static_cast<char>(0xD1);
            text[1] = static_cast<char>(0x91);
        }
    }
    return text;
}

// wrap(-1, 7) gives -1 % 7 = -1, then +7 = 6, so -1 reads as Sunday.
const char* weekdayShort(int weekday) { return tr(kWeekdayShort[wrap(weekday, 7)]); }

const char* weekdayFull(int weekday) { return tr(kWeekdayFull[wrap(weekday, 7)]); }

// The month is 1-based, and the subtraction is done in long long so INT_MIN cannot overflow. Month
// 13 becomes 12 and then index 0, January.
const char* monthName(int month) { return tr(kMonth[wrap(month - 1LL, 12)]); }

const char* monthNameGenitive(int month) { return tr(kMonthGenitive[wrap(month - 1LL, 12)]); }

std::string formatElapsed(int minutes) {
    // A negative count (a clock set back) keeps one sign in front instead of "-1:-01".
    const long long magnitude = minutes < 0 ? -static_cast<long long>(minutes) : minutes;
    // The magnitude was widened before negation, so INT_MIN still prints. Example: -61 gives
    // "-1:01".
    return fmt::format("{}{}:{:02}", minutes < 0 ? "-" : "", magnitude / 60, magnitude % 60);
}

std::string compactDate(const std::string& date) {
    if (date.size() != 10) return date;
    // The short weekday is lowered, so "Вт" becomes "вт", and day and month are zero-padded to two
    // digits.
    return fmt::format("{} {:02}.{:02}", lowerFirstLetter(weekdayShort(date::weekday(date))), date::dayOf(date),
                       date::monthOf(date));
}

std::string memberCountText(int memberCount) {
    // 1 has its own text and only 2..4 take the few form, so 0, negative counts, 11..14 and even
    // 22 all take the many form.
    if (memberCount == 1) return tr(txt::OneMember);
    if (memberCount >= 2 && memberCount <= 4) return trf(txt::FewMembers, memberCount);
    return trf(txt::ManyMembers, memberCount);
}

std::string grpSubtitle(const std::string& groupName, int memberCount, const std::string& periodLabel) {
    // A count below 1 is shown as 1, so a subtitle never reports zero members.
    return trf(txt::GroupSubtitle, groupName, memberCountText(std::max(memberCount, 1)), periodLabel);
}

}  // namespace widgets
