// Every store write that takes an amount keeps it within the money range: an amount outside
// it is a clear error and nothing is stored.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/money.h"
#include "store/finance_repository.h"
#include "store/task_transitions.h"
#include "store/template_repository.h"
#include "support/task_store_fixture.h"

namespace {

// One minor unit past the largest allowed magnitude; the range is symmetric, since the tests treat
// both kMaxAbsMinor and its negation as valid.
constexpr int64_t kTooBig = money::kMaxAbsMinor + 1;
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

class MoneyRangeStoreTest : public TaskStoreTest {
protected:
    // What the writes below can leave behind: every amount column of every table, and the
    // template names, as one text.
    std::string storedAmounts() {
        // UNION ALL keeps duplicate amounts so one more stored row still changes the text, IFNULL
        // turns an empty result into '' so the text is defined on empty tables, and the template
        // names after '/' show a template row or rename that was written even though its items
        // were refused.
        Statement st(db(),
                     "SELECT IFNULL((SELECT group_concat(v, ',') FROM ("
                     "SELECT planned_amount_minor AS v FROM task_series UNION ALL "
                     "SELECT planned_amount_minor FROM task_instance UNION ALL "
                     "SELECT actual_amount_minor FROM task_instance UNION ALL "
                     "SELECT amount_minor FROM finance_transaction UNION ALL "
                     "SELECT planned_minor FROM finance_transaction UNION ALL "
                     "SELECT planned_amount_minor FROM template_item)), '') "
                     "|| '/' || IFNULL((SELECT group_concat(name) FROM template), '')");
        st.step();
        return st.colText(0);
    }

    // Builds a transaction for the fixture's person on a fixed date; other fields keep
    // FinanceTransaction's defaults.
    FinanceTransaction transaction(int64_t amount, int64_t planned) {
        FinanceTransaction t;
        t.person_id = person;
        t.amount_minor = amount;
        t.planned_minor = planned;
        t.date = "2024-03-01";
        return t;
    }

    TemplateItem item(int64_t planned) {
        TemplateItem i;
        i.title = "item";
        i.planned_amount_minor = planned;
        return i;
    }

    FinanceRepository finance{db()};
    TemplateRepository templates{db()};
};

// Both edges pass through every write path: the task paths and the template item take the signed
// edge, while finance.add gets its absolute value. Each round uses its own one-off series and a
// template named after the edge, so the two rounds do not collide on the unique template name.
TEST_F(MoneyRangeStoreTest, EveryWriteTakesTheEdgesOfTheRange) {
    for (int64_t edge : {money::kMaxAbsMinor, -money::kMaxAbsMinor}) {
        TaskSeries s = makeSeries(person, RecurrenceKind::once, "2024-03-01", "2024-03-01");
        s.planned_amount_minor = edge;
        s = create(s);
        s.title = "edited";
        tasks.updateSeries(s);
        materializer.ensureRange(person, "2024-03-01", "2024-03-01");
        TaskInstance i = tasks.instancesForDate(person, "2024-03-01").back();
        tasks.updateInstanceFields(i);
        // The edge is stored as the actual amount, which the last check of the round reads back.
        tasks.completeInstance(i.id, edge, false, "gui", "2024-03-01 10:00");
        finance.add(transaction(edge < 0 ? -edge : edge, edge < 0 ? -edge : edge));
        templates.create(Template{0, "t" + std::to_string(edge), "", false}, {item(edge)});
        EXPECT_EQ(tasks.instance(i.id)->actual_amount_minor, edge);
    }
}

// Every refused write must throw std::out_of_range with this exact message and leave
// storedAmounts() and the instance's pending status as they were before the loop. The bad values
// are one past each edge and the two int64_t extremes; kInt64Min has no positive counterpart in
// int64_t.
TEST_F(MoneyRangeStoreTest, AnAmountOutsideTheRangeIsRefusedAndNothingIsStored) {
    TaskSeries stored = create(makeSeries(person, RecurrenceKind::once, "2024-03-01", "2024-03-01"));
    materializer.ensureRange(person, "2024-03-01", "2024-03-01");
    const TaskInstance instance = tasks.instancesForDate(person, "2024-03-01").front();
    const long long tplId = templates.create(Template{0, "Week", "", false}, {item(5)});
    const std::string before = storedAmounts();

    for (int64_t bad : {kTooBig, -kTooBig, kInt64Min, std::numeric_limits<int64_t>::max()}) {
        const std::vector<std::pair<std::string, std::function<void()>>> writes = {
            {"createSeries",
             [&] {
                 TaskSeries s = makeSeries(person, RecurrenceKind::daily);
                 s.planned_amount_minor = bad;
                 tasks.createSeries(s);
             }},
            {"updateSeries",
             [&] {
                 TaskSeries s = stored;
                 s.planned_amount_minor = bad;
                 tasks.updateSeries(s);
             }},
            {"applySeriesEditsToFuture",
             [&] {
                 TaskSeries s = stored;
                 s.planned_amount_minor = bad;
                 tasks.applySeriesEditsToFuture(s);
             }},
            {"updateInstanceFields",
             [&] {
                 TaskInstance i = instance;
                 i.planned_amount_minor = bad;
                 tasks.updateInstanceFields(i);
             }},
            {"completeInstance", [&] { tasks.completeInstance(instance.id, bad, true, "gui", "2024-03-01 10:00"); }},
            {"completeInstanceIf",
             [&] { completeInstanceIf(db(), instance.id, bad, true, "gui", "2024-03-01 10:00", kOpenStatuses); }},
            {"finance amount", [&] { finance.add(transaction(bad, 0)); }},
            {"finance planned", [&] { finance.add(transaction(100, bad)); }},
            {"template create", [&] { templates.create(Template{0, "New", "", false}, {item(1), item(bad)}); }},
            {"template update", [&] { templates.update(Template{tplId, "Renamed", "", false}, {item(1), item(bad)}); }},
        };
        for (const auto& [name, write] : writes) {
            // Names the write and the value in any failure, since one loop body checks every write
            // with every bad value.
            SCOPED_TRACE(name + " " + std::to_string(bad));
            try {
                write();
                ADD_FAILURE() << "stored";
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "amount out of range");
            }
            EXPECT_EQ(storedAmounts(), before);
            EXPECT_EQ(tasks.instance(instance.id)->status, TaskStatus::pending);
        }
    }
}

}  // namespace

// money::add and money::sum return std::nullopt only when the exact result leaves int64_t, not
// when it leaves the money range: two maximal amounts add fine, 9000 of them still fit while 9300
// do not, opposite extremes cancel to -1, and the empty sum is 0.
TEST(MoneySums, AddAndSumReportOverflowInsteadOfWrapping) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(money::add(money::kMaxAbsMinor, money::kMaxAbsMinor), 2 * money::kMaxAbsMinor);
    EXPECT_EQ(money::add(kMax, 1), std::nullopt);
    EXPECT_EQ(money::add(kInt64Min, -1), std::nullopt);
    EXPECT_EQ(money::add(kMax, kInt64Min), -1);
    const std::vector<int64_t> fits(9000, money::kMaxAbsMinor);
    EXPECT_EQ(money::sum(fits), 9000 * money::kMaxAbsMinor);
    const std::vector<int64_t> overflows(9300, money::kMaxAbsMinor);
    EXPECT_EQ(money::sum(overflows), std::nullopt);
    EXPECT_EQ(money::sum({}), 0);
}
