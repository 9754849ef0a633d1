/*
 * Tests the record types and their word conversions from store/task_records.h, and how the
 * repository round-trips series through the database. Status and recurrence words are matched
 * exactly and case-sensitively, with pending and once as the fallbacks. New records carry fixed
 * defaults. Values that the repository would never write are read back leniently instead of
 * failing.
 */
#include "store/task_records.h"

#include <gtest/gtest.h>

#include "support/task_store_fixture.h"

namespace {

// Adds nothing to the fixture and only names the test group.
class TaskRecordsTest : public TaskStoreTest {};

TEST(TaskRecordWords, StatusWordsReadExactlyElsePending) {
    // The last case is built with an explicit length of 5, so its NUL byte is part of the word and
    // must not match "done".
    const std::pair<std::string, TaskStatus> cases[] = {
        {"pending", TaskStatus::pending},     {"in_progress", TaskStatus::in_progress},
        {"done", TaskStatus::done},           {"skipped", TaskStatus::skipped},
        {"postponed", TaskStatus::postponed}, {"Done", TaskStatus::pending},
        {"DONE", TaskStatus::pending},        {"", TaskStatus::pending},
        {"in progress", TaskStatus::pending}, {std::string("done\0", 5), TaskStatus::pending},
    };
    for (const auto& [word, status] : cases) EXPECT_EQ(taskStatusFromWord(word), status) << word;
    // Each enum value from 0 to 4 survives a round trip through its word.
    for (int v = 0; v <= 4; ++v) {
        EXPECT_EQ(taskStatusFromWord(taskStatusWord(static_cast<TaskStatus>(v))), static_cast<TaskStatus>(v));
    }
}

TEST(TaskRecordWords, RecurrenceWordsReadExactlyElseOnce) {
    const std::pair<std::string, RecurrenceKind> cases[] = {
        {"once", RecurrenceKind::once},
        {"daily", RecurrenceKind::daily},
        {"weekdays", RecurrenceKind::weekdays},
        {"weekly", RecurrenceKind::weekly},
        {"monthly", RecurrenceKind::monthly},
        {"custom", RecurrenceKind::custom},
        {"WEEKLY", RecurrenceKind::once},
        {"Weekly", RecurrenceKind::once},
        {"", RecurrenceKind::once},
        {"yearly", RecurrenceKind::once},
    };
    for (const auto& [word, kind] : cases) EXPECT_EQ(recurrenceFromWord(word), kind) << word;
    // Recurrence values outside the enum, such as 6 and 255, give the word "once".
    EXPECT_STREQ(recurrenceWord(static_cast<RecurrenceKind>(6)), "once");
    EXPECT_STREQ(recurrenceWord(static_cast<RecurrenceKind>(255)), "once");
}

TEST(TaskRecordWords, NewRecordsHaveTheirDefaults) {
    const TaskSeries s;
    EXPECT_TRUE(s.active);
    EXPECT_EQ(s.recurrence, RecurrenceKind::once);
    EXPECT_EQ(s.category, "general");
    EXPECT_EQ(s.monthly_day, 1);
    EXPECT_EQ(s.weekday_mask, 0);
    EXPECT_EQ(s.planned_amount_minor, 0);
    EXPECT_TRUE(s.title.empty() && s.valid_from.empty() && s.finance_category.empty());
    const TaskInstance i;
    EXPECT_EQ(i.status, TaskStatus::pending);
    EXPECT_EQ(i.category, "general");
    EXPECT_EQ(TaskStats{}.total(), 0);
}

TEST_F(TaskRecordsTest, SeriesComesBackAsWrittenEveryField) {
    TaskSeries s;
    s.person_id = person;
    // The title holds an embedded NUL and SQL punctuation, with its length of 33 set explicitly,
    // and it must come back byte for byte.
    s.title = std::string("Tea\0'; DROP TABLE task_series; --", 33);
    s.notes = "line1\nline2 «ёж»";
    s.category = "work";
    s.start_time = "07:45";
    // A negative duration and an amount far beyond 32 bits are stored exactly as given.
    s.duration_min = -15;
    s.recurrence = RecurrenceKind::custom;
    s.weekday_mask = 0x55;
    s.monthly_day = 31;
    s.valid_from = "2024-02-29";
    s.valid_until = "2025-01-01";
    s.active = false;
    s.reschedulable = true;
    s.planned_amount_minor = -9'000'000'000'000LL;
    s.finance_category = "food";
    s.id = tasks.createSeries(s);

    auto back = tasks.series(s.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, s.id);
    EXPECT_EQ(back->person_id, s.person_id);
    EXPECT_EQ(back->title, s.title);
    EXPECT_EQ(back->notes, s.notes);
    EXPECT_EQ(back->category, s.category);
    EXPECT_EQ(back->start_time, s.start_time);
    EXPECT_EQ(back->duration_min, s.duration_min);
    EXPECT_EQ(back->recurrence, s.recurrence);
    EXPECT_EQ(back->weekday_mask, s.weekday_mask);
    EXPECT_EQ(back->monthly_day, s.monthly_day);
    EXPECT_EQ(back->valid_from, s.valid_from);
    EXPECT_EQ(back->valid_until, s.valid_until);
    EXPECT_EQ(back->active, s.active);
    EXPECT_EQ(back->reschedulable, s.reschedulable);
    EXPECT_EQ(back->planned_amount_minor, s.planned_amount_minor);
    EXPECT_EQ(back->finance_category, s.finance_category);
}

TEST_F(TaskRecordsTest, RecurrenceOutOfRangeIsStoredAsOnce) {
    // Recurrence 9 has no word, so creating the series stores "once", as the SQL count confirms.
    TaskSeries s = makeSeries(person, static_cast<RecurrenceKind>(9), "2024-01-01");
    s.id = tasks.createSeries(s);
    EXPECT_EQ(tasks.series(s.id)->recurrence, RecurrenceKind::once);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_series WHERE recurrence='once'"), 1);
}

TEST_F(TaskRecordsTest, ColumnsOnlyADamagedFileHoldsReadLeniently) {
    TaskSeries s = create(makeSeries(person, RecurrenceKind::weekly, "2024-01-01"));
    // Writes values the repository itself does not produce: a mask wider than 8 bits and an
    // upper-case recurrence word.
    db().exec("UPDATE task_series SET weekday_mask=300, recurrence='WEEKLY' WHERE id=" + std::to_string(s.id));
    auto back = tasks.series(s.id);
    // The mask is read back cut to its low 8 bits, so 300 becomes 44. The unknown word reads as
    // once.
    EXPECT_EQ(back->weekday_mask, 300 & 0xff);
    EXPECT_EQ(back->recurrence, RecurrenceKind::once);

    long long id = tasks.insertInstanceIfMissing(s, "2024-01-01");
    for (const char* word : {"Done", "DONE", "", "archived"}) {
        setInstanceColumn(id, "status", word);
        EXPECT_EQ(tasks.instance(id)->status, TaskStatus::pending) << word;
    }
}

TEST_F(TaskRecordsTest, SeriesLevelCheckItemReadsInstanceZero) {
    TaskSeries s = create(makeSeries(person, RecurrenceKind::daily));
    // An instance id of 0 marks a series-level item. It is stored as a NULL instance_id and read
    // back as 0.
    tasks.addCheckItem(s.id, 0, "line");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_checkitem WHERE instance_id IS NULL"), 1);
    auto items = tasks.checkItemsForSeries(s.id);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].instance_id, 0);
    EXPECT_EQ(items[0].series_id, s.id);
}

}  // namespace
