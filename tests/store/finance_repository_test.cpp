/*
 * Exercises the finance repository over persons Anna and Boris. The checks cover the kind word
 * mapping, how each field is stored and read back, instance links, and inclusive date ranges with
 * their ordering. Further checks cover month ends, totals that treat every kind but exact "income"
 * as expense, and overflow. Multi-person queries are checked with duplicate ids and an empty list.
 * Per-category sums are checked to keep kinds and exact labels apart. Helpers add through the
 * repository with defaults or bind any raw word as kind, and the largest id in the table serves as
 * the id of the row just added.
 */
#include "store/finance_repository.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/date.h"
#include "store/db.h"
#include "store/person_repository.h"
#include "support/task_rows_sql.h"
#include "support/temp_db.h"

namespace {

using Ids = std::vector<long long>;

class FinanceRepositoryTest : public TempDbTest {
protected:
    PersonRepository people{db()};
    FinanceRepository finance{db()};
    long long anna = people.create("Anna").id;
    long long boris = people.create("Boris").id;

    // Defaults every transaction to category "Food" and created_via "gui" unless a test overrides
    // them.
    FinanceTransaction tx(long long person, FinanceKind kind, long long amount, const std::string& date,
                          const std::string& category = "Food") {
        FinanceTransaction t;
        t.person_id = person;
        t.kind = kind;
        t.amount_minor = amount;
        t.date = date;
        t.category = category;
        t.created_via = "gui";
        return t;
    }
    long long add(long long person, FinanceKind kind, long long amount, const std::string& date,
                  const std::string& category = "Food") {
        finance.add(tx(person, kind, amount, date, category));
        return queryInt("SELECT MAX(id) FROM finance_transaction");
    }
    // Binds the word as the kind directly, so the tests can store words the FinanceKind enum
    // cannot produce.
    void addRawKind(const std::string& word, long long amount, const std::string& date) {
        Statement st(db(), "INSERT INTO finance_transaction(person_id, kind, amount_minor, date) VALUES(?,?,?,?)");
        st.bind(1, anna);
        st.bind(2, word);
        st.bind(3, amount);
        st.bind(4, date);
        st.exec();
    }
    static Ids idsOf(const std::vector<FinanceTransaction>& rows) {
        Ids ids;
        for (const auto& t : rows) ids.push_back(t.id);
        return ids;
    }
};

constexpr FinanceKind kIncome = FinanceKind::income;
constexpr FinanceKind kExpense = FinanceKind::expense;

TEST_F(FinanceRepositoryTest, KindWordsMapBothWays) {
    EXPECT_STREQ(financeKindWord(kIncome), "income");
    EXPECT_STREQ(financeKindWord(kExpense), "expense");
    // An enum value outside the two named kinds is written as "expense".
    EXPECT_STREQ(financeKindWord(static_cast<FinanceKind>(7)), "expense");
    const std::pair<const char*, FinanceKind> reads[] = {
        {"income", kIncome}, {"expense", kExpense}, {"", kExpense}, {"Income", kExpense},
        {"INCOME", kExpense}, {"income ", kExpense},
    };
    // On reading, only the exact lower-case "income" maps to income. Empty, capitalised and padded
    // words all read as expense.
    for (const auto& [word, kind] : reads) {
        addRawKind(word, 1, "2024-01-01");
        EXPECT_EQ(finance.forDate(anna, "2024-01-01").back().kind, kind) << "'" << word << "'";
    }
    add(anna, kIncome, 5, "2024-01-02");
    add(anna, kExpense, 5, "2024-01-02");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM finance_transaction WHERE date='2024-01-02' AND kind IN "
                       "('income','expense')"),
              2);
}

