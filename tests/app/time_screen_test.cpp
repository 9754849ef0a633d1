// The time screen drawn whole, headless, on an App with its own store and a clock the test sets.
#include <gtest/gtest.h>

#include <string>

#include "app/frame/frame.h"
#include "app/app.h"
#include "app/time/time_cards.h"
#include "app/time/time_figures.h"
#include "app/time/time_scope.h"
#include "harness/app_harness.h"
#include "store/group_repository.h"
#include "store/task_repository.h"
#include "support/scoped_lang.h"
#include "support/test_clock.h"
#include "ui/frame_layout.h"

namespace {

// Window-name prefix of the screen's content area; shown and count match only texts drawn in
// windows whose name starts with it.
constexpr const char* kContent = "##content";

// Fixture: an App on its own store with the clock held at Wednesday 2026-03-11 10:30, a single
// profile Anna made active, and the time screen selected.
class TimeScreenTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so lang_ and clock_ are in place before harness_
    // builds the App; subclasses pass smaller displays.
    explicit TimeScreenTest(ImVec2 display = GuiHarness::kDefaultDisplay)
        : clock_("2026-03-11 10:30"), harness_({}, display) {  // a Wednesday
        harness_.passesByTest();
        setLang(Lang::En);  // the App took the stored language
        // Creating a person makes it the active one, so its id is read back from the session.
        app().createPerson("Anna");
        anna_ = app().session().activePersonId();
        // Set directly, so the first frame already draws the time screen.
        app().session().ui.screen = kScreenTime;
    }

    App& app() { return harness_.app(); }
    GuiHarness& gui() { return harness_.gui(); }

    // A one-time task of the profile on the date; its instance id.
    long long addTask(long long person, const std::string& date, int plan, const std::string& title,
                      const std::string& category = "work") {
        // The series starts on the given date and its duration is the plan minutes; createSeries
        // returns the new id, series looks it up, and insertInstanceIfMissing makes that date's
        // instance and returns its id.
        TaskSeries series;
        series.person_id = person;
        series.title = title;
        series.category = category;
        series.duration_min = plan;
        series.valid_from = date;
        TaskRepository& tasks = *app().stores().tasks;
        return tasks.insertInstanceIfMissing(*tasks.series(tasks.createSeries(series)), date);
    }

    // createPerson switches the active profile to the new person, so the previous one is selected
    // again; Anna stays active while the new id is returned.
    long long addPerson(const std::string& name) {
        const long long active = app().session().activePersonId();
        app().createPerson(name);
        const long long id = app().session().activePersonId();
        app().selectPerson(active);
        return id;
    }

    // Creates the group, then adds each listed profile as a member.
    long long addGroup(const std::string& name, const std::vector<long long>& members) {
        const ProfileGroup group = app().stores().groups->create(name);
        for (long long member : members) app().stores().groups->setMembership(group.id, member, true);
        return group.id;
    }

    // Returns the first drawn text that matches exactly inside a content window, or null; rfind
    // with position 0 is a prefix test.
    const DrawnText* shown(const std::string& text) {
        for (const DrawnText& t : harness_.gui().texts()) {
            if (t.text == text && t.window.rfind(kContent, 0) == 0) return &t;
        }
        return nullptr;
    }
    int count(const std::string& text) {
        int n = 0;
        // The bool adds 1 for each match.
        for (const DrawnText& t : harness_.gui().texts()) n += t.text == text && t.window.rfind(kContent, 0) == 0;
        return n;
    }

    // Declared first, so it is built before the App and destroyed after it.
    ScopedLang lang_{Lang::En};  // puts the language back afterwards
    TestClock clock_;
    AppHarness harness_;
    // Holds -1 until the constructor stores Anna's id.
    long long anna_ = -1;
};

TEST_F(TimeScreenTest, AnEmptyWeekShowsZerosAndSaysSo) {
    gui().frames(2);
    for (const char* text : {"Time tracking", "efficiency statistics from the task lifecycle", "0%", "0/0",
                             "this week", "not a failure", "By category · week", "Deviations · week",
                             "plan — sum of task durations · actual — from \"Start\" to \"Complete\" · accuracy: "
                             "actual/plan = 0.00"}) {
        EXPECT_NE(shown(text), nullptr) << text << "\n" << gui().dump();
    }
    EXPECT_EQ(count("No tasks in the period"), 2) << gui().dump();  // by category and deviations
    EXPECT_EQ(count("0"), 3);                                         // running, skipped, postponed
    // The week chart labels its days Monday through Sunday.
    EXPECT_EQ(shown("Mon")->text, "Mon");
    EXPECT_NE(shown("Sun"), nullptr);
}

