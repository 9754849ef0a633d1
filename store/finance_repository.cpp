/*
 * Reads and writes rows of finance_transaction through short-lived Statements, each holding the
 * store lock only for its own query. In this code transactions are only inserted or deleted. Reads
 * come back as whole rows through rowToTransaction or as sums grouped by SQLite. The
 * single-profile and month range variants narrow down to the person-list queries, which bind the
 * profile ids first and the range bounds after them. The kind is stored as the word "income" or
 * "expense", and financeKindFromWord reads any other word as expense.
 */
#include "store/finance_repository.h"

#include <fmt/format.h>

#include "core/date.h"
#include "core/money.h"
#include "store/db.h"
#include "store/sql_in_list.h"

namespace {

// Columns are listed in the order rowToTransaction reads them by index. IFNULL turns a stored NULL
// instance into 0, the value add writes as NULL. The text ends at WHERE so each caller appends its
// own filter and order.
constexpr const char* kSelectTransaction =
    "SELECT id, person_id, kind, category, amount_minor, date, note, created_via, IFNULL(instance_id,0), "
    "planned_minor, adjusted FROM finance_transaction WHERE ";

// These are the stored kind words. The SQL of the totals spells 'income' literally as well, so the
// two spellings must stay equal.
constexpr const char* kIncomeWord = "income";
constexpr const char* kExpenseWord = "expense";

struct DateRange {
    std::string from;
    std::string to;
};

// Gives the inclusive bounds of a month as zero-padded YYYY-MM-DD text, from day 01 through the
// last day daysInMonth gives. The padding keeps text comparison in date order: month 9 is written
// 09 and so sorts before 10.
DateRange monthRange(int year, int month) {
    return {fmt::format("{:04d}-{:02d}-01", year, month),
            fmt::format("{:04d}-{:02d}-{:02d}", year, month, date::daysInMonth(year, month))};
}

// "person_id IN (?,?,…)" for the ids, which are bound first.
std::string personsFilter(const std::vector<long long>& personIds) {
    return "person_id IN (" + sqlPlaceholders(personIds.size()) + ")";
}

// Steps the statement to its end, one FinanceTransaction per row, in the statement's own order.
std::vector<FinanceTransaction> readTransactions(Statement& st) {
    std::vector<FinanceTransaction> rows;
    while (st.step()) rows.push_back(FinanceRepository::rowToTransaction(st));
    return rows;
}

}  // namespace

const char* financeKindWord(FinanceKind kind) {
    return kind == FinanceKind::income ? kIncomeWord : kExpenseWord;
}

FinanceKind financeKindFromWord(const std::string& word) {
    return word == kIncomeWord ? FinanceKind::income : FinanceKind::expense;
}

// Expects a row shaped by kSelectTransaction; adjusted is true for any nonzero stored value.
FinanceTransaction FinanceRepository::rowToTransaction(const Statement& st) {
    FinanceTransaction t;
    t.id = st.colInt(0);
    t.person_id = st.colInt(1);
    t.kind = financeKindFromWord(st.colText(2));
    t.category = st.colText(3);
    t.amount_minor = st.colInt(4);
    t.date = st.colText(5);
    t.note = st.colText(6);
    t.created_via = st.colText(7);
    t.instance_id = st.colInt(8);
    t.planned_minor = st.colInt(9);
    t.adjusted = st.colInt(10) != 0;
    return t;
}

// Both amounts go through money::requireInRange before the Statement is built, so the check runs
// before the store lock is taken. t.id is never bound, so the row's id comes from the table.
void FinanceRepository::add(const FinanceTransaction& t) {
    money::requireInRange(t.amount_minor);
    money::requireInRange(t.planned_minor);
    Statement st(*db_,
                 "INSERT INTO finance_transaction(person_id, kind, category, amount_minor, date, note, created_via, "
                 "instance_id, planned_minor, adjusted) VALUES(?,?,?,?,?,?,?,?,?,?)");
    st.bind(1, t.person_id);
    st.bind(2, financeKindWord(t.kind));
    st.bind(3, t.category);
    st.bind(4, t.amount_minor);
    st.bind(5, t.date);
    st.bind(6, t.note);
    st.bind(7, t.created_via);
    // An instance id of 0 means no instance and is stored as NULL, which the IFNULL in
    // kSelectTransaction maps back to 0.
    if (t.instance_id == 0)
        st.bindNull(8);
    else
        st.bind(8, t.instance_id);
    st.bind(9, t.planned_minor);
    st.bind(10, static_cast<long long>(t.adjusted));
    st.exec();
}

void FinanceRepository::remove(long long id) {
    Statement st(*db_, "DELETE FROM finance_transaction WHERE id=?");
    st.bind(1, id);
    st.exec();
}

// Deletes every transaction carrying the instance, not only the one byInstance returns.
void FinanceRepository::removeByInstance(long long instanceId) {
    Statement st(*db_, "DELETE FROM finance_transaction WHERE instance_id=?");
    st.bind(1, instanceId);
    st.exec();
}

// Wraps the one id in a list, so a single profile runs the same statement as a set of profiles.
std::vector<FinanceTransaction> FinanceRepository::forRange(long long personId, const std::string& from,
                                                            const std::string& to) const {
    return forPersonsRange({personId}, from, to);
}

// A month is just its inclusive date range, so month and range reads share one statement.
std::vector<FinanceTransaction> FinanceRepository::forMonth(long long personId, int year, int month) const {
    const DateRange range = monthRange(year, month);
    return forRange(personId, range.from, range.to);
}

