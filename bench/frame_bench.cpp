// One whole frame of the program, headless (App::drawFrame as the loop runs it, then the
// GUI's render), on a household's database: 5 profiles with 100 series each and a year of
// their instances. The scheduler thread runs beside it as in the program. Reports the median
// and the worst frame; the target is a median of at most 2 ms.
#include <benchmark/benchmark.h>

#include "core/date.h"
#include "harness/app_harness.h"
#include "household_store.h"
#include "store/db.h"

namespace {

void BM_WholeFrame(benchmark::State& state) {
    AppHarness h(bench::householdStore);
    h.app().selectPerson(1);
    h.gui().frames(10);  // windows placed, caches warm
    bench::measureFrames(state, h);
    Statement instances(*h.app().stores().db, "SELECT COUNT(*) FROM task_instance");
    instances.step();
    state.counters["instances"] = double(instances.colInt(0));
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
