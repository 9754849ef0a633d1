// Whole frames of the program on each planner screen, headless, on the household's database
// (5 profiles with 100 series each and a year of their instances): the day screen, the week
// screen and the month screen with its day popup open. Reports the median and the worst frame;
// the target is a median of at most 2 ms on each.
#include <benchmark/benchmark.h>

#include "app/ui_state.h"
#include "core/date.h"
#include "harness/app_harness.h"
#include "household_store.h"

namespace {

void runScreen(benchmark::State& state, std::int32_t screen, bool popup) {
    AppHarness h(bench::householdStore);
    h.app().selectPerson(1);
    h.app().uiState.screen = screen;
    h.gui().frames(10);  // windows placed, the shown range materialised, caches warm
    if (popup) {
        h.app().planner.popupDate = date::today();  // as a cell click asks for it
        h.gui().frames(3);
    }
    bench::measureFrames(state, h);
}

void BM_DayScreen(benchmark::State& state) { runScreen(state, kScreenDay, false); }
void BM_WeekScreen(benchmark::State& state) { runScreen(state, kScreenWeek, false); }
void BM_MonthScreenWithDayPopup(benchmark::State& state) { runScreen(state, kScreenMonth, true); }

BENCHMARK(BM_DayScreen)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_WeekScreen)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_MonthScreenWithDayPopup)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace
