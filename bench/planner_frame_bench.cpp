// Whole frames of the program on each planner screen, headless, on the household's database
// (5 profiles with 100 series each and a year of their instances): the day screen, the week
// screen and the month screen with its day popup open. Reports the median and the worst frame;
// the target is a median of at most 2 ms on each. The "AfterAWrite" cases write to the store
// before every frame (as the bot or the scheduler may), so every frame's figures are stale: the
// cost of the frame after a change, which must stay under 16 ms.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "app/frame/frame.h"
#include "app/ui_state.h"
#include "core/date.h"
#include "harness/app_harness.h"
#include "household_store.h"
#include "store/settings_repository.h"

namespace {

void runScreen(benchmark::State& state, std::int32_t screen, bool popup, bool writes = false) {
    AppHarness h(bench::householdStore);
    h.app().selectPerson(1);
    h.app().session().ui.screen = screen;
    h.gui().frames(10);  // windows placed, the shown range materialised, caches warm
    if (popup) {
        h.app().frame().screens.planner.state.popupDate = date::today();  // as a cell click asks for it
        h.gui().frames(3);
    }
    int tick = 0;
    const auto write = [&] { h.app().stores().settings->set("bench_tick", std::to_string(++tick)); };
    bench::measureFrames(state, h, writes ? std::function<void()>(write) : nullptr);
}

void BM_DayScreen(benchmark::State& state) { runScreen(state, kScreenDay, false); }
void BM_WeekScreen(benchmark::State& state) { runScreen(state, kScreenWeek, false); }
void BM_MonthScreenWithDayPopup(benchmark::State& state) { runScreen(state, kScreenMonth, true); }
void BM_DayScreenAfterAWrite(benchmark::State& state) { runScreen(state, kScreenDay, false, true); }
void BM_WeekScreenAfterAWrite(benchmark::State& state) { runScreen(state, kScreenWeek, false, true); }
void BM_MonthScreenAfterAWrite(benchmark::State& state) { runScreen(state, kScreenMonth, true, true); }

BENCHMARK(BM_DayScreen)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_WeekScreen)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_MonthScreenWithDayPopup)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_DayScreenAfterAWrite)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_WeekScreenAfterAWrite)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_MonthScreenAfterAWrite)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