TEST_F(FinanceRepositoryTest, AddStoresEveryFieldAndInstanceZeroAsNull) {
    const long long instance = insertTaskRow(db(), anna, "2024-03-05");
    FinanceTransaction t = tx(anna, kIncome, 150000, "2024-03-05", "Зарплата");
    t.id = 999;  // ignored
    t.note = "аванс";
    t.created_via = "telegram";
    t.instance_id = instance;
    t.planned_minor = 120000;
    t.adjusted = true;
    finance.add(t);
    finance.add(tx(anna, kExpense, 1, "2024-03-05"));

    const auto rows = finance.forDate(anna, "2024-03-05");
    ASSERT_EQ(rows.size(), 2u);
    const FinanceTransaction& r = rows[0];
    // Row ids start at 1, so the 999 set before add is not used.
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(r.person_id, anna);
    EXPECT_EQ(r.kind, kIncome);
    EXPECT_EQ(r.category, "Зарплата");
    EXPECT_EQ(r.amount_minor, 150000);
    EXPECT_EQ(r.note, "аванс");
    EXPECT_EQ(r.created_via, "telegram");
    EXPECT_EQ(r.instance_id, instance);
    EXPECT_EQ(r.planned_minor, 120000);
    EXPECT_TRUE(r.adjusted);
    EXPECT_EQ(rows[1].instance_id, 0);
    // instance_id 0 is stored as NULL and reads back as 0.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM finance_transaction WHERE instance_id IS NULL"), 1);
}

TEST_F(FinanceRepositoryTest, DeletingTheInstanceKeepsItsTransactionsUnlinked) {
    const long long instance = insertTaskRow(db(), anna, "2024-03-05");
    FinanceTransaction t = tx(anna, kExpense, 100, "2024-03-05");
    t.instance_id = instance;
    finance.add(t);
    db().exec("DELETE FROM task_instance WHERE id=" + std::to_string(instance));
    const auto rows = finance.forDate(anna, "2024-03-05");
    ASSERT_EQ(rows.size(), 1u);
    // Deleting the task instance leaves the transaction in place with its link cleared to 0.
    EXPECT_EQ(rows[0].instance_id, 0);
    EXPECT_FALSE(finance.byInstance(instance));
}

TEST_F(FinanceRepositoryTest, AnInstanceThatDoesNotExistIsRefused) {
    FinanceTransaction t = tx(anna, kExpense, 100, "2024-03-05");
    t.instance_id = 42;
    EXPECT_THROW(finance.add(t), SqlError);
    // Person 77 was never created, so add is expected to throw here as well.
    EXPECT_THROW(finance.add(tx(77, kExpense, 100, "2024-03-05")), SqlError);  // no such profile
}

TEST_F(FinanceRepositoryTest, RemoveByInstanceTakesEveryTransactionOfThatInstanceOnly) {
    const long long a = insertTaskRow(db(), anna, "2024-03-05");
    const long long b = insertTaskRow(db(), anna, "2024-03-06");
    for (long long instance : {a, a, b}) {
        FinanceTransaction t = tx(anna, kExpense, 100, "2024-03-05");
        t.instance_id = instance;
        finance.add(t);
    }
    EXPECT_EQ(finance.byInstance(a)->id, 1);  // the first of two
    finance.removeByInstance(a);
    EXPECT_FALSE(finance.byInstance(a));
    EXPECT_EQ(finance.byInstance(b)->id, 3);
    finance.removeByInstance(a);  // none left: nothing happens
    finance.remove(3);
    // Removing an id that is already gone is expected to do nothing and not throw.
    finance.remove(3);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM finance_transaction"), 0);
}

TEST_F(FinanceRepositoryTest, RangesIncludeBothEndsAndOrderTiesById) {
    add(anna, kExpense, 1, "2024-02-29");
    const long long from1 = add(anna, kExpense, 1, "2024-03-01");
    const long long from2 = add(anna, kIncome, 1, "2024-03-01");
    const long long mid = add(anna, kExpense, 1, "2024-03-15");
    const long long to = add(anna, kExpense, 1, "2024-03-31");
    add(boris, kExpense, 1, "2024-03-15");
    add(anna, kExpense, 1, "2024-04-01");

    // Ranges include both ends, run newest date first, and break ties by id descending. forDate on
    // a single day lists by id ascending.
    EXPECT_EQ(idsOf(finance.forRange(anna, "2024-03-01", "2024-03-31")), (Ids{to, mid, from2, from1}));
    EXPECT_EQ(idsOf(finance.forMonth(anna, 2024, 3)), (Ids{to, mid, from2, from1}));
    EXPECT_EQ(idsOf(finance.forDate(anna, "2024-03-01")), (Ids{from1, from2}));
    // A range whose start comes after its end matches nothing.
    EXPECT_TRUE(finance.forRange(anna, "2024-03-31", "2024-03-01").empty());
}

