// The time screen in whole frames, headless, on the household's database: 5 profiles with 100
// series each and a year of their instances from today (bench/household_store.h). Each case
// reports the median and the worst frame; the target is a median of at most 2 ms. The screen
// reads the period's sums again only when the store changed: the "StoreChanging" cases write
// before every frame, so each of their frames reads afresh.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "app/frame/frame.h"
#include "app/ui_state.h"
#include "core/date.h"
#include "household_store.h"
#include "store/group_repository.h"
#include "store/settings_repository.h"

namespace {

enum class Audience { profile, householdGroup };
// Whether something is written to the store before every frame (as a background thread may),
// so that every frame reads the period afresh.
enum class Store { still, changing };

// The time screen of the first profile, or of a group of all five, over the period kind (0 week,
// 1 month, 2 free period); a free period is the year of instances.
void timeScreen(benchmark::State& state, int periodKind, Audience audience, Store store = Store::still) {
    AppHarness h(bench::householdStore);
    App& app = h.app();
    app.selectPerson(app.session().people().front().id);
    app.session().ui.screen = kScreenTime;
    app.session().ui.timePeriod = periodKind;
    app.session().ui.timeFrom = date::today();
    app.session().ui.timeTo = date::addDays(date::today(), 364);
    if (audience == Audience::householdGroup) {
        const ProfileGroup group = app.stores().groups->create("Household");
        for (const Person& person : app.session().people()) app.stores().groups->setMembership(group.id, person.id, true);
        app.frame().screens.time.state.groupScope = group.id;
    }
    h.gui().frames(10);  // windows placed, the period materialised, caches warm
    int tick = 0;
    const auto write = [&] { app.stores().settings->set("bench_tick", std::to_string(++tick)); };
    bench::measureFrames(state, h, store == Store::changing ? std::function<void()>(write) : nullptr);
}

void BM_TimeWeekProfile(benchmark::State& state) { timeScreen(state, 0, Audience::profile); }
void BM_TimeMonthProfile(benchmark::State& state) { timeScreen(state, 1, Audience::profile); }
void BM_TimeWeekGroup(benchmark::State& state) { timeScreen(state, 0, Audience::householdGroup); }
void BM_TimeMonthGroup(benchmark::State& state) { timeScreen(state, 1, Audience::householdGroup); }
void BM_TimeYearProfile(benchmark::State& state) { timeScreen(state, 2, Audience::profile); }
void BM_TimeYearGroup(benchmark::State& state) { timeScreen(state, 2, Audience::householdGroup); }
void BM_TimeWeekProfileStoreChanging(benchmark::State& state) {
    timeScreen(state, 0, Audience::profile, Store::changing);
}
void BM_TimeMonthGroupStoreChanging(benchmark::State& state) {
    timeScreen(state, 1, Audience::householdGroup, Store::changing);
}
void BM_TimeYearGroupStoreChanging(benchmark::State& state) {
    timeScreen(state, 2, Audience::householdGroup, Store::changing);
}

BENCHMARK(BM_TimeWeekProfile)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_TimeMonthProfile)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_TimeWeekGroup)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_TimeMonthGroup)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_TimeYearProfile)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TimeYearGroup)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_TimeWeekProfileStoreChanging)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_TimeMonthGroupStoreChanging)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_TimeYearGroupStoreChanging)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
