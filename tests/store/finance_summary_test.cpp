// The finance screen's summary of a range and the store's change count it is cached against.
#include <gtest/gtest.h>

#include <climits>

#include "core/money.h"
#include "store/db.h"
#include "store/finance_repository.h"
#include "store/person_repository.h"
#include "support/finance_rows.h"
#include "support/temp_db.h"

using Label = FinanceSummary::Label;
using Day = FinanceSummary::Day;

// For comparing and printing lists of them; found by argument lookup in the global namespace.
static std::string shown(const CheckedSum& sum) { return sum ? std::to_string(*sum) : "(no number)"; }
// These operators let EXPECT_EQ compare and print vectors of summary rows; a sum with no number
// prints as "(no number)" and equals only another sum with no number.
bool operator==(const Label& a, const Label& b) { return a.label == b.label && a.sum == b.sum; }
bool operator==(const Day& a, const Day& b) {
    return a.date == b.date && a.income == b.income && a.expense == b.expense;
}
std::ostream& operator<<(std::ostream& out, const Label& row) { return out << row.label << "=" << shown(row.sum); }
std::ostream& operator<<(std::ostream& out, const Day& day) {
    return out << day.date << " +" << shown(day.income) << " -" << shown(day.expense);
}

namespace {

constexpr FinanceKind kIncome = FinanceKind::income;
constexpr FinanceKind kExpense = FinanceKind::expense;

class FinanceSummaryTest : public TempDbTest {
protected:
    // Amounts beyond the money range (rows of an older program, or written by hand) go in
    // under the repository, which refuses them.
    void add(long long person, FinanceKind kind, long long amount, const std::string& date,
             const std::string& category = "Food") {
        // In-range amounts take the repository's normal path; the others are bound straight into
        // the table, with the kind spelled as the word "income" or "expense".
        if (money::inRange(amount)) {
            finance.add(manualOperation(person, kind, amount, date, category));
            return;
        }
        Statement st(db(), "INSERT INTO finance_transaction(person_id, kind, category, amount_minor, date) "
                           "VALUES(?,?,?,?,?)");
        st.bind(1, person);
        st.bind(2, kind == kIncome ? "income" : "expense");
        st.bind(3, category);
        st.bind(4, amount);
        st.bind(5, date);
        st.exec();
    }
    // Writes any kind word for anna under the category 'Odd', so the summary can be fed words
    // other than the two kinds.
    void addRawKind(const std::string& word, long long amount, const std::string& date) {
        Statement st(db(), "INSERT INTO finance_transaction(person_id, kind, category, amount_minor, date) "
                           "VALUES(?,?,'Odd',?,?)");
        st.bind(1, anna);
        st.bind(2, word);
        st.bind(3, amount);
        st.bind(4, date);
        st.exec();
    }
    // Every summary here covers May 2024 with both ends included: rows on 05-01 and 05-31 count,
    // rows on 04-30 and 06-01 do not.
    FinanceSummary summary(const std::vector<long long>& ids) {
        return finance.summaryForPersonsRange(ids, kFrom, kTo);
    }