TEST_F(FinanceRepositoryTest, MonthsEndOnTheirLastDay) {
    struct Case {
        int year, month;
        const char* last;
        const char* next;
    };
    // 2000 is a leap year because it divides by 400. 2100 is not, because it divides by 100 but
    // not by 400.
    const Case cases[] = {
        {2000, 2, "2000-02-29", "2000-03-01"}, {2023, 2, "2023-02-28", "2023-03-01"},
        {2024, 2, "2024-02-29", "2024-03-01"}, {2100, 2, "2100-02-28", "2100-03-01"},
        {2024, 4, "2024-04-30", "2024-05-01"}, {2024, 12, "2024-12-31", "2025-01-01"},
    };
    for (const Case& c : cases) {
        const std::string first = date::formatDate(c.year, c.month, 1);
        add(anna, kExpense, 1, first);
        add(anna, kExpense, 10, c.last);
        add(anna, kExpense, 100, c.next);
        add(anna, kIncome, 1000, c.last);
        const FinanceTotals totals = finance.totalsForMonth(anna, c.year, c.month);
        // Expense is 1 on the first day plus 10 on the last day, 11 in all. The 100 on the
        // following day lies outside the month.
        EXPECT_EQ(totals.expense, 11) << c.last;
        EXPECT_EQ(totals.income, 1000) << c.last;
        EXPECT_EQ(finance.forMonth(anna, c.year, c.month).size(), 3u) << c.last;
        EXPECT_EQ(finance.categoryTotals(anna, c.year, c.month, kExpense),
                  (std::vector<CategorySum>{{"Food", 11}}))
            << c.last;
        // Emptying the table keeps each month's sums from including the previous cases.
        db().exec("DELETE FROM finance_transaction");
    }
}

TEST_F(FinanceRepositoryTest, TotalsCountEveryWordButIncomeAsExpense) {
    EXPECT_EQ(finance.totalsForRange(anna, "2024-01-01", "2024-12-31").income, 0);
    add(anna, kIncome, 500, "2024-05-01");
    FinanceTotals onlyIncome = finance.totalsForRange(anna, "2024-01-01", "2024-12-31");
    EXPECT_EQ(onlyIncome.income, 500);
    EXPECT_EQ(onlyIncome.expense, 0);

    add(anna, kExpense, 30, "2024-05-01");
    addRawKind("", 4, "2024-05-02");
    addRawKind("Income", 2000, "2024-05-03");  // not exactly "income"
    addRawKind("refund", 1, "2024-05-03");
    const FinanceTotals totals = finance.totalsForRange(anna, "2024-01-01", "2024-12-31");
    EXPECT_EQ(totals.income, 500);
    // Worked through: 30 + 4 + 2000 + 1 = 2035. "Income" with a capital letter counts as expense.
    EXPECT_EQ(totals.expense, 30 + 4 + 2000 + 1);
}

// Only a file written by something else can hold such amounts: the store refuses them.
TEST_F(FinanceRepositoryTest, ATotalBeyond64BitsIsAnErrorNotAWrappedSum) {
    for (long long amount : {LLONG_MAX, 1LL}) {
        Statement st(db(), "INSERT INTO finance_transaction(person_id, kind, category, amount_minor, date, note, "
                           "created_via, planned_minor, adjusted) VALUES(?, 'expense', '', ?, '2024-05-01', '', "
                           "'gui', 0, 0)");
        st.bind(1, anna);
        st.bind(2, amount);
        st.exec();
    }
    // LLONG_MAX + 1 does not fit in 64 bits, and SQLite's SUM raises an integer overflow error
    // instead of wrapping. The test expects that error to surface as SqlError.
    EXPECT_THROW(finance.totalsForRange(anna, "2024-05-01", "2024-05-01"), SqlError);
}