// Started at 09:00 with the clock at 10:30: 90 minutes, shown as 1:30, against a 30-minute plan,
// so +60 over. Seven minutes later the figures become 1:37, +67 and 97.
TEST_F(TimeScreenTest, ARunningTasksMinutesAdvanceWithTheClock) {
    const long long id = addTask(anna_, "2026-03-11", 30, "Report");
    app().stores().tasks->startInstance(id, "2026-03-11 09:00");
    gui().frames(2);
    EXPECT_NE(shown("1:30 running"), nullptr) << gui().dump();
    EXPECT_NE(shown("in progress · already +60 min over plan 30 → 90+"), nullptr) << gui().dump();

    clock_.advanceMinutes(7);
    gui().frame();
    EXPECT_NE(shown("1:37 running"), nullptr) << gui().dump();
    EXPECT_NE(shown("in progress · already +67 min over plan 30 → 97+"), nullptr);
    EXPECT_NE(shown("97 min"), nullptr) << "the category's actual minutes follow too";
}

// Report runs 09:00 to 10:30, so 90 actual minutes against a 60-minute plan; Review is skipped.
// One of two tasks done gives 1/2 and 50%.
TEST_F(TimeScreenTest, AChangeInTheStoreShowsInTheNextFrame) {
    const long long first = addTask(anna_, "2026-03-10", 60, "Report");
    const long long second = addTask(anna_, "2026-03-11", 60, "Review");
    gui().frames(2);
    EXPECT_NE(shown("0/2"), nullptr) << gui().dump();

    app().stores().tasks->startInstance(first, "2026-03-10 09:00");
    app().stores().tasks->completeInstance(first, 0, false, "gui", "2026-03-10 10:30");
    app().stores().tasks->setSkipped(second);
    gui().frame();
    EXPECT_NE(shown("50%"), nullptr) << gui().dump();
    EXPECT_NE(shown("1/2"), nullptr);
    EXPECT_NE(shown("actual over plan by 30 min (60 → 90)"), nullptr) << gui().dump();
    EXPECT_NE(shown("skipped"), nullptr);
    // Newest first: the skipped task of the 11th above the one completed on the 10th.
    EXPECT_LT(shown("skipped")->pos.y, shown("actual over plan by 30 min (60 → 90)")->pos.y);
}

// Deviation rows start 20 px inside the card, names sit at 146 px, and the reason ends 20 px
// before the right edge.
TEST_F(TimeScreenTest, DeviationRowsRunFromTheListsLeftEdgeToItsRightLessTheScrollBar) {
    app().stores().tasks->setSkipped(addTask(anna_, "2026-03-10", 30, "Swim"));
    gui().frames(2);
    const DrawnText* title = shown("Deviations · week");
    ASSERT_NE(title, nullptr) << gui().dump();
    // The title is drawn 20 px inside the card, so this is the card's left edge.
    const float left = title->pos.x - 20;                                  // the card's and the list's edge
    const float right = left + GuiHarness::kDefaultDisplay.x - kRailWidth - 48;  // the content less its margins
    const DrawnText* date = shown("tue 10.03");
    const DrawnText* name = shown("Swim");
    const DrawnText* why = shown("skipped");
    ASSERT_TRUE(date && name && why) << gui().dump();
    EXPECT_FLOAT_EQ(date->pos.x, left + 20);
    EXPECT_FLOAT_EQ(name->pos.x, left + 146);
    // The reason is right-aligned, so its end is checked rather than its start.
    EXPECT_NEAR(why->pos.x + why->width, right - 20, 0.5);

    // Enough rows to scroll: the right-hand texts keep clear of the scroll bar.
    for (int i = 0; i < 12; ++i) app().stores().tasks->setSkipped(addTask(anna_, "2026-03-12", 30, "More"));
    // Twelve more skipped tasks on the 12th, still inside the week of 9 to 15 March, make 13 rows,
    // enough for the list to scroll.
    gui().frames(2);
    const DrawnText* scrolled = shown("skipped");
    ASSERT_NE(scrolled, nullptr);
    // With the scroll bar present, the right edge moves in by its width.
    EXPECT_NEAR(scrolled->pos.x + scrolled->width, right - ImGui::GetStyle().ScrollbarSize - 20, 0.5);
}