    static inline const std::string kFrom = "2024-05-01";
    static inline const std::string kTo = "2024-05-31";
    PersonRepository people{db()};
    FinanceRepository finance{db()};
    // The profiles are created when the fixture is built, in declaration order: anna, then boris,
    // then carl.
    long long anna = people.create("Anna").id;
    long long boris = people.create("Boris").id;
    long long carl = people.create("Carl").id;
};

TEST_F(FinanceSummaryTest, SumsTheRangeByDayCategoryAndMember) {
    add(anna, kExpense, 300, "2024-05-01", "Food");
    add(anna, kExpense, 200, "2024-05-01", "Rent");
    add(anna, kIncome, 5000, "2024-05-01", "Salary");
    add(boris, kExpense, 150, "2024-05-31", "Food");
    add(boris, kIncome, 70, "2024-05-20", "Gift");
    add(carl, kExpense, 999, "2024-05-10");        // not asked for
    add(anna, kExpense, 1000, "2024-04-30");       // outside the range
    add(boris, kIncome, 1000, "2024-06-01");

    // Income 5000 + 70 = 5070 and expense 300 + 200 + 150 = 650; carl's 999 and the rows outside
    // May drop out.
    const FinanceSummary s = summary({anna, boris});
    EXPECT_EQ(s.income, 5070);
    EXPECT_EQ(s.expense, 650);
    // Days ascend by date, and a day with no rows of one kind shows 0 for it; 2024-05-01 folds 300
    // + 200 into an expense of 500.
    EXPECT_EQ(s.days, (std::vector<Day>{{"2024-05-01", 5000, 500}, {"2024-05-20", 70, 0}, {"2024-05-31", 0, 150}}));
    // Food joins anna's 300 and boris's 150 into 450. Income categories rank by sum, so Salary
    // comes before Gift.
    EXPECT_EQ(s.expenseCategories, (std::vector<Label>{{"Food", 450}, {"Rent", 200}}));
    EXPECT_EQ(s.incomeCategories, (std::vector<Label>{{"Salary", 5000}, {"Gift", 70}}));
    ASSERT_EQ(s.memberExpense.size(), 2u);
    EXPECT_EQ(s.memberExpense[0].personId, anna);
    EXPECT_EQ(s.memberExpense[0].expense, 500);
    EXPECT_EQ(s.memberExpense[1].personId, boris);
    EXPECT_EQ(s.memberExpense[1].expense, 150);

    // Carl is asked for twice but counted once: anna's 300 + 200 plus carl's 999.
    const FinanceSummary none = summary({carl, anna, carl});  // duplicates count once
    EXPECT_EQ(none.expense, 300 + 200 + 999);
    // An empty id list is no error; every total is 0 and every list is empty.
    const FinanceSummary empty = finance.summaryForPersonsRange({}, kFrom, kTo);
    EXPECT_EQ(empty.income, 0);
    EXPECT_EQ(empty.expense, 0);
    EXPECT_TRUE(empty.days.empty() && empty.expenseCategories.empty() && empty.memberExpense.empty());
}

TEST_F(FinanceSummaryTest, EveryKindWordButIncomeIsAnExpenseInEveryPart) {
    // Only the exact word "income" is income, so "Income" and "refund" add 40 + 2 = 42 to every
    // expense part, including the day, the category and the member.
    addRawKind("Income", 40, "2024-05-02");
    addRawKind("refund", 2, "2024-05-02");
    add(anna, kIncome, 7, "2024-05-02");
    const FinanceSummary s = summary({anna});
    EXPECT_EQ(s.income, 7);
    EXPECT_EQ(s.expense, 42);
    EXPECT_EQ(s.days, (std::vector<Day>{{"2024-05-02", 7, 42}}));
    EXPECT_EQ(s.expenseCategories, (std::vector<Label>{{"Odd", 42}}));
    ASSERT_EQ(s.memberExpense.size(), 1u);
    EXPECT_EQ(s.memberExpense[0].expense, 42);
}

TEST_F(FinanceSummaryTest, CategoriesRankByExactSumThenByLabel) {
    add(anna, kExpense, 100, "2024-05-03", "b");
    // Between the two categories tied at 100, the label decides: "a" before "b".
    add(anna, kExpense, 100, "2024-05-03", "a");
    add(anna, kExpense, 101, "2024-05-03", "c");
    add(anna, kExpense, 1, "2024-05-03", "Я");
    // Beyond 2^53 a floating sum could no longer tell these two apart.
    add(anna, kIncome, (1LL << 60) + 1, "2024-05-03", "big+1");
    add(anna, kIncome, 1LL << 60, "2024-05-03", "big");
    const FinanceSummary s = summary({anna});
    EXPECT_EQ(s.expenseCategories, (std::vector<Label>{{"c", 101}, {"a", 100}, {"b", 100}, {"Я", 1}}));
    EXPECT_EQ(s.incomeCategories, (std::vector<Label>{{"big+1", (1LL << 60) + 1}, {"big", 1LL << 60}}));
    // 2^60 + 1 plus 2^60 gives 2^61 + 1, an odd number that a double could not hold.
    EXPECT_EQ(s.income, (1LL << 61) + 1);  // exact, not rounded
}

TEST_F(FinanceSummaryTest, ASumBeyond64BitsIsNoNumberWhileTheOtherSumsStand) {
    // LLONG_MAX + 1 overflows, so the Huge category, the 2024-05-04 day, anna's expense and the
    // total expense lose their number.
    add(anna, kExpense, LLONG_MAX, "2024-05-04", "Huge");
    add(anna, kExpense, 1, "2024-05-04", "Huge");
    add(anna, kExpense, 5, "2024-05-05", "Small");
    add(anna, kIncome, LLONG_MAX, "2024-05-05", "Salary");
    add(boris, kExpense, 9, "2024-05-05");

    FinanceSummary s;
    // An overflow gives a sum with no number rather than an exception.
    ASSERT_NO_THROW(s = summary({anna, boris}));
    EXPECT_EQ(s.income, LLONG_MAX);
    EXPECT_EQ(s.expense, std::nullopt);
    // 2024-05-05 still sums: anna's 5 plus boris's 9 is 14, and the lone LLONG_MAX income fits.
    EXPECT_EQ(s.days, (std::vector<Day>{{"2024-05-04", 0, std::nullopt}, {"2024-05-05", LLONG_MAX, 14}}));
    // No number ranks above every number.
    EXPECT_EQ(s.expenseCategories, (std::vector<Label>{{"Huge", std::nullopt}, {"Food", 9}, {"Small", 5}}));
    ASSERT_EQ(s.memberExpense.size(), 2u);
    // Anna's expense has no number and boris's 9 stands; the overflow of one member does not
    // spread to another.
    EXPECT_EQ(s.memberExpense[0].expense, std::nullopt);
    EXPECT_EQ(s.memberExpense[1].expense, 9);
}

TEST_F(FinanceSummaryTest, TheMostNegativeSumIsStillANumber) {
    // LLONG_MIN + 1 plus -1 lands exactly on LLONG_MIN, still in range; one more -1 falls below it
    // and the sum loses its number.
    add(anna, kExpense, LLONG_MIN + 1, "2024-05-06");
    add(anna, kExpense, -1, "2024-05-06");
    EXPECT_EQ(summary({anna}).expense, LLONG_MIN);
    add(anna, kExpense, -1, "2024-05-06");
    EXPECT_EQ(summary({anna}).expense, std::nullopt);
}

TEST_F(FinanceSummaryTest, TheChangeCountMovesWithEveryWriteAndOnlyThen) {
    // Reads such as a summary or forRange must leave the count alone, or a cache keyed on it would
    // be thrown away for nothing.
    const long long start = db().changeCount();
    finance.summaryForPersonsRange({anna}, kFrom, kTo);
    finance.forRange(anna, kFrom, kTo);
    EXPECT_EQ(db().changeCount(), start);

    add(anna, kExpense, 5, "2024-05-06");
    const long long added = db().changeCount();
    EXPECT_GT(added, start);
    // Removing an id that matches no row writes nothing, so the count stays put.
    finance.remove(12345);  // no such row: nothing changed
    EXPECT_EQ(db().changeCount(), added);
    // The 5 added above is the only row for anna in May, so front() is that row.
    finance.remove(finance.forRange(anna, kFrom, kTo).front().id);
    EXPECT_GT(db().changeCount(), added);

    const long long beforeProfileGoes = db().changeCount();
    add(boris, kExpense, 5, "2024-05-06");
    people.remove(boris);  // its operations go by cascade
    // The count must pass the mark by more than one: the add moves it, and removing the profile,
    // which takes its operation with it, must move it again.
    EXPECT_GT(db().changeCount(), beforeProfileGoes + 1);
}

}  // namespace
