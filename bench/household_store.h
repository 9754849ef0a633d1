#pragma once
// The household of the frame benchmarks: 5 profiles with 100 series each (daily, weekday and
// weekly, start times over the day, some with planned money), materialised for a year from today.
// Each screen's benchmark starts an AppHarness on it and times its frames with measureFrames.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>
#include <string>

#include "core/date.h"
#include "harness/app_harness.h"
#include "store/db.h"
#include "store/materializer.h"
#include "store/task_repository.h"
#include "support/task_store_fixture.h"

namespace bench {

inline constexpr int kProfiles = 5;
inline constexpr int kSeriesPerProfile = 100;

// The s-th series of a profile: daily, weekday and weekly in turn (4:3:3), its start times
// spread over the day from 06:00.
inline TaskSeries spreadSeries(long long person, int s, const std::string& titlePrefix) {
    const RecurrenceKind kind = s % 10 < 4   ? RecurrenceKind::daily
                                : s % 10 < 7 ? RecurrenceKind::weekdays
                                             : RecurrenceKind::weekly;
    TaskSeries series = makeSeries(person, kind);
    series.title = titlePrefix + std::to_string(s + 1);
    series.weekday_mask = std::uint8_t(1u << (s % 7));
    series.start_time = date::formatHHMM(6 + s % 16, (s * 5) % 60);
    return series;
}

// Daily, weekday and weekly series with start times over the day, materialised for a year
// from today.
inline void householdStore(const std::string& programFolder) {
    std::filesystem::create_directories(programFolder + "/data");
    auto db = Db::open(programFolder + "/data/plumtide.db");
    TaskRepository tasks(*db);
    Materializer materializer(*db, tasks);
    const std::string today = date::today();
    for (int p = 0; p < kProfiles; ++p) {
        const long long person = insertPerson(*db, "Профиль " + std::to_string(p + 1));
        for (int s = 0; s < kSeriesPerProfile; ++s) {
            TaskSeries series = spreadSeries(person, s, "Задача ");
            series.duration_min = 30;
            series.planned_amount_minor = s % 3 == 0 ? -15000 : 0;
            tasks.createSeries(series);
        }
        materializer.ensureRange(person, today, date::addDays(today, 364));
    }
}

// Times each frame of the benchmark's loop and reports the median and the worst (median_ms,
// worst_ms); the screens' target is a median of at most 2 ms. beforeEachFrame, when given, runs
// before each frame outside its time.
inline void measureFrames(benchmark::State& state, AppHarness& h, const std::function<void()>& beforeEachFrame = {}) {
    std::vector<double> frameMs;
    h.gui().catchUpWithBackground(false);  // a frame as the program draws it, never waiting
    for (auto _ : state) {
        if (beforeEachFrame) beforeEachFrame();
        const auto start = std::chrono::steady_clock::now();
        h.gui().frame();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["median_ms"] = frameMs[frameMs.size() / 2];
    state.counters["worst_ms"] = frameMs.back();
}

}  // namespace bench