// Month sets timePeriod to 1; Period sets it to 2 and fills the free range from this week's
// Monday, 2026-03-09, up to today, 2026-03-11.
TEST_F(TimeScreenTest, ThePeriodButtonsSwitchTheScopeAndTheFreePeriodStartsThisWeek) {
    gui().frames(2);
    gui().clickText("Month");
    gui().frame();
    EXPECT_EQ(app().session().ui.timePeriod, 1);
    EXPECT_NE(shown("By category · month"), nullptr) << gui().dump();
    EXPECT_NE(shown("this month"), nullptr);

    gui().clickText("Period");
    gui().frame();
    EXPECT_EQ(app().session().ui.timePeriod, 2);
    EXPECT_EQ(app().session().ui.timeFrom, "2026-03-09");
    EXPECT_EQ(app().session().ui.timeTo, "2026-03-11");
    EXPECT_NE(shown("By category · mon 09.03 — wed 11.03"), nullptr) << gui().dump();
    EXPECT_NE(shown("in the period"), nullptr);
    EXPECT_NE(shown("from"), nullptr) << "the free period's picker";
}

// Adds Boris and Vera while Anna stays active, puts all three into the group Family, and points
// the time screen's scope at that group.
class TimeScreenGroupTest : public TimeScreenTest {
protected:
    TimeScreenGroupTest() {
        boris_ = addPerson("Boris");
        vera_ = addPerson("Vera");
        group_ = addGroup("Family", {anna_, boris_, vera_});
        app().frame().screens.time.state.groupScope = group_;
    }

    long long boris_ = -1, vera_ = -1, group_ = -1;
};

TEST_F(TimeScreenGroupTest, MembersRankByActualMinutesAndRowsNameTheirAuthor) {
    // Boris: 07:00 to 08:30, 90 minutes against a plan of 60. Anna: 18:00 to 18:45, 45 minutes
    // against a plan of 60. Vera: skipped, no minutes against a plan of 30. Plans sum to 150 and
    // actual minutes to 135.
    const long long borisTask = addTask(boris_, "2026-03-10", 60, "Run", "workout");
    app().stores().tasks->startInstance(borisTask, "2026-03-10 07:00");
    app().stores().tasks->completeInstance(borisTask, 0, false, "gui", "2026-03-10 08:30");
    const long long annaTask = addTask(anna_, "2026-03-09", 60, "Cook", "cooking");
    app().stores().tasks->startInstance(annaTask, "2026-03-09 18:00");
    app().stores().tasks->completeInstance(annaTask, 0, false, "gui", "2026-03-09 18:45");
    app().stores().tasks->setSkipped(addTask(vera_, "2026-03-11", 30, "Swim", "workout"));
    gui().frames(2);

    EXPECT_NE(shown("group \"Family\" · 3 members · total for week"), nullptr) << gui().dump();
    EXPECT_NE(shown("Members' contribution · fact, min"), nullptr);
    const DrawnText* boris = shown("Boris");
    const DrawnText* anna = shown("Anna");
    const DrawnText* vera = shown("Vera");
    ASSERT_TRUE(boris && anna && vera) << gui().dump();
    EXPECT_LT(boris->pos.y, anna->pos.y);  // 90 minutes before 45
    EXPECT_LT(anna->pos.y, vera->pos.y);   // 45 before none
    EXPECT_NE(shown("90 min"), nullptr);
    EXPECT_NE(shown("—"), nullptr);
    EXPECT_NE(shown("all together"), nullptr);
    EXPECT_NE(shown("By category · group · week"), nullptr);
    EXPECT_NE(shown("Deviations · week · group"), nullptr);
    EXPECT_NE(shown("Vera · skipped"), nullptr) << gui().dump();
    EXPECT_NE(shown("Boris · actual over plan by 30 min (60 → 90)"), nullptr);
    // 135 actual minutes over 150 planned.
    EXPECT_NE(shown("plan — all members' task durations · fact — their time entries · accuracy: 0.90"), nullptr)
        << gui().dump();
}

// Boris's task, started Monday 08:00, is the only one running at first, and no "your timer" label
// shows.
TEST_F(TimeScreenGroupTest, YourTimerWhenTheActiveProfilesTaskRunsEvenIfAnotherComesFirst) {
    app().stores().tasks->startInstance(addTask(boris_, "2026-03-09", 30, "Early"), "2026-03-09 08:00");
    gui().frames(2);
    EXPECT_NE(shown("Boris"), nullptr);
    EXPECT_EQ(shown("your timer"), nullptr);

    // Once Anna's task also runs, her own timer is labelled even though Boris's started earlier,
    // and two running tasks are counted.
    app().stores().tasks->startInstance(addTask(anna_, "2026-03-11", 30, "Late"), "2026-03-11 10:00");
    gui().frame();
    EXPECT_NE(shown("your timer"), nullptr) << gui().dump();
    EXPECT_NE(shown("2"), nullptr);
}

