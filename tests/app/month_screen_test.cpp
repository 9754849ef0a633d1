// The month screen and its day popup: the 42-day grid with its cells, the month arrows, and the
// popup with its rows, its clicks into the task actions, its buttons, and its end when a
// dialog takes its place.
#include <gtest/gtest.h>

#include <thread>

#include "app/frame/frame.h"
#include "app/ui_state.h"
#include "services/materialize_worker.h"
#include "planner_fixture.h"
#include "support/statement_log.h"

namespace {

constexpr const char* kPopup = "##daypopup";

class MonthScreen : public PlannerTest {
protected:
    MonthScreen() {
        gym = addTask(kToday, "Gym", "07:00", 0, "workout");
        breakfast = addTask(kToday, "Breakfast", "08:00", -35000, "meal");
        report = addTask(kToday, "Report", "09:30", 0, "work");
        skipped = addTask(kToday, "Groceries", "18:00", -250050, "finance");
        read = addTask(kToday, "Read", "22:30", 0, "time");
        walk = addTask(kToday, "Walk");
        app().stores().tasks->completeInstance(gym, 0, false, "gui", "2025-03-05 07:30");
        app().stores().tasks->startInstance(report, "2025-03-04 23:30");
        app().stores().tasks->setSkipped(skipped);
        app().stores().tasks->setPostponed(walk, "2025-03-06");
        addTask("2025-02-27", "Old rent", "", -1000000);  // the month before, shown in the grid
        show(kScreenMonth, "2025-03-20");
    }

    // The day number of a cell, told apart by its colour (days of the month, today, others).
    const DrawnText& dayNumber(const std::string& day, ImU32 colour) {
        for (const DrawnText* t : runsIn(day, "##content"))
            if (t->colour == colour) return *t;
        ADD_FAILURE() << "no day " << day << "\n" << gui().dump();
        static const DrawnText none;
        return none;
    }
    void openPopup(const std::string& day, ImU32 colour) {
        gui().click(dayNumber(day, colour).centre());
        gui().frame();
    }
    ImVec2 boxOf(const std::string& rowText) {
        const DrawnText& run = text(rowText, kPopup);
        return ImVec2(run.pos.x - 28 + 8, run.pos.y - 4 + 17);
    }

    long long gym = 0, breakfast = 0, report = 0, skipped = 0, read = 0, walk = 0;
};

TEST_F(MonthScreen, TheGridRunsFortyTwoDaysFromTheMondayBeforeTheFirst) {
    text("March 2025", "##content");
    const char* weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i) {  // Thu and Fri lie whole spaces apart and read as one run
        const DrawnText* header = gui().find(weekdays[i], false);
        ASSERT_NE(header, nullptr) << weekdays[i];
        EXPECT_EQ(header->colour, i >= 5 ? kRed : kMuted) << weekdays[i];
    }
    EXPECT_EQ(app().windows().rangeFrom, "2025-02-24");
    EXPECT_EQ(app().windows().rangeTo, "2025-04-06");

    const DrawnText& first = dayNumber("24", kFaint);  // Monday 24 February opens the grid
    const DrawnText& last = dayNumber("6", kFaint);    // Sunday 6 April closes it
    EXPECT_LT(first.pos.x, last.pos.x);
    EXPECT_LT(first.pos.y, last.pos.y);
    EXPECT_EQ(dayNumber("1", kText).pos.x, dayNumber("8", kText).pos.x);  // Saturday over Saturday

    const DrawnText& today = dayNumber("5", kGreen);
    EXPECT_EQ(today.fontSize, 19);  // the semibold font
    EXPECT_EQ(text("1/6").colour, kMuted);
    text("Breakfast · −350 ₽");  // the first task of the day that plans money
    EXPECT_EQ(text("0/1").colour, kFaint);        // 27 February: dimmed counter
    EXPECT_FALSE(gui().shows("Old rent"));        // and no money line outside the month
}

TEST_F(MonthScreen, WhatAnotherThreadWroteShowsInTheNextFrame) {
    text("1/6");
    openPopup("5", kGreen);
    EXPECT_EQ(text("22:30 Read", kPopup).colour, kText);
    std::thread bot([this] { app().stores().tasks->completeInstance(read, 0, false, "telegram", "2025-03-05 10:16"); });
    bot.join();
    gui().frame();
    text("2/6");
    EXPECT_TRUE(runsIn("1/6").empty());
    text("2/6 · ▶ 1", kPopup);
    EXPECT_EQ(text("22:30 Read", kPopup).colour, kMuted);
}

