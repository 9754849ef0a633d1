/*
 * Tests the template service's apply, undo, profile filtering, duplicate and free-name functions
 * against a real database. Series, instances and check items are created through the task store
 * and materializer inherited from TaskStoreTest, and results are then read back through the same
 * store. The clock is fixed at 09:00 on kToday, which is the "today" that undo clips against. Each
 * test builds its own rows, so tests share no state.
 */
#include "domain/template_service.h"

#include <gtest/gtest.h>

#include "store/db.h"
#include "support/task_store_fixture.h"
#include "support/test_clock.h"

namespace {

constexpr const char* kToday = "2024-05-15";  // a Wednesday
constexpr const char* kFriday = "2024-05-17";

// Reduces check items to their titles in stored order, so a whole checklist can be compared in one
// EXPECT_EQ.
std::vector<std::string> titlesOf(const std::vector<CheckItem>& items) {
    std::vector<std::string> titles;
    for (const CheckItem& item : items) titles.push_back(item.title);
    return titles;
}

class TemplateServiceTest : public TaskStoreTest {
protected:
    // Creates a series for the given profile and returns its id; an empty until leaves the series
    // open-ended, as the undo tests rely on.
    long long addSeries(long long owner, RecurrenceKind recurrence, const std::string& from,
                        const std::string& until = "") {
        return create(makeSeries(owner, recurrence, from, until)).id;
    }

    // The series' instance on the date, or nothing.
    std::optional<TaskInstance> instanceOn(long long seriesId, const std::string& date) {
        // Looks the instance up by series and date directly in SQL, because the store is only
        // asked for instances by id.
        Statement st(db(), "SELECT id FROM task_instance WHERE series_id=? AND date=?");
        st.bind(1, seriesId);
        st.bind(2, date);
        // No row means the materializer made no instance for that date, which several tests assert
        // on purpose.
        if (!st.step()) return std::nullopt;
        return tasks.instance(st.colInt(0));
    }

