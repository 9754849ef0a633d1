// Whole frames of the program on the finance screen, headless, over the household's store with a
// year of money operations for its 5 profiles (about 20 000 rows, half a year each side of
// today): the month of one profile, the month of the group of all five, a free period of the
// whole year for the group, and the group's month and year when a write lands before every frame
// (the ledger is then read again, off the GUI thread). Reports the median and the worst frame;
// the target is a median of at most 2 ms, and no frame after a write over 16 ms.
#include <benchmark/benchmark.h>

#include "app/frame/frame.h"
#include "app/finance/finance_ledger.h"
#include "core/date.h"
#include "harness/app_harness.h"
#include "household_store.h"
#include "store/db.h"
#include "store/finance_repository.h"
#include "store/group_repository.h"

namespace {

constexpr int kDays = 365;
constexpr int kOperationsPerDay = 11;  // per profile
const char* const kLabels[] = {"Продукты", "Транспорт", "Кафе", "Дом", "Здоровье", "Подарки", "Связь"};

// The household, a group of all its profiles and a year of operations around today.
void householdWithLedger(const std::string& programFolder) {
    bench::householdStore(programFolder);
    auto db = Db::open(programFolder + "/data/plumtide.db");
    FinanceRepository finance(*db);
    GroupRepository groups(*db);
    const long long group = groups.create("Семья").id;
    const std::string first = date::addDays(date::today(), -kDays / 2);
    Transaction transaction(*db);
    for (long long person = 1; person <= bench::kProfiles; ++person) {
        groups.setMembership(group, person, true);
        for (int d = 0; d < kDays; ++d) {
            FinanceTransaction t;
            t.person_id = person;
            t.date = date::addDays(first, d);
            t.created_via = "gui";
            for (int i = 0; i < kOperationsPerDay; ++i) {
                t.kind = i == 0 ? FinanceKind::income : FinanceKind::expense;
                t.category = i == 0 ? "Зарплата" : kLabels[(d + i) % std::size(kLabels)];
                t.amount_minor = 1000 + 137 * ((d * kOperationsPerDay + i) % 97);
                t.note = i % 3 == 0 ? "заметка " + std::to_string(i) : "";
                finance.add(t);
            }
        }
    }
    transaction.commit();
}

enum class View { profileMonth, groupMonth, groupYear };

AppHarness& financeScreen(AppHarness& h, View view) {
    h.app().selectPerson(1);
    h.app().session().ui.screen = kScreenFinance;
    if (view != View::profileMonth) h.app().frame().screens.finance.state.groupScope = 1;
    if (view == View::groupYear) {
        h.app().session().ui.finPeriod = 1;
        h.app().session().ui.finFrom = date::addDays(date::today(), -kDays / 2);
        h.app().session().ui.finTo = date::addDays(date::today(), kDays / 2);
    }
    h.gui().frames(10);  // windows placed, the ledger read
    return h;
}

void reportRows(benchmark::State& state, AppHarness& h, View view) {
    Statement rows(*h.app().stores().db, "SELECT COUNT(*) FROM finance_transaction");
    rows.step();
    state.counters["operations"] = double(rows.colInt(0));
    std::vector<long long> shownIds{1};
    if (view != View::profileMonth) shownIds = {1, 2, 3, 4, 5};
    const ui::finance::Scope scope = ui::finance::currentScope(h.app().session().ui, date::today());
    state.counters["shown"] =
        double(ui::finance::readLedger(*h.app().stores().db, {shownIds, scope.from, scope.to}).operations.size());
}

void BM_FinanceFrame(benchmark::State& state, View view) {
    AppHarness h(householdWithLedger);
    bench::measureFrames(state, financeScreen(h, view));
    reportRows(state, h, view);
}
BENCHMARK_CAPTURE(BM_FinanceFrame, profile_month, View::profileMonth)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK_CAPTURE(BM_FinanceFrame, group_month, View::groupMonth)->Unit(benchmark::kMillisecond)->Iterations(2000);
BENCHMARK_CAPTURE(BM_FinanceFrame, group_year, View::groupYear)->Unit(benchmark::kMillisecond)->Iterations(2000);

// Every frame follows a write (as when the bot or the scheduler records something), so every
// frame reads the group's month again: the cost of the frame after a change.
void BM_FinanceFrameAfterAWrite(benchmark::State& state, View view) {
    AppHarness h(householdWithLedger);
    bench::measureFrames(state, financeScreen(h, view), [&h] {
        h.app().stores().db->exec(
            "INSERT INTO app_setting(key, value) VALUES('bench_tick', '1') "
            "ON CONFLICT(key) DO UPDATE SET value=value+1");
    });
    reportRows(state, h, view);
}
BENCHMARK_CAPTURE(BM_FinanceFrameAfterAWrite, group_month, View::groupMonth)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK_CAPTURE(BM_FinanceFrameAfterAWrite, group_year, View::groupYear)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