// The grid's days and the popup's tasks are read once per change of the store: a frame in which
// nothing changed reads no task.
TEST_F(MonthScreen, AFrameAfterNoChangeReadsNoTask) {
    openPopup("5", kGreen);
    StatementLog log(*app().stores().db);
    gui().frames(2);
    text("22:30 Read", kPopup);
    EXPECT_TRUE(log.containing("task_instance").empty()) << log.containing("task_instance").front();
}

TEST_F(MonthScreen, TheArrowsStepToTheFirstOfTheNeighbouringMonths) {
    gui().clickText("‹");
    EXPECT_EQ(app().session().ui.date, "2025-02-01");
    gui().frame();
    text("February 2025", "##content");
    EXPECT_EQ(app().windows().rangeFrom, "2025-01-27");
    gui().clickText("›");
    gui().frame();
    gui().clickText("›");
    EXPECT_EQ(app().session().ui.date, "2025-04-01");
}

TEST_F(MonthScreen, TheDayPopupListsTheDayWithItsCounter) {
    openPopup("5", kGreen);
    EXPECT_EQ(app().frame().screens.planner.state.popupDate, kToday);
    text("Wednesday, 05 March 2025", kPopup);
    EXPECT_EQ(text("1/6 · ▶ 1", kPopup).colour, kMuted);
    const struct {
        const char* text;
        ImU32 colour;
    } rows[] = {
        {"07:00 Gym", kMuted},   {"08:00 Breakfast", kText}, {"09:30 Report", kText},
        {"18:00 Groceries", kFaint}, {"22:30 Read", kText},  {"--:-- Walk", kFaint},
    };
    float lastY = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const DrawnText& run = text(row.text, kPopup);
        EXPECT_GT(run.pos.y, lastY);
        lastY = run.pos.y;
        EXPECT_EQ(run.colour, row.colour);
    }
    EXPECT_EQ(text("▶ 10:45 running", kPopup).colour, kGreen);  // started yesterday at 23:30
    EXPECT_EQ(text("skipped", kPopup).colour, kFaint);
    EXPECT_EQ(text("↗ → thu 06.03", kPopup).colour, kFaint);
    text("−350 ₽", kPopup);
    text("Workout", kPopup);
    text("Double-click — edit · right-click — menu", kPopup);
    text("Open in Day", kPopup);
    text("Close", kPopup);

    setLang(Lang::Ru);
    gui().frame();
    text("среда, 05 марта 2025", kPopup);
    text("Открыть в «День»", kPopup);
}

TEST_F(MonthScreen, AnEmptyDayShowsHeadingHintAndButtonsOnly) {
    openPopup("12", kText);
    text("Wednesday, 12 March 2025", kPopup);
    EXPECT_TRUE(runsIn("0/0", kPopup).empty());
    EXPECT_EQ(textsIn(kPopup), (std::vector<std::string>{"Wednesday, 12 March 2025",
                                                        "Double-click — edit · right-click — menu", "Open in Day",
                                                        "Close"}));
}

TEST_F(MonthScreen, ThePopupsStatusBoxCompletesAndTheListFollows) {
    openPopup("5", kGreen);
    gui().click(boxOf("22:30 Read"));
    gui().frame();
    EXPECT_EQ(statusOf(read), TaskStatus::done);
    EXPECT_EQ(text("22:30 Read", kPopup).colour, kMuted);  // the popup stays, the row is done
    text("2/6 · ▶ 1", kPopup);

    gui().click(boxOf("07:00 Gym"));
    gui().frame();
    EXPECT_EQ(statusOf(gym), TaskStatus::pending);

    gui().click(boxOf("08:00 Breakfast"));  // planned money: the completion dialog takes over
    gui().frame();
    EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.completeRequestInstanceId, breakfast);
    EXPECT_TRUE(runsIn("Wednesday, 05 March 2025", kPopup).empty());
}

TEST_F(MonthScreen, ARowsDoubleClickAsksForEditAndItsRightClickOpensItsMenu) {
    openPopup("5", kGreen);
    rightClick(text("22:30 Read", kPopup).centre());
    gui().frame();
    text("Edit…");
    text("Wednesday, 05 March 2025", kPopup);  // the menu opens inside the popup

    gui().pressKey(ImGuiKey_Escape);
    gui().frames(2);
    doubleClick(text("22:30 Read", kPopup).centre());
    gui().frame();
    EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.editRequestInstanceId, read);
    EXPECT_TRUE(runsIn("Wednesday, 05 March 2025", kPopup).empty());  // the edit dialog took its place
}

