#pragma once
// The money ledger: income and expense transactions of every profile, entered by hand or
// recorded when a task is completed with an amount. A stored transaction is never changed.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/checked_sum.h"

class Db;
class Statement;

enum class FinanceKind : std::uint8_t { income = 0, expense = 1 };

// "income" for income, "expense" for anything else.
const char* financeKindWord(FinanceKind kind);
// Exactly "income" reads income; every other word reads expense.
FinanceKind financeKindFromWord(const std::string& word);

struct FinanceTransaction {
    long long id = 0;  // ignored by add
    long long person_id = 0;
    FinanceKind kind = FinanceKind::expense;
    std::string category;  // the category's display label when recorded, not a key
    long long amount_minor = 0;  // kopecks, positive
    std::string date;            // YYYY-MM-DD
    std::string note;
    std::string created_via;  // "gui" or "telegram"
    long long instance_id = 0;  // the completed task instance; 0 = none (NULL)
    long long planned_minor = 0;  // the task's planned amount, absolute; 0 for a manual entry
    bool adjusted = false;        // the recorded amount differs from the plan
};

struct FinanceTotals {
    long long income = 0;
    long long expense = 0;
};

using PersonSum = std::pair<long long, long long>;      // profile id, kopecks
using CategorySum = std::pair<std::string, long long>;  // label, kopecks

// What the finance screen shows of a range for a set of profiles, every sum added by SQLite
// (checked_sum.h): a sum that does not fit 64 bits is empty instead of an error. Income is the
// kind "income"; every other kind word counts as expense.
struct FinanceSummary {
    struct Day {
        std::string date;
        CheckedSum income;
        CheckedSum expense;
    };
    struct Label {
        std::string label;
        CheckedSum sum;
    };
    struct Member {
        long long personId = 0;
        CheckedSum expense;
    };

    CheckedSum income = 0;
    CheckedSum expense = 0;
    std::vector<Day> days;                  // the dates with operations, ascending
    std::vector<Label> expenseCategories;   // largest sum first, equal sums by label; empty sums first
    std::vector<Label> incomeCategories;
    std::vector<Member> memberExpense;      // the profiles with an expense, by id
};

// Date ranges are inclusive at both ends; months run 1 to 12. Every operation that takes a
// list of profile ids returns an empty result for an empty list without running a statement.
class FinanceRepository {
public:
    explicit FinanceRepository(Db& db) : db_(&db) {}

    static FinanceTransaction rowToTransaction(const Statement& st);

    void add(const FinanceTransaction& t);
    void remove(long long id);
    void removeByInstance(long long instanceId);

    // Newest date first, then higher id first.
    std::vector<FinanceTransaction> forRange(long long personId, const std::string& from,
                                             const std::string& to) const;
    std::vector<FinanceTransaction> forMonth(long long personId, int year, int month) const;
    std::vector<FinanceTransaction> forPersonsRange(const std::vector<long long>& personIds,
                                                    const std::string& from, const std::string& to) const;
    // Ascending id.
    std::vector<FinanceTransaction> forDate(long long personId, const std::string& date) const;
    // The lowest id when several transactions carry the instance.
    std::optional<FinanceTransaction> byInstance(long long instanceId) const;

    // Every kind word but "income" counts as expense.
    FinanceTotals totalsForRange(long long personId, const std::string& from, const std::string& to) const;
    FinanceTotals totalsForMonth(long long personId, int year, int month) const;
    FinanceTotals totalsForPersonsRange(const std::vector<long long>& personIds, const std::string& from,
                                        const std::string& to) const;

    // One pair per profile with an expense in the range, by profile id.
    std::vector<PersonSum> memberExpenseRange(const std::vector<long long>& personIds, const std::string& from,
                                              const std::string& to) const;

    // Grouped by the exact label, largest sum first, equal sums by label.
    std::vector<CategorySum> categoryTotalsRange(long long personId, const std::string& from,
                                                 const std::string& to, FinanceKind kind) const;
    std::vector<CategorySum> categoryTotals(long long personId, int year, int month, FinanceKind kind) const;
    std::vector<CategorySum> categoryTotalsPersonsRange(const std::vector<long long>& personIds,
                                                        const std::string& from, const std::string& to,
                                                        FinanceKind kind) const;

    // The whole summary, read under one store lock so its parts agree.
    FinanceSummary summaryForPersonsRange(const std::vector<long long>& personIds, const std::string& from,
                                          const std::string& to) const;

    // Every label the profile has used for the kind, each once, in byte order.
    std::vector<std::string> knownCategories(long long personId, FinanceKind kind) const;

private:
    Db* db_;
};
