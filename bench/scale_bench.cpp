// A large file: one profile with 20,000 recurring series and nothing materialised yet, as a
// household file grown far past its usual size. Measures, headless, the program's start-up to
// its first frame (the App made, then one whole frame of the day screen), then one screen's frames
// (month, week or day: the argument) while the rest of the materialising goes on in the
// background (the worst of them), and the close asked for meanwhile (the App destroyed: its
// threads stopped and joined). Targets: first frame within 2 s, no frame over 16 ms, a close
// within 100 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/app.h"
#include "app/frame_guard.h"
#include "app/ui_state.h"
#include "core/date.h"
#include "household_store.h"
#include "harness/gui_harness.h"
#include "services/materialize_worker.h"
#include "store/db.h"
#include "store/materializer.h"
#include "store/task_repository.h"
#include "support/task_store_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr int kSeries = 20000;
constexpr double kFramesSeconds = 3;

// The file: one profile, kSeries series (daily, weekday and weekly, start times over the day).
void largeFile(const std::string& programFolder) {
    std::filesystem::create_directories(programFolder + "/data");
    auto db = Db::open(programFolder + "/data/plumtide.db");
    TaskRepository tasks(*db);
    const long long person = insertPerson(*db, "Large");
    Transaction tx(*db);
    for (int s = 0; s < kSeries; ++s) tasks.createSeries(bench::spreadSeries(person, s, "Series "));
    tx.commit();
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_Start20000Series(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir;
        largeFile(dir.path().string());
        std::unique_ptr<App> app;
        GuiHarness gui([&app] { drawFrameRecovering([&app] { app->drawFrame(); }); });
        gui.catchUpWithBackground(false);
        ::setenv("PLUMTIDE_SITE_URL", "http://127.0.0.1:9", 0);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        app = std::make_unique<App>(dir.path().string());
        gui.frame();
        state.counters["first_frame_ms"] = msSince(start);

        app->session().ui.screen = static_cast<std::int32_t>(state.range(0));
        double worst = 0;
        int frames = 0;
        int slowFrames = 0;
        const auto framesStart = std::chrono::steady_clock::now();
        while (msSince(framesStart) < kFramesSeconds * 1000) {
            const auto frameStart = std::chrono::steady_clock::now();
            gui.frame();
            const double ms = msSince(frameStart);
            worst = std::max(worst, ms);
            if (ms > 16) ++slowFrames;
            ++frames;
        }
        state.counters["frames"] = frames;
        state.counters["worst_frame_ms"] = worst;
        state.counters["frames_over_16ms"] = slowFrames;
        std::error_code noWal;
        const auto walBytes = std::filesystem::file_size(dir.path() / "data/plumtide.db-wal", noWal);
        state.counters["wal_mb_at_close"] = noWal ? 0.0 : double(walBytes) / (1024 * 1024);

        const auto closeStart = std::chrono::steady_clock::now();
        app.reset();
        state.counters["close_ms"] = msSince(closeStart);

        state.PauseTiming();
        {
            auto db = Db::open(dir.path().string() + "/data/plumtide.db");
            Statement count(*db, "SELECT COUNT(*) FROM task_instance");
            count.step();
            state.counters["instances_made"] = double(count.colInt(0));
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Start20000Series)
    ->ArgName("screen")
    ->Arg(kScreenMonth)
    ->Arg(kScreenWeek)
    ->Arg(kScreenDay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Materialising a profile's 91 days from scratch on this thread, step after step: linear in what
// it makes (compare us_per_instance of the two sizes).
void BM_Materialize91Days(benchmark::State& state) {
    const int series = static_cast<int>(state.range(0));
    long long made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir;
        auto db = Db::open(dir.file("plumtide.db"));
        TaskRepository tasks(*db);
        const long long person = insertPerson(*db, "Large");
        {
            Transaction tx(*db);
            for (int s = 0; s < series; ++s) {
                TaskSeries one = makeSeries(person, s % 2 ? RecurrenceKind::daily : RecurrenceKind::weekdays);
                one.title = "Series " + std::to_string(s + 1);
                tasks.createSeries(one);
            }
            tx.commit();
        }
        Materializer materializer(*db, tasks);
        state.ResumeTiming();
        const std::string today = date::today();
        const auto start = std::chrono::steady_clock::now();
        materializer.ensureRange(person, today, date::addDays(today, 90));
        const double ms = msSince(start);
        state.PauseTiming();
        Statement count(*db, "SELECT COUNT(*) FROM task_instance");
        count.step();
        made = count.colInt(0);
        state.counters["us_per_instance"] = made ? ms * 1000 / double(made) : 0;
        state.ResumeTiming();
    }
    state.counters["instances"] = double(made);
}
BENCHMARK(BM_Materialize91Days)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