// A day of a daily task deleted from the popup's menu stays away when the month is shown again.
TEST_F(MonthScreen, ADayDeletedFromThePopupStaysAwayWhenTheMonthIsShownAgain) {
    TaskSeries water;
    water.person_id = anna;
    water.title = "Water";
    water.recurrence = RecurrenceKind::daily;
    water.valid_from = kToday;
    water.id = app().stores().tasks->createSeries(water);
    const auto monthAwayAndBack = [this] {
        gui().clickText("›");
        gui().frame();
        EXPECT_EQ(app().session().ui.date, "2025-04-01");
        gui().clickText("‹");
        gui().frames(2);
        EXPECT_EQ(app().windows().rangeFrom, "2025-02-24");  // the March grid made again
        app().materializeWorker()->waitIdle();
    };
    monthAwayAndBack();
    openPopup("12", kText);
    rightClick(text("--:-- Water", kPopup).centre());
    gui().frame();
    gui().clickText("Delete");
    gui().frame();
    EXPECT_TRUE(app().stores().tasks->instancesForDate(anna, "2025-03-12").empty());
    gui().clickText("Close");
    gui().frame();

    monthAwayAndBack();
    openPopup("12", kText);
    EXPECT_TRUE(runsIn("--:-- Water", kPopup).empty()) << gui().dump();
    EXPECT_TRUE(app().stores().tasks->instancesForDate(anna, "2025-03-12").empty());
    EXPECT_EQ(app().stores().tasks->instancesForDate(anna, "2025-03-13").size(), 1u);
}

// The edit or the completion dialog opened from the popup ends it; whichever way that dialog
// closes, the popup stays away until a cell is clicked, and then shows that cell's day.
TEST_F(MonthScreen, ThePopupStaysClosedAfterADialogThatReplacedIt) {
    enum class Opens { edit, completion };
    const struct {
        const char* name;
        Opens opens;
        const char* button;  // in the dialog
    } cases[] = {
        {"edit, cancel", Opens::edit, "Cancel"},
        {"edit, save", Opens::edit, "Save"},
        {"completion, complete", Opens::completion, "Complete and charge 350 ₽"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openPopup("5", kGreen);
        text("Wednesday, 05 March 2025", kPopup);
        if (c.opens == Opens::edit) {
            doubleClick(text("08:00 Breakfast", kPopup).centre());
        } else {
            gui().click(boxOf("08:00 Breakfast"));
        }
        gui().frames(2);
        ASSERT_TRUE(gui().shows(c.button)) << gui().dump();
        EXPECT_TRUE(runsIn("Wednesday, 05 March 2025", kPopup).empty());

        gui().clickText(c.button);
        gui().frames(3);
        EXPECT_FALSE(gui().shows(c.button));
        EXPECT_TRUE(runsIn("Wednesday, 05 March 2025", kPopup).empty()) << gui().dump();
        EXPECT_EQ(app().frame().screens.planner.state.popupDate, "");

        openPopup("12", kText);  // a later click opens the popup again, for its own day
        text("Wednesday, 12 March 2025", kPopup);
        EXPECT_TRUE(runsIn("Wednesday, 05 March 2025", kPopup).empty());
        gui().clickText("Close");
        gui().frame();
        if (c.opens == Opens::completion) {
            EXPECT_EQ(statusOf(breakfast), TaskStatus::done);
        }
    }
}

TEST_F(MonthScreen, OpenInDayAndClose) {
    openPopup("27", kFaint);  // a day of the month before
    text("Thursday, 27 February 2025", kPopup);
    gui().clickText("Open in Day");
    EXPECT_EQ(app().session().ui.screen, kScreenDay);
    EXPECT_EQ(app().session().ui.date, "2025-02-27");
    EXPECT_EQ(app().frame().screens.planner.state.popupDate, "");
    gui().frame();
    EXPECT_TRUE(runsIn("Thursday, 27 February 2025", kPopup).empty());
    text("27.02 — plan for the day", "##taskspanel");

    show(kScreenMonth, kToday);
    openPopup("12", kText);
    gui().clickText("Close");
    gui().frame();
    EXPECT_EQ(app().frame().screens.planner.state.popupDate, "");
    EXPECT_EQ(app().session().ui.screen, kScreenMonth);
    EXPECT_FALSE(gui().shows("Wednesday, 12 March 2025"));
}

}  // namespace
