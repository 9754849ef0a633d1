// What the finance screen and the status bar ask of the store on every frame, over a
// household's years of data: a month's totals and operations for a profile and for a group
// of five, the category sums, the running timer, and the watchers of a status change.

#include <benchmark/benchmark.h>

#include "core/date.h"
#include "store/finance_repository.h"
#include "store/group_repository.h"
#include "store/person_repository.h"
#include "store/time_entry_repository.h"
#include "support/temp_db.h"

namespace {

// Five profiles over three years at six operations a day each: 5 × 1095 × 6 = 32 850 finance rows,
// plus one time entry per profile per day, 5 × 1095 = 5 475.
constexpr int kPeople = 5;
constexpr int kDays = 3 * 365;
constexpr int kTransactionsPerDay = 6;  // per profile

// Every write but the running timer happens inside one Transaction that is committed at the end;
// the timer starts only after the commit.
struct Household {
    Household() : db(Db::open(dir.file("plumtide.db"))) {
        PersonRepository people(*db);
        GroupRepository groups(*db);
        FinanceRepository finance(*db);
        TimeEntryRepository times(*db);
        const long long group = groups.create("family").id;
        Transaction tx(*db);
        for (int p = 0; p < kPeople; ++p) {
            const long long id = people.create("p" + std::to_string(p)).id;
            ids.push_back(id);
            groups.setMembership(group, id, true);
            for (int d = 0; d < kDays; ++d) {
                FinanceTransaction t;
                t.person_id = id;
                // Day d counts from 2022-01-01, so d runs to 2024-12-30 (2024 is a leap year), and
                // the March 2024 month the benchmarks ask for lies well inside the data.
                t.date = date::addDays("2022-01-01", d);
                // The same t is reused for each operation of the day: i = 0 is the income, i =
                // 1..5 are expenses, and the categories are c0..c5, so each day adds one income
                // and five expenses.
                for (int i = 0; i < kTransactionsPerDay; ++i) {
                    t.kind = i == 0 ? FinanceKind::income : FinanceKind::expense;
                    t.category = "c" + std::to_string(i);
                    t.amount_minor = 100 + i;
                    finance.add(t);
                }
                // One time entry per profile per day, dated with the day's t.date.
                db->exec("INSERT INTO time_entry(person_id, date, start_time, end_time) VALUES(" +
                         std::to_string(id) + ", '" + t.date + "', '09:00', '10:00')");
            }
        }
        // Profiles 1..4 get a watch on the group; the first profile, ids[0], gets none.
        for (int p = 1; p < kPeople; ++p) groups.upsertWatch(ids[p], "group", group, true, true);
        tx.commit();
        times.start(ids[0], std::nullopt, "now");
    }

    TempDir dir;
    std::unique_ptr<Db> db;
    std::vector<long long> ids;
};

// The function-local static builds the household once, on the first call, and every benchmark
// shares it. That first call comes before a timed loop, so the build cost is never timed.
Household& household() {
    static Household h;
    return h;
}

void BM_MonthTotalsOneProfile(benchmark::State& state) {
    FinanceRepository finance(*household().db);
    // March 2024 holds 31 × 6 = 186 operations per profile, and 930 for the group of five.
    for (auto _ : state) benchmark::DoNotOptimize(finance.totalsForRange(household().ids[0], "2024-03-01", "2024-03-31"));
}
BENCHMARK(BM_MonthTotalsOneProfile)->Unit(benchmark::kMicrosecond);

void BM_MonthTotalsGroup(benchmark::State& state) {
    FinanceRepository finance(*household().db);
    for (auto _ : state)
        benchmark::DoNotOptimize(finance.totalsForPersonsRange(household().ids, "2024-03-01", "2024-03-31"));
}
BENCHMARK(BM_MonthTotalsGroup)->Unit(benchmark::kMicrosecond);

void BM_MonthOperationsGroup(benchmark::State& state) {
    FinanceRepository finance(*household().db);
    for (auto _ : state)
        benchmark::DoNotOptimize(finance.forPersonsRange(household().ids, "2024-03-01", "2024-03-31"));
}
BENCHMARK(BM_MonthOperationsGroup)->Unit(benchmark::kMicrosecond);

void BM_MonthCategorySumsGroup(benchmark::State& state) {
    FinanceRepository finance(*household().db);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            finance.categoryTotalsPersonsRange(household().ids, "2024-03-01", "2024-03-31", FinanceKind::expense));
}
BENCHMARK(BM_MonthCategorySumsGroup)->Unit(benchmark::kMicrosecond);

void BM_RunningTimer(benchmark::State& state) {
    TimeEntryRepository times(*household().db);
    // Reads the entry started at the end of the constructor, the only running entry in the file.
    for (auto _ : state) benchmark::DoNotOptimize(times.running(household().ids[0]));
}
BENCHMARK(BM_RunningTimer)->Unit(benchmark::kMicrosecond);

void BM_WatchersFor(benchmark::State& state) {
    GroupRepository groups(*household().db);
    for (auto _ : state) benchmark::DoNotOptimize(groups.watchersFor(household().ids[0], false));
}
BENCHMARK(BM_WatchersFor)->Unit(benchmark::kMicrosecond);

}  // namespace