    // Fixed at 09:00 on kToday, so every date comparison in these tests is against 2024-05-15.
    TestClock clock{std::string(kToday).append(" 09:00")};
    // A second profile, so tests can check that apply and undo only touch the series of the
    // profile they are given.
    long long other = insertPerson(db(), "B");
    TemplateRepository templates{db()};
};

TEST_F(TemplateServiceTest, ApplyToOneDayMakesEveryItemASingleTaskOnTheStartDate) {
    TemplateItem gym;
    gym.title = "Gym";
    gym.notes = "bring a towel";
    gym.category = "sport";
    gym.start_time = "18:30";
    gym.duration_min = 90;
    gym.recurrence = RecurrenceKind::weekly;
    gym.weekday_mask = 0b0000101;  // Monday and Wednesday
    gym.monthly_day = 20;
    gym.reschedulable = true;
    gym.planned_amount_minor = -50000;
    gym.checklist = "shoes\nbottle";

    // With false the item is applied to one day: its recurrence, weekday mask and monthly day are
    // replaced by a single task on kFriday, while every other field is copied.
    const std::vector<long long> ids = tplsvc::apply(tasks, materializer, {gym}, person, kFriday, false);

    ASSERT_EQ(ids.size(), 1u);
    const std::optional<TaskSeries> series = tasks.series(ids[0]);
    ASSERT_TRUE(series);
    EXPECT_EQ(series->person_id, person);
    EXPECT_EQ(series->recurrence, RecurrenceKind::once);
    EXPECT_EQ(series->weekday_mask, 0);
    // Monthly day falls back to 1, not to the item's 20, so no part of the weekly or monthly rule
    // carries over.
    EXPECT_EQ(series->monthly_day, 1);
    EXPECT_EQ(series->valid_from, kFriday);
    EXPECT_EQ(series->valid_until, "");
    EXPECT_TRUE(series->active);
    EXPECT_EQ(series->finance_category, "");
    EXPECT_EQ(series->title, "Gym");
    EXPECT_EQ(series->notes, "bring a towel");
    EXPECT_EQ(series->category, "sport");
    EXPECT_EQ(series->start_time, "18:30");
    EXPECT_EQ(series->duration_min, 90);
    EXPECT_TRUE(series->reschedulable);
    EXPECT_EQ(series->planned_amount_minor, -50000);

    const std::optional<TaskInstance> friday = instanceOn(ids[0], kFriday);
    ASSERT_TRUE(friday);
    // Each line of the item's checklist becomes a check item on the Friday instance.
    EXPECT_EQ(checkTitles(friday->id), (std::vector<std::string>{"shoes", "bottle"}));
}

TEST_F(TemplateServiceTest, ApplyAsSeriesKeepsTheRuleAndMaterialisesTheStartDateForTheProfile) {
    const long long older = addSeries(person, RecurrenceKind::daily, "2024-05-01");
    const long long othersSeries = addSeries(other, RecurrenceKind::daily, "2024-05-01");

    TemplateItem mondays;
    mondays.title = "Mondays only";
    mondays.recurrence = RecurrenceKind::weekly;
    mondays.weekday_mask = 0b0000001;
    TemplateItem daily;
    daily.title = "Every day";
    daily.recurrence = RecurrenceKind::daily;
    daily.checklist = "Buy milk\n   \n  Call mom  \r\n";
    TemplateItem monthly;
    monthly.title = "Rent";
    monthly.recurrence = RecurrenceKind::monthly;
    monthly.monthly_day = 17;

    // With true each item keeps its rule, and the ids come back in item order, so ids[0..2] are
    // mondays, daily and monthly.
    const std::vector<long long> ids =
        tplsvc::apply(tasks, materializer, {mondays, daily, monthly}, person, kFriday, true);

    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(tasks.series(ids[0])->recurrence, RecurrenceKind::weekly);
    EXPECT_EQ(tasks.series(ids[0])->weekday_mask, 0b0000001);
    EXPECT_EQ(tasks.series(ids[2])->monthly_day, 17);
    EXPECT_FALSE(instanceOn(ids[0], kFriday));  // Friday is no Monday
    // The monthly day is 17 and kFriday is 2024-05-17, so the monthly series does get an instance
    // on the start date.
    EXPECT_TRUE(instanceOn(ids[2], kFriday));

    // The raw checklist had a blank line, surrounding spaces and a trailing \r\n; only the two
    // trimmed, non-blank lines are kept.
    EXPECT_EQ(titlesOf(tasks.checkItemsForSeries(ids[1])), (std::vector<std::string>{"Buy milk", "Call mom"}));
    const std::optional<TaskInstance> dailyFriday = instanceOn(ids[1], kFriday);
    ASSERT_TRUE(dailyFriday);
    const std::vector<CheckItem> copied = tasks.checkItemsForInstance(dailyFriday->id);
    EXPECT_EQ(titlesOf(copied), (std::vector<std::string>{"Buy milk", "Call mom"}));
    for (const CheckItem& item : copied) EXPECT_FALSE(item.checked);

    // An older series of the same profile gets its instance on the start date too, because apply
    // materialises that date for the whole profile and not only for the new series.
    EXPECT_TRUE(instanceOn(older, kFriday));
    EXPECT_FALSE(instanceOn(older, "2024-05-18"));  // only the start date is materialised
    EXPECT_FALSE(instanceOn(othersSeries, kFriday));
}

TEST_F(TemplateServiceTest, ApplyingNoItemsStillMaterialisesTheStartDate) {
    const long long older = addSeries(person, RecurrenceKind::daily, "2024-05-01");
    // No items gives no ids, yet the materialisation of the start date still happens.
    EXPECT_TRUE(tplsvc::apply(tasks, materializer, {}, person, kFriday, true).empty());
    EXPECT_TRUE(instanceOn(older, kFriday));
}

TEST_F(TemplateServiceTest, UndoDeletesUntouchedTasksAndEndsTheSeriesThatKeepSome) {
    // All untouched from today on: instances and series go.
    const long long fresh = addSeries(person, RecurrenceKind::daily, kToday);
    // Done yesterday, untouched from today: the untouched go, the series ends yesterday.
    const long long started = addSeries(person, RecurrenceKind::daily, "2024-05-14");
    // Ended before today: nothing of it is today or later, and it is left alone.
    const long long ended = addSeries(person, RecurrenceKind::daily, "2024-05-10", "2024-05-12");
    // Ends today: today's instance goes and it now ends yesterday.
    const long long endsToday = addSeries(person, RecurrenceKind::daily, "2024-05-13", kToday);
    // Reminded today: the instance stays, so the series stays and ends yesterday.
    const long long reminded = addSeries(person, RecurrenceKind::once, kToday);
    // Materialises 05-10 to 05-17, so fresh has 3 instances, started 4, ended 3, endsToday 3 and
    // reminded 1 before the undo runs.
    materializer.ensureRange(person, "2024-05-10", "2024-05-17");
    tasks.completeInstance(instanceOn(started, "2024-05-14")->id, 0, false, "gui", "2024-05-14 10:00");
    tasks.markNotified({instanceOn(reminded, kToday)->id});
    // An id whose series is already deleted must be skipped without counting toward any total.
    const long long gone = addSeries(person, RecurrenceKind::once, kToday);
    tasks.deleteSeries(gone);

    const std::vector<long long> ids = {fresh, started, ended, endsToday, reminded, gone};
    const tplsvc::UndoApplyResult first = tplsvc::undoApply(tasks, person, ids, kToday);

    // fresh loses 15, 16 and 17; started loses the same three and keeps its completed 14;
    // endsToday loses only 15; reminded keeps its notified instance, and ended has nothing from
    // today on.
    EXPECT_EQ(first.tasksDeleted, 3 + 3 + 0 + 1 + 0);
    EXPECT_EQ(first.seriesDeleted, 1);
    // The clipped series are started, endsToday and reminded; each now ends the day before today,
    // 2024-05-14.
    EXPECT_EQ(first.seriesClipped, 3);
    EXPECT_FALSE(tasks.series(fresh));
    EXPECT_EQ(tasks.series(started)->valid_until, "2024-05-14");
    EXPECT_EQ(tasks.seriesInstanceCount(started), 1);
    EXPECT_EQ(tasks.series(ended)->valid_until, "2024-05-12");
    EXPECT_EQ(tasks.seriesInstanceCount(ended), 3);
    EXPECT_EQ(tasks.series(endsToday)->valid_until, "2024-05-14");
    EXPECT_EQ(tasks.seriesInstanceCount(endsToday), 2);
    EXPECT_EQ(tasks.series(reminded)->valid_until, "2024-05-14");
    EXPECT_TRUE(instanceOn(reminded, kToday));
    EXPECT_TRUE(tasks.series(reminded)->active);

    // A second undo over the same ids finds nothing untouched from today on and nothing left to
    // clip, so undo can be repeated safely.
    const tplsvc::UndoApplyResult again = tplsvc::undoApply(tasks, person, ids, kToday);
    EXPECT_EQ(again.tasksDeleted, 0);
    EXPECT_EQ(again.seriesDeleted, 0);
    EXPECT_EQ(again.seriesClipped, 0);
}

TEST_F(TemplateServiceTest, UndoLeavesTheSeriesOfOtherProfilesAlone) {
    const long long mine = addSeries(person, RecurrenceKind::daily, kToday);
    const long long theirs = addSeries(other, RecurrenceKind::daily, kToday);
    materializer.ensureRange(person, kToday, kFriday);
    materializer.ensureRange(other, kToday, kFriday);
    const long long gone = addSeries(person, RecurrenceKind::once, kToday);
    tasks.deleteSeries(gone);

    // Keeps only ids of existing series owned by the profile, in input order: theirs belongs to
    // another profile and gone no longer exists.
    EXPECT_EQ(tplsvc::ownSeries(tasks, person, {theirs, mine, gone}), (std::vector<long long>{mine}));
    const tplsvc::UndoApplyResult result = tplsvc::undoApply(tasks, person, {theirs, mine}, kToday);
    // mine had 15, 16 and 17 materialised, all untouched, so all three go along with the series;
    // theirs keeps its three and stays open.
    EXPECT_EQ(result.tasksDeleted, 3);
    EXPECT_EQ(result.seriesDeleted, 1);
    EXPECT_EQ(result.seriesClipped, 0);
    EXPECT_EQ(tasks.seriesInstanceCount(theirs), 3);
    EXPECT_EQ(tasks.series(theirs)->valid_until, "");
}

TEST_F(TemplateServiceTest, ApplyAndUndoAreAllOrNothing) {
    // The second item's checklist line cannot be stored: the first item's series must not stay.
    db().exec("CREATE TRIGGER refuse_boom BEFORE INSERT ON task_checkitem WHEN NEW.title = 'boom' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TemplateItem fine;
    fine.title = "Fine";
    fine.checklist = "ok";
    TemplateItem failing;
    failing.title = "Failing";
    failing.checklist = "boom";
    EXPECT_THROW(tplsvc::apply(tasks, materializer, {fine, failing}, person, kToday, true), SqlError);
    // No series and no check item remain, so apply has to roll back the first item's writes along
    // with the second's.
    EXPECT_EQ(queryInt("SELECT count(*) FROM task_series"), 0);
    EXPECT_EQ(queryInt("SELECT count(*) FROM task_checkitem"), 0);

    // An undo that fails on its second series leaves the first one as it was.
    const long long first = addSeries(person, RecurrenceKind::daily, kToday);
    const long long second = addSeries(person, RecurrenceKind::daily, kToday);
    materializer.ensureRange(person, kToday, kFriday);
    // This trigger refuses to delete only the second series, which makes undo fail partway through
    // its list.
    db().exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON task_series WHEN OLD.id = " + std::to_string(second) +
              " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(tplsvc::undoApply(tasks, person, {first, second}, kToday), SqlError);
    EXPECT_TRUE(tasks.series(first));
    // The first series keeps its three instances, so the deletions made before the failure were
    // rolled back too.
    EXPECT_EQ(tasks.seriesInstanceCount(first), 3);
    EXPECT_EQ(tasks.seriesInstanceCount(second), 3);
}

TEST_F(TemplateServiceTest, DuplicateCopiesUnderAFreeNameWithTheSameSuffixInBothLanguages) {
    Template week;
    week.name = "Week";
    week.description = "about";
    TemplateItem a;
    a.title = "a";
    a.checklist = "x\ny";
    TemplateItem b;
    b.title = "b";
    const long long source = templates.create(week, {a, b});

    const long long first = tplsvc::duplicate(templates, source);
    const long long second = tplsvc::duplicate(templates, source);

    // The first copy gets the suffix; the second finds that name taken, and the free-name search
    // gives it " (2)".
    EXPECT_EQ(templates.get(first)->name, "Week (копия)");
    // Pins the suffix's length in bytes as UTF-8, so a change to the literal or its encoding shows
    // up here.
    EXPECT_EQ(std::string(" (копия)").size(), 13u);
    EXPECT_EQ(templates.get(second)->name, "Week (копия) (2)");
    EXPECT_EQ(templates.get(first)->description, "about");
    const std::vector<TemplateItem> copied = templates.items(first);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].title, "a");
    EXPECT_EQ(copied[0].checklist, "x\ny");
    EXPECT_EQ(copied[1].title, "b");
    EXPECT_EQ(templates.items(source).size(), 2u);

    // A missing source returns 0 and creates nothing: the count stays at 3, the source plus its
    // two copies.
    EXPECT_EQ(tplsvc::duplicate(templates, 9999), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM template"), 3);
}

TEST_F(TemplateServiceTest, FreeNameCountsUpFromTwo) {
    // A name that is not taken comes back unchanged, with no number added.
    EXPECT_EQ(tplsvc::freeName(templates, "Week"), "Week");
    for (const char* name : {"Week", "Week (2)", "Week (3)"}) {
        Template tpl;
        tpl.name = name;
        templates.create(tpl, {});
    }
    // Numbering starts at 2 and takes the first free number: with Week, (2) and (3) all taken, the
    // result is (4).
    EXPECT_EQ(tplsvc::freeName(templates, "Week"), "Week (4)");
    // Comparison is case-sensitive, so "week" counts as free even though "Week" is taken.
    EXPECT_EQ(tplsvc::freeName(templates, "week"), "week");
}

}  // namespace