std::vector<FinanceTransaction> FinanceRepository::forPersonsRange(const std::vector<long long>& personIds,
                                                                   const std::string& from,
                                                                   const std::string& to) const {
    // An empty list returns before the Statement is built, so neither a statement nor the store
    // lock is taken.
    if (personIds.empty()) return {};
    Statement st(*db_, kSelectTransaction + personsFilter(personIds) +
                           " AND date>=? AND date<=? ORDER BY date DESC, id DESC");
    // bindIds fills parameters from index 1 and returns the next free index. With three ids, the
    // ids take 1 to 3 and from and to take 4 and 5.
    const int next = bindIds(st, 1, personIds);
    st.bind(next, from);
    st.bind(next + 1, to);
    return readTransactions(st);
}

std::vector<FinanceTransaction> FinanceRepository::forDate(long long personId, const std::string& date) const {
    Statement st(*db_, std::string(kSelectTransaction) + "person_id=? AND date=? ORDER BY id");
    st.bind(1, personId);
    st.bind(2, date);
    return readTransactions(st);
}

std::optional<FinanceTransaction> FinanceRepository::byInstance(long long instanceId) const {
    Statement st(*db_, std::string(kSelectTransaction) + "instance_id=? ORDER BY id LIMIT 1");
    st.bind(1, instanceId);
    if (!st.step()) return std::nullopt;
    return rowToTransaction(st);
}

FinanceTotals FinanceRepository::totalsForRange(long long personId, const std::string& from,
                                                const std::string& to) const {
    return totalsForPersonsRange({personId}, from, to);
}

FinanceTotals FinanceRepository::totalsForMonth(long long personId, int year, int month) const {
    const DateRange range = monthRange(year, month);
    return totalsForRange(personId, range.from, range.to);
}

FinanceTotals FinanceRepository::totalsForPersonsRange(const std::vector<long long>& personIds,
                                                       const std::string& from, const std::string& to) const {
    // An empty list gives zero totals without running a statement.
    if (personIds.empty()) return {};
    // Summed by SQLite, which reports an overflow as an error instead of wrapping.
    Statement st(*db_,
                 "SELECT COALESCE(SUM(CASE WHEN kind='income' THEN amount_minor END), 0), "
                 "COALESCE(SUM(CASE WHEN kind<>'income' THEN amount_minor END), 0) FROM finance_transaction WHERE " +
                     personsFilter(personIds) + " AND date>=? AND date<=?");
    const int next = bindIds(st, 1, personIds);
    st.bind(next, from);
    st.bind(next + 1, to);
    // An aggregate without GROUP BY yields one row even over no transactions, so the result of
    // step() needs no check. A kind with no rows sums to NULL, which COALESCE turns into 0.
    st.step();
    return {st.colInt(0), st.colInt(1)};
}

std::vector<PersonSum> FinanceRepository::memberExpenseRange(const std::vector<long long>& personIds,
                                                             const std::string& from,
                                                             const std::string& to) const {
    if (personIds.empty()) return {};
    // Only rows whose kind is exactly 'expense' count here. A profile with none in the range gets
    // no pair at all, since GROUP BY makes no group for it.
    Statement st(*db_, "SELECT person_id, SUM(amount_minor) FROM finance_transaction WHERE " +
                           personsFilter(personIds) +
                           " AND kind='expense' AND date>=? AND date<=? GROUP BY person_id ORDER BY person_id");
    const int next = bindIds(st, 1, personIds);
    st.bind(next, from);
    st.bind(next + 1, to);
    std::vector<PersonSum> sums;
    while (st.step()) sums.emplace_back(st.colInt(0), st.colInt(1));
    return sums;
}

std::vector<CategorySum> FinanceRepository::categoryTotalsRange(long long personId, const std::string& from,
                                                                const std::string& to, FinanceKind kind) const {
    return categoryTotalsPersonsRange({personId}, from, to, kind);
}

std::vector<CategorySum> FinanceRepository::categoryTotals(long long personId, int year, int month,
                                                           FinanceKind kind) const {
    const DateRange range = monthRange(year, month);
    return categoryTotalsRange(personId, range.from, range.to, kind);
}

std::vector<CategorySum> FinanceRepository::categoryTotalsPersonsRange(const std::vector<long long>& personIds,
                                                                       const std::string& from,
                                                                       const std::string& to,
                                                                       FinanceKind kind) const {
    if (personIds.empty()) return {};
    // ORDER BY 2 DESC, 1 sorts by the sum column, largest first, then by label. The kind word is
    // bound after the ids and before the range bounds.
    Statement st(*db_, "SELECT category, SUM(amount_minor) FROM finance_transaction WHERE " +
                           personsFilter(personIds) +
                           " AND kind=? AND date>=? AND date<=? GROUP BY category ORDER BY 2 DESC, 1");
    const int next = bindIds(st, 1, personIds);
    st.bind(next, financeKindWord(kind));
    st.bind(next + 1, from);
    st.bind(next + 2, to);
    std::vector<CategorySum> sums;
    while (st.step()) sums.emplace_back(st.colText(0), st.colInt(1));
    return sums;
}

std::vector<std::string> FinanceRepository::knownCategories(long long personId, FinanceKind kind) const {
    // Not limited to a date range, so a label used once long ago still appears.
    Statement st(*db_,
                 "SELECT DISTINCT category FROM finance_transaction WHERE person_id=? AND kind=? ORDER BY category");
    st.bind(1, personId);
    st.bind(2, financeKindWord(kind));
    std::vector<std::string> labels;
    while (st.step()) labels.push_back(st.colText(0));
    return labels;
}
