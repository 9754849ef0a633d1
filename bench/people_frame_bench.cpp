// The profiles screen's frame on the household's database (5 profiles, 100 series each, a year
// of instances): the list with one week count per profile, the groups and watch-rule editors
// with a group of everyone watched by the active profile, and the card. The scheduler thread
// runs beside it as in the program. Reports the median and the worst frame; the target is a
// median of at most 2 ms.
#include <benchmark/benchmark.h>

#include "harness/app_harness.h"
#include "household_store.h"
#include "store/group_repository.h"

namespace {

void BM_PeopleFrame(benchmark::State& state) {
    AppHarness h(bench::householdStore);
    App& app = h.app();
    app.selectPerson(1);
    const ProfileGroup everyone = app.stores().groups->create("Все");
    for (const Person& person : app.session().people()) app.stores().groups->setMembership(everyone.id, person.id, true);
    app.stores().groups->upsertWatch(1, "group", everyone.id, true, true);
    app.stores().groups->upsertWatch(1, "person", 2, true, false);
    app.session().ui.screen = kScreenPeople;
    h.gui().frames(10);  // windows placed, caches warm
    bench::measureFrames(state, h);
}
BENCHMARK(BM_PeopleFrame)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
