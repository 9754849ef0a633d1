/*
 * Tests the interface's text helpers in Russian and in English: weekday and month names, including
 * the Russian genitive month, elapsed hours and minutes, compact dates, a group's subtitle with
 * its plural forms, and the names of built-in categories and recurrence kinds. The expected
 * spellings live in local tables. ScopedLang is held around each block that depends on the
 * language, so the helpers, which take no language argument, are checked once per language. The
 * wrap-around tests derive their expected index with the same modular arithmetic they expect the
 * helpers to apply.
 */
#include "core/text_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/scoped_lang.h"
#include "domain/category_text.h"

namespace {

// Holds one name in both languages; pick returns the English spelling for any language other than
// Ru.
struct NamePair {
    const char* ru;
    const char* en;
};

// Index 0 is Monday, so weekday numbers here run from Monday to Sunday.
constexpr NamePair kWeekdayShort[] = {{"Пн", "Mon"}, {"Вт", "Tue"}, {"Ср", "Wed"}, {"Чт", "Thu"},
                                      {"Пт", "Fri"}, {"Сб", "Sat"}, {"Вс", "Sun"}};
constexpr NamePair kWeekdayFull[] = {{"понедельник", "Monday"}, {"вторник", "Tuesday"}, {"среда", "Wednesday"},
                                     {"четверг", "Thursday"},   {"пятница", "Friday"},  {"суббота", "Saturday"},
                                     {"воскресенье", "Sunday"}};
constexpr NamePair kMonth[] = {{"Январь", "January"}, {"Февраль", "February"}, {"Март", "March"},
                               {"Апрель", "April"},   {"Май", "May"},          {"Июнь", "June"},
                               {"Июль", "July"},      {"Август", "August"},    {"Сентябрь", "September"},
                               {"Октябрь", "October"}, {"Ноябрь", "November"}, {"Декабрь", "December"}};
// Only Russian has a separate genitive; in English monthNameGenitive is expected to return the
// plain month name.
constexpr const char* kMonthGenitive[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                          "июля",   "августа", "сентября", "октября", "ноября", "декабря"};

const char* pick(const NamePair& pair, Lang lang) { return lang == Lang::Ru ? pair.ru : pair.en; }

TEST(NameTables, BothLanguagesByteForByte) {
    for (Lang lang : {Lang::Ru, Lang::En}) {
        ScopedLang scoped(lang);
        for (int i = 0; i < 7; ++i) {
            EXPECT_STREQ(widgets::weekdayShort(i), pick(kWeekdayShort[i], lang)) << i;
            EXPECT_STREQ(widgets::weekdayFull(i), pick(kWeekdayFull[i], lang)) << i;
        }
        for (int m = 1; m <= 12; ++m) {
            // Months are numbered from 1, so month m is found at kMonth[m - 1].
            EXPECT_STREQ(widgets::monthName(m), pick(kMonth[m - 1], lang)) << m;
            EXPECT_STREQ(widgets::monthNameGenitive(m), lang == Lang::Ru ? kMonthGenitive[m - 1] : kMonth[m - 1].en)
                << m;
        }
    }
}

// Weekdays are reduced modulo 7 into 0..6, wrapping negatives upward: -1 becomes 6, Sunday, and -8
// gives -1 and then 6. Months reduce m - 1 modulo 12: 0 gives 11, December; 13 and -11 both give
// 0, January.
TEST(NameTables, AnyNumberWrapsIntoTheTable) {
    ScopedLang scoped(Lang::En);
    EXPECT_STREQ(widgets::weekdayShort(7), "Mon");
    EXPECT_STREQ(widgets::weekdayShort(-1), "Sun");
    EXPECT_STREQ(widgets::weekdayFull(-8), "Sunday");
    EXPECT_STREQ(widgets::weekdayFull(INT_MIN), kWeekdayFull[((INT_MIN % 7) + 7) % 7].en);
    // INT_MAX is 7 × 306783378 + 1, so the expected index is 1, Tuesday.
    EXPECT_STREQ(widgets::weekdayShort(INT_MAX), kWeekdayShort[INT_MAX % 7].en);
    EXPECT_STREQ(widgets::monthName(0), "December");
    EXPECT_STREQ(widgets::monthName(13), "January");
    EXPECT_STREQ(widgets::monthName(-11), "January");
    // The subtraction is done in long long because INT_MIN - 1 would overflow int.
    EXPECT_STREQ(widgets::monthName(INT_MIN), kMonth[((INT_MIN - 1LL) % 12 + 12) % 12].en);
    EXPECT_STREQ(widgets::monthName(INT_MAX), kMonth[(INT_MAX - 1LL) % 12].en);
    // The genitive expectations below need Russian, because in English the genitive is the plain
    // month name.
    setLang(Lang::Ru);
    EXPECT_STREQ(widgets::monthNameGenitive(0), "декабря");
    EXPECT_STREQ(widgets::monthNameGenitive(INT_MIN), kMonthGenitive[((INT_MIN - 1LL) % 12 + 12) % 12]);
}

// Minutes are written as hours, a colon and two-digit minutes, with no cap on the hours and the
// sign written once. INT_MAX is 35791394 × 60 + 7; INT_MIN is -(35791394 × 60 + 8), printed
// without overflowing its magnitude.
TEST(FormatElapsed, Table) {
    const struct {
        int minutes;
        const char* text;
    } cases[] = {
        {0, "0:00"},    {1, "0:01"},     {59, "0:59"},   {60, "1:00"},          {61, "1:01"},
        {600, "10:00"}, {1500, "25:00"}, {-61, "-1:01"}, {INT_MAX, "35791394:07"}, {INT_MIN, "-35791394:08"},
    };
    for (const auto& c : cases) EXPECT_EQ(widgets::formatElapsed(c.minutes), c.text) << c.minutes;
}

// Dates become a lowercase short weekday followed by DD.MM. 2024-02-29 checks a leap day, and
// 2100-03-01 checks a century year that is not a leap year. The empty string and the 9- and
// 11-character strings come back unchanged.
TEST(CompactDate, BothLanguagesAcrossAWeekAndTheYearBoundary) {
    const struct {
        const char* date;
        const char* ru;
        const char* en;
    } cases[] = {
        {"2024-01-01", "пн 01.01", "mon 01.01"}, {"2024-03-05", "вт 05.03", "tue 05.03"},
        {"2024-03-06", "ср 06.03", "wed 06.03"}, {"2024-02-29", "чт 29.02", "thu 29.02"},
        {"2024-03-08", "пт 08.03", "fri 08.03"}, {"2023-12-30", "сб 30.12", "sat 30.12"},
        {"2023-12-31", "вс 31.12", "sun 31.12"}, {"2100-03-01", "пн 01.03", "mon 01.03"},
        {"", "", ""},                            {"2024-01-1", "2024-01-1", "2024-01-1"},
        {"2024-01-011", "2024-01-011", "2024-01-011"},
    };
    for (Lang lang : {Lang::Ru, Lang::En}) {
        ScopedLang scoped(lang);
        for (const auto& c : cases)
            EXPECT_EQ(widgets::compactDate(c.date), lang == Lang::Ru ? c.ru : c.en) << c.date;
    }
}

// In Russian, 1 takes "участник", 2 and 4 take "участника", and 5, 11 and 21 take "участников"; a
// count of 0 is shown as 1. The month argument is inserted as given, so "март" stays Russian in
// the English subtitle.
TEST(GroupSubtitle, PluralFormsInBothLanguages) {
    const struct {
        int members;
        const char* ru;
        const char* en;
    } cases[] = {
        {0, "группа «Дом» · 1 участник · суммарно за март", "group \"Дом\" · 1 member · total for март"},
        {1, "группа «Дом» · 1 участник · суммарно за март", "group \"Дом\" · 1 member · total for март"},
        {2, "группа «Дом» · 2 участника · суммарно за март", "group \"Дом\" · 2 members · total for март"},
        {4, "группа «Дом» · 4 участника · суммарно за март", "group \"Дом\" · 4 members · total for март"},
        {5, "группа «Дом» · 5 участников · суммарно за март", "group \"Дом\" · 5 members · total for март"},
        {11, "группа «Дом» · 11 участников · суммарно за март", "group \"Дом\" · 11 members · total for март"},
        {21, "группа «Дом» · 21 участников · суммарно за март", "group \"Дом\" · 21 members · total for март"},
    };
    for (Lang lang : {Lang::Ru, Lang::En}) {
        ScopedLang scoped(lang);
        for (const auto& c : cases)
            EXPECT_EQ(widgets::grpSubtitle("Дом", c.members, "март"), lang == Lang::Ru ? c.ru : c.en) << c.members;
    }
}

// The name and the month are inserted as argument values, not read as format text, so their braces
// come out literally.
TEST(GroupSubtitle, BracesInTheGroupNameAreText) {
    ScopedLang scoped(Lang::En);
    EXPECT_EQ(widgets::grpSubtitle("{0}{}", 3, "{1}"), "group \"{0}{}\" · 3 members · total for {1}");
}

// Only the exact lowercase keys map to their own category; "Work" with a capital, "c9" and the
// empty key all fall back to CategoryGeneral.
TEST(BuiltinNames, CategoriesAndRecurrenceKinds) {
    const struct {
        const char* key;
        Str id;
        const char* ru;
        const char* en;
    } categories[] = {
        {"general", txt::CategoryGeneral, "Общее", "General"},
        {"work", txt::CategoryWork, "Работа", "Work"},
        {"meal", txt::CategoryMeal, "Питание", "Meal"},
        {"workout", txt::CategoryWorkout, "Тренировка", "Workout"},
        {"cooking", txt::CategoryCooking, "Готовка", "Cooking"},
        {"finance", txt::CategoryFinance, "Финансы", "Finance"},
        {"time", txt::CategoryTime, "Время", "Time"},
        {"sleep", txt::CategorySleep, "Сон", "Sleep"},
        {"Work", txt::CategoryGeneral, "Общее", "General"},
        {"c9", txt::CategoryGeneral, "Общее", "General"},
        {"", txt::CategoryGeneral, "Общее", "General"},
    };
    for (const auto& c : categories) {
        EXPECT_EQ(widgets::builtinCategoryStr(c.key), c.id) << c.key;
        EXPECT_STREQ(trL(widgets::builtinCategoryStr(c.key), Lang::Ru), c.ru) << c.key;
        EXPECT_STREQ(trL(widgets::builtinCategoryStr(c.key), Lang::En), c.en) << c.key;
    }

    const struct {
        int kind;
        Str id;
        const char* ru;
        const char* en;
    } kinds[] = {
        {0, txt::RepeatOnce, "Один раз", "Once"},
        {1, txt::RepeatDaily, "Ежедневно", "Daily"},
        {2, txt::RepeatWeekdays, "По будням", "Weekdays"},
        {3, txt::RepeatWeekly, "Еженедельно", "Weekly"},
        {4, txt::RepeatMonthly, "Ежемесячно", "Monthly"},
        {5, txt::RepeatCustomWeekdays, "По дням недели", "Custom weekdays"},
        {6, txt::RepeatOnce, "Один раз", "Once"},
        {255, txt::RepeatOnce, "Один раз", "Once"},
    };
    // Kinds 0 to 5 each have their own name; values cast from 6 and 255 fall back to RepeatOnce.
    for (const auto& k : kinds) {
        const Str id = widgets::recurrenceStr(static_cast<RecurrenceKind>(k.kind));
        EXPECT_EQ(id, k.id) << k.kind;
        EXPECT_STREQ(trL(id, Lang::Ru), k.ru) << k.kind;
        EXPECT_STREQ(trL(id, Lang::En), k.en) << k.kind;
    }
}

}  // namespace
