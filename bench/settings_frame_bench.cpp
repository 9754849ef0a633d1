// One frame of the settings screen on the household store, with twenty user categories of each
// kind so both category lists scroll. The page reads four settings and copies both category
// caches every frame; the target is a median of at most 2 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "household_store.h"
#include "store/category_repository.h"
#include "store/fin_category_repository.h"
#include "ui/palette.h"

namespace {

constexpr int kUserCategories = 20;

void householdWithCategories(const std::string& programFolder) {
    bench::householdStore(programFolder);
    auto db = Db::open(programFolder + "/data/plumtide.db");
    CategoryRepository categories(*db);
    FinCategoryRepository finCategories(*db);
    for (int i = 0; i < kUserCategories; ++i) {
        const std::uint32_t colour = palette::kCategorySwatches[i % 12];
        categories.create("Категория " + std::to_string(i + 1), colour);
        finCategories.create("Статья " + std::to_string(i + 1), colour);
    }
}

void BM_SettingsFrame(benchmark::State& state) {
    AppHarness harness(householdWithCategories);
    harness.app().session().ui.screen = kScreenSettings;
    harness.gui().frames(3);
    bench::measureFrames(state, harness);
}
BENCHMARK(BM_SettingsFrame)->Unit(benchmark::kMillisecond);

}  // namespace
