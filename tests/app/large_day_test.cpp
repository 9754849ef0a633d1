// The day and week screens on a day of more tasks than a frame reads (a file grown far past a
// household's size): read off the GUI thread, they still show the right rows, counts and report
// once read, and after a write; a household's day and week are still read inside the frame. The
// day's list draws only the rows in view, at their places.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>
#include <thread>

#include <fmt/format.h>

#include "app/frame/frame.h"
#include "app/ui_state.h"
#include "planner_fixture.h"
#include "store/db.h"
#include "store/read_model.h"

namespace {

constexpr const char* kPanel = "##taskspanel";
constexpr const char* kReport = "##report";
constexpr int kLargeDay = 1001;  // more than a frame reads

class LargeDay : public PlannerTest {
protected:
    // Anna's day kToday: kLargeDay one-time tasks "Task 0000" … at 00:00, 00:01 …, in that order.
    void fillToday() {
        {
            Transaction tx(*app().stores().db);
            for (int i = 0; i < kLargeDay; ++i) {
                TaskSeries series;
                series.person_id = anna;
                series.title = fmt::format("Task {:04d}", i);
                series.start_time = fmt::format("{:02d}:{:02d}", i / 60, i % 60);
                series.valid_from = kToday;
                app().stores().tasks->createSeries(series);
            }
            tx.commit();
        }
        app().materializer()->ensureRange(anna, kToday, kToday);
        first = app().stores().tasks->instancesForDate(anna, kToday).front().id;
    }

    void completeFirstOnAnotherThread() {
        std::thread bot([this] { app().stores().tasks->completeInstance(first, 0, false, "telegram", "2025-03-05 10:16"); });
        bot.join();
    }

    long long first = 0;
};

TEST_F(LargeDay, TheDayReadOffTheGuiThreadShowsItsRowsCountsAndReportOnceIn) {
    fillToday();
    const long long before = background_reads::startedSoFar();
    show(kScreenDay, kToday);  // the harness draws again once the read is in
    EXPECT_GT(background_reads::startedSoFar(), before) << "the day was read in the frame";
    text("done 0 of 1001 · in progress 0", kPanel);
    text("Task 0000", kPanel);
    text("00:00", kPanel);
    text("done 0 · in progress 0 · skipped 0 · postponed 0", kReport);
    EXPECT_TRUE(gui().find("Task 0615", false)) << "the next task (10:15) from the same read\n" << gui().dump();

    const long long beforeWrite = background_reads::startedSoFar();
    completeFirstOnAnotherThread();
    gui().frame();
    EXPECT_GT(background_reads::startedSoFar(), beforeWrite) << "the day was read again in the frame";
    text("done 1 of 1001 · in progress 0", kPanel);
    text("done 1 · in progress 0 · skipped 0 · postponed 0", kReport);
    EXPECT_EQ(text("Task 0000", kPanel).colour, kMuted);
}

TEST_F(LargeDay, TheWeekReadOffTheGuiThreadShowsTheDaysCounterOnceIn) {
    fillToday();
    const long long before = background_reads::startedSoFar();
    show(kScreenWeek, kToday);
    EXPECT_GT(background_reads::startedSoFar(), before) << "the week was read in the frame";
    text("0/1001");
    text("00:00 Task 0000");

    completeFirstOnAnotherThread();
    gui().frame();
    text("1/1001");
    EXPECT_EQ(text("00:00 Task 0000").colour, kMuted);
}

// A household's day and week (the usual case) are read inside the frame: what another thread
// wrote shows in the very frame after, with no read off the GUI thread, however the frame is timed.
TEST_F(LargeDay, AHouseholdDayAndWeekShowAWriteInTheVeryNextFrame) {
    const long long task = addTask(kToday, "Read", "22:30");
    const struct {
        std::int32_t screen;
        const char* before;
        const char* after;
    } cases[] = {
        {kScreenDay, "done 0 of 1 · in progress 0", "done 1 of 1 · in progress 0"},
        {kScreenWeek, "0/1", "1/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        app().stores().tasks->resetToPending(task);
        show(c.screen, kToday);
        text(c.before);
        gui().catchUpWithBackground(false);
        const long long before = background_reads::startedSoFar();
        std::thread bot([this, task] { app().stores().tasks->completeInstance(task, 0, false, "telegram", "2025-03-05 10:16"); });
        bot.join();
        gui().frame();
        text(c.after);
        EXPECT_EQ(background_reads::startedSoFar(), before);
        gui().catchUpWithBackground(true);
    }
}

// The rows' list draws only the rows in view, each where the whole list would put it: one row
// every 50 px (a 44 px row and the spacing after it), and after the last row the ghost row at the
// same distance as below a household's day.
TEST_F(LargeDay, TheRowsInViewAreDrawnAtTheirPlacesAndTheGhostRowFollowsTheLast) {
    addTask("2025-03-06", "Only", "09:00");
    show(kScreenDay, "2025-03-06");
    const float ghostGap = text("+ New task…", kPanel).pos.y - text("Only", kPanel).pos.y;

    fillToday();
    show(kScreenDay, kToday);
    constexpr float kPitch = 50;
    // The titles drawn in the panel, by their index in the day.
    const auto drawnRows = [this] {
        std::vector<std::pair<int, float>> rows;
        for (const DrawnText& t : gui().texts())
            if (t.window.find(kPanel) != std::string::npos && t.text.rfind("Task ", 0) == 0)
                rows.emplace_back(std::stoi(t.text.substr(5)), t.pos.y);
        return rows;
    };
    const auto expectAtTheirPlaces = [&](int anchor) {
        const float anchorY = text(fmt::format("Task {:04d}", anchor), kPanel).pos.y;
        const auto rows = drawnRows();
        EXPECT_GT(rows.size(), 3u);
        EXPECT_LT(rows.size(), 100u) << "rows out of view were drawn";
        for (const auto& [index, y] : rows) EXPECT_FLOAT_EQ(y - anchorY, float(index - anchor) * kPitch) << index;
    };
    expectAtTheirPlaces(0);
    EXPECT_FALSE(gui().shows("+ New task…"));

    afterFrame = [] {
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (std::string(window->Name).find("##rows") != std::string::npos) ImGui::SetScrollY(window, 1e9f);
    };
    gui().frames(2);
    afterFrame = nullptr;
    expectAtTheirPlaces(kLargeDay - 1);
    EXPECT_FLOAT_EQ(text("+ New task…", kPanel).pos.y - text("Task 1000", kPanel).pos.y, ghostGap);
    EXPECT_TRUE(gui().shows("States: empty — pending"));
}

}  // namespace