TEST_F(FinanceRepositoryTest, PersonListsCountEachProfileOnceWhateverTheDuplicates) {
    const long long carl = people.create("Carl").id;
    add(anna, kExpense, 10, "2024-05-01");
    add(anna, kIncome, 1, "2024-05-01");
    add(boris, kExpense, 20, "2024-05-02");
    add(boris, kExpense, 5, "2024-05-02", "Taxi");
    add(carl, kIncome, 300, "2024-05-02");  // income only: no expense pair
    add(carl, kExpense, 7, "2024-06-01");   // outside the range

    const Ids list = {boris, anna, boris, carl, anna};
    // Duplicate ids count once. The result has Anna's 2 rows, Boris's 2 and Carl's May row. Carl's
    // June row falls outside the range.
    EXPECT_EQ(finance.forPersonsRange(list, "2024-05-01", "2024-05-31").size(), 5u);
    const FinanceTotals totals = finance.totalsForPersonsRange(list, "2024-05-01", "2024-05-31");
    // Expense is 10 + 20 + 5 = 35 and income is 1 + 300 = 301.
    EXPECT_EQ(totals.expense, 35);
    EXPECT_EQ(totals.income, 301);
    // Carl has no expense in the range, so he gets no entry at all, not a zero one.
    EXPECT_EQ(finance.memberExpenseRange(list, "2024-05-01", "2024-05-31"),
              (std::vector<PersonSum>{{anna, 10}, {boris, 25}}));
    EXPECT_EQ(finance.categoryTotalsPersonsRange(list, "2024-05-01", "2024-05-31", kExpense),
              (std::vector<CategorySum>{{"Food", 30}, {"Taxi", 5}}));
}

TEST_F(FinanceRepositoryTest, AnEmptyPersonListAnswersWithoutAStatement) {
    add(anna, kExpense, 10, "2024-05-01");
    // With the table gone any statement on it would fail to prepare.
    db().exec("DROP TABLE finance_transaction");
    const Ids none;
    EXPECT_TRUE(finance.forPersonsRange(none, "2024-01-01", "2024-12-31").empty());
    const FinanceTotals totals = finance.totalsForPersonsRange(none, "2024-01-01", "2024-12-31");
    EXPECT_EQ(totals.income, 0);
    EXPECT_EQ(totals.expense, 0);
    EXPECT_TRUE(finance.memberExpenseRange(none, "2024-01-01", "2024-12-31").empty());
    EXPECT_TRUE(finance.categoryTotalsPersonsRange(none, "2024-01-01", "2024-12-31", kIncome).empty());
    // A non-empty list does reach the dropped table and throws. That shows the empty calls above
    // returned before preparing anything.
    EXPECT_THROW(finance.forPersonsRange({anna}, "2024-01-01", "2024-12-31"), SqlError);
}

TEST_F(FinanceRepositoryTest, CategorySumsKeepKindsAndExactLabelsApart) {
    add(anna, kExpense, 100, "2024-05-01", "food");
    add(anna, kExpense, 300, "2024-05-02", "Food");
    add(anna, kExpense, 100, "2024-05-03", "Bar");
    add(anna, kExpense, 50, "2024-05-03", "Food ");
    add(anna, kIncome, 9999, "2024-05-03", "Food");
    add(anna, kExpense, 1, "2024-05-03", "");
    EXPECT_EQ(finance.categoryTotalsRange(anna, "2024-05-01", "2024-05-31", kExpense),
              (std::vector<CategorySum>{{"Food", 300}, {"Bar", 100}, {"food", 100}, {"Food ", 50}, {"", 1}}));
    EXPECT_EQ(finance.categoryTotalsRange(anna, "2024-05-01", "2024-05-31", kIncome),
              (std::vector<CategorySum>{{"Food", 9999}}));
    // Known categories come back in plain byte order, with the empty label first.
    EXPECT_EQ(finance.knownCategories(anna, kExpense), (std::vector<std::string>{"", "Bar", "Food", "Food ", "food"}));
    EXPECT_TRUE(finance.knownCategories(boris, kExpense).empty());
}

TEST_F(FinanceRepositoryTest, RemovingAProfileRemovesItsTransactions) {
    add(anna, kExpense, 10, "2024-05-01");
    add(boris, kExpense, 20, "2024-05-01");
    // Removing Anna's profile also takes her transactions with it, while Boris keeps his.
    people.remove(anna);
    EXPECT_TRUE(finance.forDate(anna, "2024-05-01").empty());
    EXPECT_EQ(finance.forDate(boris, "2024-05-01").size(), 1u);
}

}  // namespace
