// The finance screen's summary of a range: totals, day sums, category sums and the members'
// expenses, each one grouped statement over the range.
#include <algorithm>

#include "store/db.h"
#include "store/finance_repository.h"
#include "store/sql_in_list.h"

namespace {

// A CASE without ELSE is NULL for rows of the other kind, and SUM skips NULLs, so one pass over
// the rows yields both sums. Any word other than 'income' counts as expense.
constexpr const char* kIncomeAmount = "CASE WHEN kind='income' THEN amount_minor END";
constexpr const char* kExpenseAmount = "CASE WHEN kind<>'income' THEN amount_minor END";

// One statement over the profiles' operations in [from, to]: "SELECT <columns> FROM … WHERE
// person_id IN (…) AND date range <tail>", its parameters bound.
struct RangeQuery {
    // The Statement member holds the store lock until the RangeQuery goes out of scope. The
    // profile ids take the first parameters, and from and to take the two after them. The tail
    // follows the date range, so it must begin with AND or GROUP BY, or be empty.
    RangeQuery(Db& db, const std::vector<long long>& personIds, const std::string& from, const std::string& to,
               const std::string& columns, const std::string& tail)
        : st(db, "SELECT " + columns + " FROM finance_transaction WHERE person_id IN (" +
                     sqlPlaceholders(personIds.size()) + ") AND date>=? AND date<=? " + tail) {
        const int next = bindIds(st, 1, personIds);
        st.bind(next, from);
        st.bind(next + 1, to);
    }
    Statement st;
};

// An empty sum is the largest of all: it only comes from sums beyond 64 bits.
bool largerSum(const CheckedSum& a, const CheckedSum& b) {
    // When both sums are present, the numbers are compared. Otherwise a wins only when a is empty
    // and b is not, so two empty sums count as equal and fall through to the label.
    if (!a || !b) return !a && b;
    return *a > *b;
}

std::vector<FinanceSummary::Label> categorySums(Db& db, const std::vector<long long>& personIds,
                                                const std::string& from, const std::string& to,
                                                const char* kindFilter) {
    RangeQuery query(db, personIds, from, to, "category, " + checkedSumSql("amount_minor"),
                     std::string("AND ") + kindFilter + " GROUP BY category");
    std::vector<FinanceSummary::Label> sums;
    while (query.st.step()) sums.push_back({query.st.colText(0), readCheckedSum(query.st, 1)});
    // Sorted here with largerSum so that empty sums lead. Equal sums, two empty ones included, go
    // by label ascending.
    std::sort(sums.begin(), sums.end(), [](const FinanceSummary::Label& a, const FinanceSummary::Label& b) {
        if (largerSum(a.sum, b.sum) || largerSum(b.sum, a.sum)) return largerSum(a.sum, b.sum);
        return a.label < b.label;
    });
    return sums;
}

}  // namespace

FinanceSummary FinanceRepository::summaryForPersonsRange(const std::vector<long long>& personIds,
                                                         const std::string& from, const std::string& to) const {
    FinanceSummary summary;
    if (personIds.empty()) return summary;
    // Held across all five statements so that no other thread of this connection writes between
    // them. The mutex is recursive, so each Statement can lock it again.
    Db::Lock guard = db_->lock();

    const std::string bothKinds = checkedSumSql(kIncomeAmount) + ", " + checkedSumSql(kExpenseAmount);
    {
        RangeQuery totals(*db_, personIds, from, to, bothKinds, "");
        totals.st.step();
        // Each checkedSumSql expression takes two result columns, which is why income is read at 0
        // and expense at 2, and the day sums at 1 and 3.
        summary.income = readCheckedSum(totals.st, 0);
        summary.expense = readCheckedSum(totals.st, 2);
    }
    {
        // GROUP BY date makes a row only for dates that have operations.
        RangeQuery days(*db_, personIds, from, to, "date, " + bothKinds, "GROUP BY date ORDER BY date");
        while (days.st.step())
            summary.days.push_back({days.st.colText(0), readCheckedSum(days.st, 1), readCheckedSum(days.st, 3)});
    }
    summary.expenseCategories = categorySums(*db_, personIds, from, to, "kind<>'income'");
    summary.incomeCategories = categorySums(*db_, personIds, from, to, "kind='income'");
    {
        RangeQuery members(*db_, personIds, from, to, "person_id, " + checkedSumSql("amount_minor"),
                           "AND kind<>'income' GROUP BY person_id ORDER BY person_id");
        while (members.st.step())
            summary.memberExpense.push_back({members.st.colInt(0), readCheckedSum(members.st, 1)});
    }
    return summary;
}
