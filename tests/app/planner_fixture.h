#pragma once
// The planner screens on a live App: a store of its own, the clock at Wednesday 2025-03-05
// 10:15, English, and a headless GUI drawing the program's frames (with an optional extra
// drawing after each frame). Builders make a household of tasks in every status.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/app.h"
#include "harness/gui_harness.h"
#include "store/finance_repository.h"
#include "store/materializer.h"
#include "store/task_repository.h"
#include "support/scoped_lang.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"

class PlannerTest : public ::testing::Test {
protected:
    static constexpr const char* kToday = "2025-03-05";
    static constexpr const char* kNow = "2025-03-05 10:15:00";

    PlannerTest() : clock_(kNow) {
        app_ = std::make_unique<App>(dir_.path().string());
        setLang(Lang::En);  // the App took the stored language, Russian by default
        app().createPerson("Anna");
        anna = app().session().activePersonId();
    }

    App& app() { return *app_; }
    GuiHarness& gui() { return gui_; }

    // A one-time task on date with the given fields; returns its instance id. Timed tasks get no
    // duration, so the scheduler never starts them by itself.
    long long addTask(const std::string& date, const std::string& title, const std::string& time = "",
                      long long planned = 0, const std::string& category = "general", long long person = -1) {
        TaskSeries series;
        series.person_id = person == -1 ? anna : person;
        series.title = title;
        series.start_time = time;
        series.category = category;
        series.valid_from = date;
        series.planned_amount_minor = planned;
        const long long seriesId = app().stores().tasks->createSeries(series);
        app().materializer()->ensureRange(series.person_id, date, date);
        for (const TaskInstance& i : app().stores().tasks->instancesForDate(series.person_id, date))
            if (i.series_id == seriesId) return i.id;
        ADD_FAILURE() << "no instance for " << title;
        return 0;
    }

    TaskInstance instance(long long id) { return *app().stores().tasks->instance(id); }
    TaskStatus statusOf(long long id) { return instance(id).status; }

    void show(std::int32_t screen, const std::string& date) {
        app().session().ui.screen = screen;
        app().session().ui.date = date;
        gui().frames(3);  // windows placed and sized
    }

    // Every run of the last frame equal to text inside a window whose name contains windowPart.
    std::vector<const DrawnText*> runsIn(const std::string& text, const std::string& windowPart = "") {
        std::vector<const DrawnText*> found;
        for (const DrawnText& t : gui().texts())
            if (t.text == text && t.window.find(windowPart) != std::string::npos) found.push_back(&t);
        return found;
    }
    // The first such run; fails the test when there is none.
    const DrawnText& text(const std::string& text, const std::string& windowPart = "") {
        const auto found = runsIn(text, windowPart);
        if (found.empty()) {
            ADD_FAILURE() << "no \"" << text << "\" in " << windowPart << ":\n" << gui().dump();
            static const DrawnText none;
            return none;
        }
        return *found.front();
    }
    // The texts of the last frame in one window, top to bottom and left to right.
    std::vector<std::string> textsIn(const std::string& windowPart) {
        std::vector<const DrawnText*> runs;
        for (const DrawnText& t : gui().texts())
            if (t.window.find(windowPart) != std::string::npos) runs.push_back(&t);
        std::stable_sort(runs.begin(), runs.end(), [](const DrawnText* a, const DrawnText* b) {
            if (std::abs(a->pos.y - b->pos.y) > 4) return a->pos.y < b->pos.y;
            return a->pos.x < b->pos.x;
        });
        std::vector<std::string> texts;
        for (const DrawnText* t : runs) texts.push_back(t->text);
        return texts;
    }

    void doubleClick(ImVec2 pos) {
        gui().click(pos);
        gui().click(pos);
    }
    void rightClick(ImVec2 pos) {
        ImGuiIO& io = ImGui::GetIO();
        gui().moveMouse(pos);
        io.MouseDown[1] = true;
        gui().frame();
        io.MouseDown[1] = false;
        gui().frame();
    }
    // The id of the innermost open popup, 0 for none.
    static ImGuiID topPopup() {
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        return g.OpenPopupStack.empty() ? 0 : g.OpenPopupStack.back().PopupId;
    }

    ScopedLang lang_{Lang::En};  // puts the language back afterwards
    TestClock clock_;
    TempDir dir_;
    std::function<void()> afterFrame;  // drawn after the program's frame, at the top level
    GuiHarness gui_{[this] {
        appFrame(*app_)();
        if (afterFrame) afterFrame();
    }};
    std::unique_ptr<App> app_;
    long long anna = -1;
};

inline constexpr ImU32 kText = IM_COL32(232, 234, 239, 255);
inline constexpr ImU32 kMuted = IM_COL32(150, 156, 171, 255);
inline constexpr ImU32 kFaint = IM_COL32(90, 95, 108, 255);
inline constexpr ImU32 kGreen = IM_COL32(108, 192, 112, 255);
inline constexpr ImU32 kRed = IM_COL32(217, 126, 126, 255);
inline constexpr ImU32 kGreenLight = IM_COL32(191, 232, 195, 255);