// Once the group is deleted, the scope is reset to -1 and stays there across frames; the screen
// draws Anna's own view without a fatal error.
TEST_F(TimeScreenGroupTest, ADeletedGroupFallsBackToTheActiveProfileForGood) {
    gui().frames(2);
    ASSERT_NE(shown("Members' contribution · fact, min"), nullptr) << gui().dump();

    app().stores().groups->remove(group_);
    gui().frames(2);
    EXPECT_EQ(app().frame().screens.time.state.groupScope, -1);
    EXPECT_EQ(shown("Members' contribution · fact, min"), nullptr);
    EXPECT_NE(shown("efficiency statistics from the task lifecycle"), nullptr) << gui().dump();
    EXPECT_NE(shown("Deviations · week"), nullptr);
    EXPECT_TRUE(app().fatalError().empty());
}

TEST_F(TimeScreenGroupTest, AGroupLeftWithoutMembersFallsBackToo) {
    gui().frames(2);
    // Emptying the group gives the same fallback, already after one frame.
    for (long long member : {anna_, boris_, vera_}) app().stores().groups->setMembership(group_, member, false);
    gui().frame();
    EXPECT_EQ(app().frame().screens.time.state.groupScope, -1);
    EXPECT_NE(shown("efficiency statistics from the task lifecycle"), nullptr) << gui().dump();
}

class TimeScreenNarrowTest : public TimeScreenTest {
protected:
    // At 760 px wide the header lacks room for its subtitle.
    TimeScreenNarrowTest() : TimeScreenTest(ImVec2(760, 600)) {}
};

TEST_F(TimeScreenNarrowTest, TheSubtitleGivesWayWhileTitleAndSelectorStay) {
    gui().frames(2);
    EXPECT_NE(shown("Time tracking"), nullptr);
    EXPECT_NE(shown("Week"), nullptr);
    EXPECT_EQ(shown("efficiency statistics from the task lifecycle"), nullptr) << gui().dump();
}

class TimeScreenTinyTest : public TimeScreenTest {
protected:
    // At 200 by 150 px there is too little room for the charts.
    TimeScreenTinyTest() : TimeScreenTest(ImVec2(200, 150)) {}
};

TEST_F(TimeScreenTinyTest, AWindowWithNoRoomForTheChartsStillDraws) {
    // One task on each day from Monday 9th to Sunday 15th, plus one skipped task on the 10th.
    for (int day = 9; day <= 15; ++day) addTask(anna_, "2026-03-" + std::to_string(day), 30, "Task");
    app().stores().tasks->setSkipped(addTask(anna_, "2026-03-10", 30, "Skipped"));
    app().session().ui.timePeriod = 2;
    // A free period of about two years, far more days than the tiny chart has pixels.
    app().session().ui.timeFrom = "2025-01-01";  // more days than pixels
    app().session().ui.timeTo = "2026-12-31";
    gui().frames(3);
    EXPECT_TRUE(app().fatalError().empty());
    EXPECT_NE(shown("Time tracking"), nullptr) << gui().dump();
}

// The plan/fact chart alone in a window, where a card without a pixel of plot draws no bar.
TEST(TimePlanFactCard, APlotWithoutAPixelOfRoomIsNotDrawn) {
    ScopedLang lang(Lang::En);
    // One week of seven days, Monday 9 to Sunday 15 March 2026.
    timescreen::Scope scope{"2026-03-09", "2026-03-15", "week", 7};
    const timescreen::PeriodTasks period = timescreen::periodTasks(
        {TaskTimeTotals{"2026-03-10", 1, "work", TaskStatus::done, 1, 60, 60}}, {}, 0);
    // Captured by reference, so changing it changes what the next frame draws.
    float width = 400;
    GuiHarness gui([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("Probe", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings);
        timescreen::drawPlanFact(period, scope, 10, 10, width, 280, false);
        ImGui::End();
    });
    // Fills in the plan colour below the legend (whose dot has that colour too).
    const auto barsDrawn = [] {
        const ImU32 plan = IM_COL32(0x5E, 0x93, 0xD9, 255);
        const ImDrawList* list = ImGui::GetDrawData()->CmdLists[0];
        for (const ImDrawVert& v : list->VtxBuffer) {
            // A matching vertex colour with the font atlas's white-pixel UV means a solid fill
            // rather than a glyph; only vertices below the legend row count.
            if (v.col == plan && v.uv.x == ImGui::GetIO().Fonts->TexUvWhitePixel.x && v.pos.y > 10 + 44) return true;
        }
        return false;
    };
    gui.frames(2);
    EXPECT_TRUE(barsDrawn());
    EXPECT_NE(gui.find("Tue"), nullptr);
    // Neither bars nor the "Tue" label are drawn at any of these widths, the negative one
    // included.
    for (float narrow : {40.5f, 40.f, 10.f, -5.f}) {
        width = narrow;
        gui.frame();
        EXPECT_FALSE(barsDrawn()) << narrow;
        EXPECT_EQ(gui.find("Tue"), nullptr) << narrow;
    }
}

}  // namespace
