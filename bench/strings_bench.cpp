// Screens call tr many times on every frame; the scheduler and bot format texts with trf.
#include <benchmark/benchmark.h>

#include "core/strings.h"

namespace {

void BM_TrEveryId(benchmark::State& state) {
    for (auto _ : state) {
        for (int id = 0; id <= 426; ++id) {
            benchmark::DoNotOptimize(tr(Str{id}));
        }
    }
    state.SetItemsProcessed(state.iterations() * 427);
}
BENCHMARK(BM_TrEveryId);

void BM_TrfFourFields(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(trf(txt::StatusCounters, 3, 1, 0, 2));
    }
}
BENCHMARK(BM_TrfFourFields);

}  // namespace
