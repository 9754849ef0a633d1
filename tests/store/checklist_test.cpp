/*
 * Tests checklist lines in the task store. Lines with instance id 0 form a series' template list,
 * other lines belong to one instance, and each list is ordered on its own. The tests cover
 * appending, copying the template into an instance, editing, ticking, deleting, progress counts,
 * refusal for unknown owners, and removal of lines along with their instance or series. The
 * fixture makes one daily series and one instance of it before each test.
 */
#include <gtest/gtest.h>

#include "support/task_store_fixture.h"

namespace {

class ChecklistTest : public TaskStoreTest {
protected:
    TaskSeries series = create(makeSeries(person, RecurrenceKind::daily));
    // Members start in declaration order, so series already exists when the instance is inserted.
    long long inst = tasks.insertInstanceIfMissing(series, "2024-05-10");
};

TEST_F(ChecklistTest, AppendsTakeTheNextPositionOfTheirOwnList) {
    for (const char* title : {"a", "b", "c"}) tasks.addCheckItem(series.id, 0, title);
    auto lines = tasks.checkItemsForSeries(series.id);
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].sort_order, i);
        EXPECT_EQ(lines[i].instance_id, 0);
        EXPECT_FALSE(lines[i].checked);
    }

    long long first = tasks.addCheckItem(series.id, inst, "x");
    // Raising the first line to 5 shows that an append takes the list's highest sort_order plus
    // one, so "y" gets 6 rather than 1.
    db().exec("UPDATE task_checkitem SET sort_order=5 WHERE id=" + std::to_string(first));
    tasks.addCheckItem(series.id, inst, "y");
    auto items = tasks.checkItemsForInstance(inst);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].sort_order, 6);
    EXPECT_EQ(items[1].instance_id, inst);
    EXPECT_EQ(tasks.checkItemsForSeries(series.id).size(), 3u);
}

TEST_F(ChecklistTest, CopyAppendsTheTemplateUncheckedInDisplayOrder) {
    long long a = tasks.addCheckItem(series.id, 0, "a");
    long long b = tasks.addCheckItem(series.id, 0, "b");
    long long c = tasks.addCheckItem(series.id, 0, "c");
    db().exec("UPDATE task_checkitem SET sort_order=0 WHERE id IN (" + std::to_string(a) + "," + std::to_string(b) +
              ")");
    db().exec("UPDATE task_checkitem SET sort_order=1, checked=1 WHERE id=" + std::to_string(c));
    long long bare = tasks.insertInstanceIfMissing(series, "2024-06-01");
    // Clears every instance line, so the two copies below are the only lines bare holds.
    db().exec("DELETE FROM task_checkitem WHERE instance_id IS NOT NULL");

    tasks.copyChecklistToInstance(series.id, bare);
    // A second copy appends again rather than skipping lines already there, giving 3 + 3 = 6.
    tasks.copyChecklistToInstance(series.id, bare);
    auto items = tasks.checkItemsForInstance(bare);
    ASSERT_EQ(items.size(), 6u);
    // Equal sort orders fall back to id order, so the second copy of the 0s comes before the 1s.
    EXPECT_EQ(checkTitles(bare), (std::vector<std::string>{"a", "b", "a", "b", "c", "c"}));
    for (const CheckItem& item : items) EXPECT_FALSE(item.checked);
}

TEST_F(ChecklistTest, EditsTicksDeletesAndProgress) {
    // Progress is the pair (checked, total), and an empty list gives (0, 0).
    EXPECT_EQ(tasks.checkProgress(inst), std::make_pair(0, 0));
    std::vector<long long> ids;
    for (const char* title : {"a", "b", "c", "d"}) ids.push_back(tasks.addCheckItem(series.id, inst, title));
    tasks.setCheckItemChecked(ids[2], true);
    EXPECT_EQ(tasks.checkProgress(inst), std::make_pair(1, 4));

    tasks.updateCheckItem(ids[0], "renamed");
    tasks.deleteCheckItem(ids[1]);
    tasks.setCheckItemChecked(ids[2], false);
    // Unknown ids neither throw nor change any line.
    tasks.updateCheckItem(999, "nobody");
    tasks.deleteCheckItem(999);
    EXPECT_EQ(checkTitles(inst), (std::vector<std::string>{"renamed", "c", "d"}));
    EXPECT_EQ(tasks.checkProgress(inst), std::make_pair(0, 3));
    EXPECT_EQ(tasks.checkProgress(999), std::make_pair(0, 0));
}

TEST_F(ChecklistTest, ListsNeverMixLevels) {
    tasks.addCheckItem(series.id, 0, "template");
    tasks.addCheckItem(series.id, inst, "own");
    EXPECT_EQ(tasks.checkItemsForSeries(series.id).size(), 1u);
    EXPECT_EQ(checkTitles(inst), std::vector<std::string>{"own"});
}

TEST_F(ChecklistTest, ALineForAMissingSeriesOrInstanceIsRefused) {
    // Both the unknown series and the unknown instance 999 are refused with SqlError, and no line
    // is written.
    EXPECT_THROW(tasks.addCheckItem(999, 0, "x"), SqlError);
    EXPECT_THROW(tasks.addCheckItem(series.id, 999, "x"), SqlError);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_checkitem"), 0);
}

TEST_F(ChecklistTest, DeletingAnInstanceOrSeriesTakesItsLines) {
    tasks.addCheckItem(series.id, 0, "template");
    // Made after a template line exists, this instance starts with a copy of it, as the check on
    // other shows.
    long long other = tasks.insertInstanceIfMissing(series, "2024-05-11");
    tasks.addCheckItem(series.id, inst, "own");
    tasks.deleteInstance(inst);
    EXPECT_TRUE(tasks.checkItemsForInstance(inst).empty());
    EXPECT_EQ(checkTitles(other), std::vector<std::string>{"template"});
    tasks.deleteSeries(series.id);
    // Deleting the series removes its template line and the copy held by other.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM task_checkitem"), 0);
}

}  // namespace
