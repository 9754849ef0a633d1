// The plain texts and the item form of the templates screen, without a frame.
#include <gtest/gtest.h>

#include <limits>

#include "app/templates/template_item_form.h"
#include "app/templates/template_texts.h"
#include "app/templates/templates_parts.h"
#include "core/text_buffer.h"
#include "domain/template_file.h"
#include "support/scoped_lang.h"

namespace {

// Russian uses "пункт" for 1, 21 and 101, "пункта" for 2, 4 and 22, and "пунктов" for 0, 5, 25 and
// the teens 11, 12, 14 and 111. The teens take "пунктов" even though they end in 1, 2 or 4.
// English always says "items", even for 1.
TEST(TemplateTexts, ItemsWordTakesTheRussianPluralAndOneEnglishNoun) {
    const struct {
        int n;
        const char* ru;
        const char* en;
    } cases[] = {
        {0, "0 пунктов", "0 items"},   {1, "1 пункт", "1 items"},     {2, "2 пункта", "2 items"},
        {4, "4 пункта", "4 items"},    {5, "5 пунктов", "5 items"},   {11, "11 пунктов", "11 items"},
        {12, "12 пунктов", "12 items"}, {14, "14 пунктов", "14 items"}, {21, "21 пункт", "21 items"},
        {22, "22 пункта", "22 items"}, {25, "25 пунктов", "25 items"}, {101, "101 пункт", "101 items"},
        {111, "111 пунктов", "111 items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // Russian is set again at the start of each iteration, because setLang below leaves
        // English on until the scope ends.
        ScopedLang ru(Lang::Ru);
        EXPECT_EQ(tpltext::itemsWord(c.n), c.ru);
        setLang(Lang::En);
        EXPECT_EQ(tpltext::itemsWord(c.n), c.en);
    }
}

// ASCII letters and digits are kept and lowered. Every other run of characters becomes one hyphen,
// and hyphens at the ends are trimmed. A name with nothing left becomes "template". For example,
// "Week 2 / Утро / end" loses the Cyrillic word and its slashes and gives "week-2-end".
TEST(TemplateTexts, SlugsAreLowerCaseWordsJoinedBySingleHyphens) {
    const struct {
        const char* name;
        const char* slug;
    } cases[] = {
        {"Morning Routine 2", "morning-routine-2"},
        {"Утро", "template"},
        {"", "template"},
        {"  --Big   Clean!!  ", "big-clean"},
        {"Уборка Kitchen", "kitchen"},
        {"Week 2 / Утро / end", "week-2-end"},
        {"ALL_CAPS.v2", "all-caps-v2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tpltext::slugify(c.name), c.slug);
    }
    // The export file name is the slug with the export suffix appended.
    EXPECT_EQ(tpltext::exportFileName("Morning Routine 2"), "morning-routine-2.plumtide-template.json");
}

// Once and daily give the rule's name whatever the mask holds. A set mask lists days, with bit 0
// as Monday: 0b101 gives Mon and Wed, and 0b1100000 gives Sat and Sun. Monthly appends its day.
TEST(TemplateTexts, RepeatColumnNamesTheDaysOrTheRule) {
    ScopedLang en(Lang::En);
    // One item is reused, and each case sets all three fields the text reads.
    TemplateItem item;
    const struct {
        RecurrenceKind kind;
        std::uint8_t mask;
        int day;
        const char* text;
    } cases[] = {
        {RecurrenceKind::once, 0b101, 1, "Once"},
        {RecurrenceKind::daily, 0, 1, "Daily"},
        {RecurrenceKind::weekly, 0, 1, "Weekly"},  // no day set: the rule's name
        {RecurrenceKind::weekly, 0b0000101, 1, "Mon · Wed"},
        {RecurrenceKind::custom, 0b1100000, 1, "Sat · Sun"},
        {RecurrenceKind::monthly, 0, 15, "Monthly, 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        item.recurrence = c.kind;
        item.weekday_mask = c.mask;
        item.monthly_day = c.day;
        EXPECT_EQ(tpltext::recurrenceText(item), c.text);
    }
}

TEST(TemplateTexts, DatesAndHistoryRows) {
    ScopedLang ru(Lang::Ru);
    // The label is the weekday abbreviation, lowered, followed by dd.mm.yyyy.
    EXPECT_EQ(tpltext::dateBoxLabel("2025-03-02"), "вс, 02.03.2025");
    EXPECT_EQ(tpltext::dateBoxLabel("2025-03-07"), "пт, 07.03.2025");  // a Р-Я initial lowers too
    setLang(Lang::En);
    EXPECT_EQ(tpltext::dateBoxLabel("2025-03-03"), "mon, 03.03.2025");

    // The item count comes from the second argument, not from the record's own list: {1} holds one
    // entry, yet 3 is shown. The "from" part appears only for a valid date.
    EXPECT_EQ(tpltext::historyRowText({7, "Morning", "2025-03-02", {1}}, 3), "Morning · from 02.03.2025 · 3 items");
    // The moved legacy record has no date, and a stored date that is no date shows none.
    EXPECT_EQ(tpltext::historyRowText({0, "Previous apply", "", {1}}, 0), "Previous apply · 0 items");
    // "2025-3" is not a full date and "2025-02-30" names no day, so both rows drop the "from"
    // part.
    EXPECT_EQ(tpltext::historyRowText({1, "X", "2025-3", {1}}, 1), "X · 1 items");
    EXPECT_EQ(tpltext::historyRowText({1, "X", "2025-02-30", {1}}, 1), "X · 1 items");
}

// The sign is dropped, thousands are split by spaces, and cents follow a comma only when they are
// nonzero. The int64 minimum, whose magnitude 9223372036854775808 cannot be held as a positive
// int64, still prints in full.
TEST(TemplateTexts, AmountFieldTextIsTheMagnitudeThatReadsBack) {
    EXPECT_EQ(tpltext::amountFieldText(-150000), "1 500");
    EXPECT_EQ(tpltext::amountFieldText(150050), "1 500,50");
    EXPECT_EQ(tpltext::amountFieldText(std::numeric_limits<std::int64_t>::min()), "92 233 720 368 547 758,08");
}

// movedItem returns the list with the item at the first index taken out and inserted at the
// second. For 0 to 2, removing A leaves BCD and inserting at 2 gives BCAD. Equal indexes, or a
// source of 4 or -1, keep the order.
TEST(TemplateItemMove, TakesOutAndInsertsAtTheTarget) {
    const auto titles = [](const std::vector<TemplateItem>& items) {
        std::string out;
        for (const TemplateItem& item : items) out += item.title;
        return out;
    };
    std::vector<TemplateItem> items(4);
    // Single-letter titles let the order be read as one string.
    for (int i = 0; i < 4; ++i) items[i].title = std::string(1, char('A' + i));
    EXPECT_EQ(titles(tplui::movedItem(items, 0, 2)), "BCAD");
    EXPECT_EQ(titles(tplui::movedItem(items, 3, 0)), "DABC");
    EXPECT_EQ(titles(tplui::movedItem(items, 1, 1)), "ABCD");
    EXPECT_EQ(titles(tplui::movedItem(items, 4, 0)), "ABCD");
    EXPECT_EQ(titles(tplui::movedItem(items, -1, 0)), "ABCD");
}

// --- The item form ------------------------------------------------------------------------

TemplateItemForm formFor(const TemplateItem& item) {
    // Fills a fresh form from the item the same way the dialog does.
    TemplateItemForm form;
    tplform::fill(form, item);
    return form;
}

// Round trip: fill and then build give an item whose exported JSON matches the original's. Id,
// sort order and the multi-line checklist are also checked directly.
TEST(TemplateItemForm, FillsFromAnItemAndBuildsTheSameItemBack) {
    TemplateItem item;
    item.id = 9;
    item.template_id = 3;
    item.sort_order = 4;
    item.title = "Продукты";
    item.notes = "список";
    item.start_time = "18:30";
    item.duration_min = 45;
    item.category = "finance";
    item.recurrence = RecurrenceKind::custom;
    item.weekday_mask = 0b0010101;
    item.reschedulable = true;
    item.planned_amount_minor = -150000;
    item.checklist = "молоко\nхлеб";
    const TemplateItemForm form = formFor(item);
    // A negative amount selects mode 1 and puts its magnitude in the buffer; a default item, with
    // zero amount, gives mode 0.
    EXPECT_EQ(form.amountMode, 1);
    EXPECT_STREQ(form.amountBuf, "1 500");
    EXPECT_STREQ(form.durBuf, "45");
    const Checked<TemplateItem> built = tplform::build(form, item);
    ASSERT_TRUE(built.ok()) << int(*built.error());
    EXPECT_EQ(tplsvc::exportJson({}, {built.value()}), tplsvc::exportJson({}, {item}));
    EXPECT_EQ(built.value().id, 9);
    EXPECT_EQ(built.value().sort_order, 4);
    EXPECT_EQ(built.value().checklist, "молоко\nхлеб");

    // A default item leaves the duration box empty and the category "general".
    const TemplateItemForm fresh = formFor(TemplateItem{});
    EXPECT_EQ(fresh.amountMode, 0);
    EXPECT_STREQ(fresh.durBuf, "");
    EXPECT_EQ(fresh.category, "general");
}

// Checks run in order: title, then time, then amount, then repeat days, and the first failure's
// code is returned. The codes are used as they stand: 77 for a blank title, 78 for a bad time, 79
// for a bad amount, 461 for custom with no days. Mode 0 ignores the amount text, so "abc" passes.
// Weekly with no mask is accepted.
TEST(TemplateItemForm, ChecksInOrderAndShowsTheFirstFailure) {
    const struct {
        const char* title;
        const char* time;
        int mode;
        const char* amount;
        RecurrenceKind kind;
        std::uint8_t mask;
        int error;  // 0 = saved
    } cases[] = {
        {"   ", "24:00", 1, "", RecurrenceKind::once, 0, 77},
        {"A", "24:00", 1, "", RecurrenceKind::once, 0, 78},
        {"A", "12:60", 0, "", RecurrenceKind::once, 0, 78},
        {"A", "930", 0, "", RecurrenceKind::once, 0, 78},
        {"A", "", 1, "  ", RecurrenceKind::once, 0, 79},
        {"A", "", 2, "abc", RecurrenceKind::once, 0, 79},
        {"A", "", 0, "abc", RecurrenceKind::custom, 0, 461},
        {"A", "", 0, "abc", RecurrenceKind::custom, 0b1000000, 0},
        {"A", " 09:05 ", 0, "abc", RecurrenceKind::weekly, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.title << "|" << c.time << "|" << c.amount);
        TemplateItemForm form;
        // copyToBuffer fills the form's fixed char buffers from C strings.
        su::copyToBuffer(form.titleBuf, c.title);
        su::copyToBuffer(form.timeBuf, c.time);
        su::copyToBuffer(form.amountBuf, c.amount);
        form.amountMode = c.mode;
        form.recurrence = c.kind;
        form.weekdayMask = c.mask;
        const Checked<TemplateItem> built = tplform::build(form, {});
        EXPECT_EQ(built.ok(), c.error == 0);
        EXPECT_EQ(built.error() ? int(*built.error()) : 0, c.error);
    }
}

// Mode 1 stores the negative magnitude and mode 2 the positive, whatever sign was typed; mode 0
// stores 0 whatever was typed. "1 500,50" becomes -150050. 10000000000000 whole units, that is
// 10^15 minor units, is accepted, while one more minor unit fails.
TEST(TemplateItemForm, TheChoiceGivesTheSignAndTheRepeatKeepsOnlyItsFields) {
    const struct {
        int mode;
        const char* amount;
        std::int64_t stored;
    } amounts[] = {
        {0, "999", 0},          {1, "1 500", -150000},  {1, "-1500", -150000}, {2, "-1500", 150000},
        {1, "1 500,50", -150050}, {1, "-10000000000000", -1000000000000000}, {2, "10000000000000", 1000000000000000},
    };
    for (const auto& c : amounts) {
        SCOPED_TRACE(c.amount);
        TemplateItemForm form;
        su::copyToBuffer(form.titleBuf, "A");
        su::copyToBuffer(form.amountBuf, c.amount);
        form.amountMode = c.mode;
        const Checked<TemplateItem> built = tplform::build(form, {});
        ASSERT_TRUE(built.ok());
        EXPECT_EQ(built.value().planned_amount_minor, c.stored);
    }
    TemplateItemForm income;
    su::copyToBuffer(income.titleBuf, "A");
    su::copyToBuffer(income.amountBuf, "-10000000000000.01");
    income.amountMode = 2;  // beyond the money range
    EXPECT_EQ(tplform::build(income, {}).error(), txt::InvalidAmount);

    // Title and notes are trimmed, including the trailing newline. A duration of 5000 is clamped
    // to 1440. Daily keeps no weekday mask and resets the month day to 1; monthly keeps day 20 and
    // also clears the mask.
    TemplateItemForm form;
    su::copyToBuffer(form.titleBuf, "  Title  ");
    su::copyToBuffer(form.notesBuf, " note \n");
    su::copyToBuffer(form.durBuf, "5000");
    form.weekdayMask = 0b11;
    form.monthDay = 20;
    form.recurrence = RecurrenceKind::daily;
    TemplateItem built = tplform::build(form, {}).value();
    EXPECT_EQ(built.title, "Title");
    EXPECT_EQ(built.notes, "note");
    EXPECT_EQ(built.duration_min, 1440);
    EXPECT_EQ(built.weekday_mask, 0);
    EXPECT_EQ(built.monthly_day, 1);
    form.recurrence = RecurrenceKind::monthly;
    built = tplform::build(form, {}).value();
    EXPECT_EQ(built.monthly_day, 20);
    EXPECT_EQ(built.weekday_mask, 0);
    // durationOf turns a negative or empty text into 0 minutes.
    EXPECT_EQ(tplform::durationOf("-5"), 0);
    EXPECT_EQ(tplform::durationOf(""), 0);
    EXPECT_EQ(tplform::durationOf("90"), 90);
}

}  // namespace
