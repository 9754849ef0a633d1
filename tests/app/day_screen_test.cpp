// The day screen on a household day: its texts, their order and colours in both languages, the
// day report card, the clicks that reach the task actions, and the quick-add form.
#include <gtest/gtest.h>

#include "app/frame/frame.h"
#include "app/planner/quick_add.h"
#include "app/ui_state.h"
#include "planner_fixture.h"
#include "store/time_entry_repository.h"

namespace {

// The names of the three parts of the day screen that text(), runsIn() and textsIn() are told to
// search, so a text drawn in one card is not taken for the same text in another.
constexpr const char* kPanel = "##taskspanel";
constexpr const char* kReport = "##report";
constexpr const char* kQuickAdd = "##quickadd";

// Wednesday 2025-03-05 at 10:15 for Anna: a task in every status, money planned and taken, one
// task running since 09:30; Boris has a task that day too.
class DayScreen : public PlannerTest {
protected:
    // Tasks are added in the order the rows test expects them drawn; amounts are in minor units,
    // so -35000 is the "−350 ₽" pill and -250050 is "−2 500,50 ₽".
    DayScreen() {
        gym = addTask(kToday, "Gym", "07:00", 0, "workout");
        breakfast = addTask(kToday, "Breakfast", "08:00", -35000, "meal");
        report = addTask(kToday, "Report", "09:30", 0, "work");
        groceries = addTask(kToday, "Groceries", "18:00", -250050, "finance");
        read = addTask(kToday, "Read", "22:30", 0, "time");
        walk = addTask(kToday, "Walk");
        salary = addTask(kToday, "Salary", "", 5000000, "finance");
        rent = addTask(kToday, "Rent", "", -1500000, "finance");
        // Duration and notes are set on the instance after it is added; they give Read's "30 min"
        // and Report's "…" runs.
        TaskInstance withDuration = instance(read);
        withDuration.duration_min = 30;
        app().stores().tasks->updateInstanceFields(withDuration);
        TaskInstance withNotes = instance(report);
        withNotes.notes = "slides";
        app().stores().tasks->updateInstanceFields(withNotes);

        // With the clock at 10:15, this leaves two tasks done, Report in progress since 09:30 (so
        // "0:45 running"), Groceries skipped and Walk postponed to Thursday 06.03; Read, Salary
        // and Rent stay pending.
        app().stores().tasks->completeInstance(gym, 0, false, "gui", "2025-03-05 07:30");
        app().stores().tasks->completeInstance(breakfast, -35000, false, "gui", "2025-03-05 08:30");
        app().stores().tasks->startInstance(report, "2025-03-05 09:30");
        app().stores().tasks->setSkipped(groceries);
        app().stores().tasks->setPostponed(walk, "2025-03-06");
        // An income actually received, 200000 minor units, which is the "+2 000 ₽" in the report's
        // money line.
        FinanceTransaction income;
        income.person_id = anna;
        income.kind = FinanceKind::income;
        income.amount_minor = 200000;
        income.date = kToday;
        income.created_via = "gui";
        app().stores().finance->add(income);

        // The task goes to whoever is active after createPerson, and Anna is selected again before
        // the screen is shown; the rows test checks that Boris's task stays off her list.
        app().createPerson("Boris");
        addTask(kToday, "Boris's task", "11:00", 0, "general", app().session().activePersonId());
        app().selectPerson(anna);
        show(kScreenDay, kToday);
    }

    // The centre of the status box of the row whose title run is `title`.
    ImVec2 boxOf(const std::string& title) {
        // Offsets from the title run to the box centre: a title drawn at x = 300 is clicked at x =
        // 188. The same 120 appears in the rows test, where the time run sits 32 to the right of
        // it.
        const DrawnText& run = text(title, kPanel);
        return ImVec2(run.pos.x - 120 + 8, run.pos.y - 13 + 22);
    }

    // Instance ids, set by the constructor and used by statusOf() and the click tests.
    long long gym = 0, breakfast = 0, report = 0, groceries = 0, read = 0, walk = 0, salary = 0, rent = 0;
};

// Colours by status: done rows are muted, pending ones normal, skipped ones faint, and a postponed
// row has a faint time and a muted title.
TEST_F(DayScreen, RowsInStoreOrderWithTheirStatusTextsAndColours) {
    const struct {
        const char* time;
        const char* title;
        ImU32 timeColour, titleColour;
    } rows[] = {
        {"07:00", "Gym", kMuted, kMuted},          {"08:00", "Breakfast", kMuted, kMuted},
        {"09:30", "Report", kText, kText},         {"18:00", "Groceries", kFaint, kFaint},
        {"22:30", "Read", kText, kText},           {"--:--", "Walk", kFaint, kMuted},
        {"--:--", "Salary", kText, kText},         {"--:--", "Rent", kText, kText},
    };
    // Each title must lie lower than the one before, which proves the rows come in store order.
    float lastY = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        const DrawnText& title = text(row.title, kPanel);
        EXPECT_GT(title.pos.y, lastY);
        lastY = title.pos.y;
        EXPECT_EQ(title.colour, row.titleColour);
        bool timeFound = false;
        // "--:--" is drawn on three rows, so only the run on the title's own line, within half a
        // pixel, is checked.
        for (const DrawnText* time : runsIn(row.time, kPanel)) {
            if (std::abs(time->pos.y - title.pos.y) > 0.5f) continue;
            timeFound = true;
            EXPECT_EQ(time->colour, row.timeColour);
            EXPECT_FLOAT_EQ(title.pos.x - time->pos.x, 120 - 32);
        }
        EXPECT_TRUE(timeFound);
    }
    EXPECT_FALSE(gui().shows("Boris's task"));

    EXPECT_EQ(text("▶ in progress since 09:30", kPanel).colour, kGreen);
    EXPECT_EQ(text("0:45 running", kPanel).colour, kGreen);
    EXPECT_EQ(text("skipped", kPanel).colour, kFaint);
    EXPECT_EQ(text("postponed → thu 06.03", kPanel).colour, kMuted);
    EXPECT_EQ(text("30 min", kPanel).colour, kMuted);
    EXPECT_EQ(text("…", kPanel).colour, kFaint);  // Report has notes
    // Categories show capitalised, and signed amounts such as 5000000 show as "+50 000 ₽".
    for (const char* pill : {"Workout", "Meal", "−350 ₽", "Work", "Finance", "−2 500,50 ₽", "+50 000 ₽"})
        EXPECT_FALSE(runsIn(pill, "##pillzone").empty()) << pill << "\n" << gui().dump();

    // The running time follows the clock, across midnight too.
    clock_.set("2025-03-06 00:45:00");
    gui().frame();
    text("15:15 running", kPanel);
}

TEST_F(DayScreen, HeaderReportAndMoneyLine) {
    const DrawnText& title = text("Day", kPanel);
    const DrawnText& subtitle = text("05.03 — plan for the day", kPanel);
    EXPECT_EQ(subtitle.colour, kMuted);
    EXPECT_GT(subtitle.pos.x, title.pos.x);
    // Eight tasks are Anna's; Boris's is not counted.
    EXPECT_EQ(text("done 2 of 8 · in progress 1", kPanel).colour, kMuted);
    EXPECT_EQ(text("+ New task…", kPanel).colour, kFaint);
    text("States: empty — pending · ● in progress · ✓ — done · ✗ — skipped · ↗ — postponed (moves to a new date)",
         kPanel);

    // At 10:15 Report's time is past and it is running, and Groceries is skipped, so the next
    // pending timed task is Read at 22:30.
    EXPECT_EQ(textsIn(kReport), (std::vector<std::string>{"Day report", "done 2 · in progress 1 · skipped 1 · postponed 1",
                                                         "Next: 22:30 Read", "Money for the day: +2 000 ₽ · −15 000 ₽"}));
    EXPECT_EQ(text("Money for the day: +2 000 ₽ · −15 000 ₽", kReport).colour, kFaint);

    // Once the last timed task's time has passed, nothing else is offered today; another day
    // offers its first pending task.
    clock_.set("2025-03-05 22:31:00");
    gui().frame();
    text("Nothing else today", kReport);
    // The 4th has no tasks, so every count is zero and nothing is offered.
    app().session().ui.date = "2025-03-04";
    gui().frame();
    EXPECT_EQ(textsIn(kReport), (std::vector<std::string>{"Day report", "done 0 · in progress 0 · skipped 0 · postponed 0",
                                                         "Nothing else today"}));
    text("No tasks for this day", kPanel);
    text("done 0 of 0 · in progress 0", kPanel);
}

TEST_F(DayScreen, RussianTexts) {
    // The language takes effect on the next frame, hence the frame before the texts are looked
    // for.
    setLang(Lang::Ru);
    gui().frame();
    text("День", kPanel);
    text("05.03 — план дня", kPanel);
    text("завершено 2 из 8 · в работе 1", kPanel);
    text("▶ в процессе, с 09:30", kPanel);
    text("0:45 идёт", kPanel);
    text("перенесено → чт 06.03", kPanel);
    text("30 мин", kPanel);
    text("+ Новая задача…", kPanel);
    text("Следующая: 22:30 Read", kReport);
    text("Деньги за день: +2 000 ₽ · −15 000 ₽", kReport);
    text("Быстрое добавление", kQuickAdd);
}

TEST_F(DayScreen, StoreChangesShowInTheNextFrame) {
    // A completion made in the store from another source, with no click, still shows in the next
    // frame: Read turns muted and done rises to 3 of 8.
    app().stores().tasks->completeInstance(read, 0, false, "telegram", "2025-03-05 10:16");
    gui().frame();
    EXPECT_EQ(text("Read", kPanel).colour, kMuted);
    text("done 3 of 8 · in progress 1", kPanel);
}

TEST_F(DayScreen, TheStatusBoxCompletesOrReopens) {
    // Read plans no money, so one click on its box completes it; the edit request stays 0 because
    // a box click must not count as a click on the row.
    gui().click(boxOf("Read"));  // no planned money: done at once
    gui().frame();
    EXPECT_EQ(statusOf(read), TaskStatus::done);
    EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.editRequestInstanceId, 0);  // the box is not the row

    gui().click(boxOf("Gym"));  // done: back to pending
    gui().frame();
    EXPECT_EQ(statusOf(gym), TaskStatus::pending);

    // Rent plans −15 000 ₽, so its box asks for the completion dialog instead, and the status
    // stays pending until that dialog is answered.
    gui().click(boxOf("Rent"));  // planned money: the completion dialog is asked for
    EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.completeRequestInstanceId, rent);
    EXPECT_EQ(statusOf(rent), TaskStatus::pending);
}

TEST_F(DayScreen, DoubleClickAsksForEditAndRightClickOpensTheRowsOwnMenu) {
    // After the double-click the edit request, the dialogs and every popup are cleared, and two
    // frames are drawn, so the right-click below starts from a screen with nothing open.
    doubleClick(text("Read", kPanel).centre());
    EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.editRequestInstanceId, read);
    gui().pressKey(ImGuiKey_Escape);
    app().frame().screens.planner.state.taskDialogs.editRequestInstanceId = 0;
    app().frame().screens.planner.state.taskDialogs = {};
    ImGui::ClosePopupsOverWindow(nullptr, false);
    gui().frames(2);

    rightClick(text("Read", kPanel).centre());
    gui().frame();
    // Kept to show that Gym's right-click opens a popup of its own and not Read's again.
    const ImGuiID readMenu = topPopup();
    EXPECT_NE(readMenu, 0u);
    text("Edit…");
    text("In progress");
    ImGui::ClosePopupsOverWindow(nullptr, false);
    gui().frame();
    rightClick(text("Gym", kPanel).centre());
    gui().frame();
    EXPECT_NE(topPopup(), 0u);
    EXPECT_NE(topPopup(), readMenu);
    text("Pending");  // a done task's menu offers the way back
}

TEST_F(DayScreen, QuickAddMakesTheSeriesKeepsTheFormButTheTitle) {
    gui().clickText("Task title");
    // The title's spaces are trimmed, "7:5" is stored as "07:05", and "-1 500,50" with a space and
    // a decimal comma becomes -150050 minor units.
    gui().type("  Water plants  ");
    gui().clickText("HH:MM");
    gui().type("7:5");
    gui().clickText("Amount ₽");
    gui().type("-1 500,50");
    gui().clickText("Add");
    gui().frame();

    const auto day = app().stores().tasks->instancesForDate(anna, kToday);
    const auto added = std::find_if(day.begin(), day.end(), [](const TaskInstance& i) { return i.title == "Water plants"; });
    ASSERT_NE(added, day.end()) << gui().dump();
    EXPECT_EQ(added->start_time, "07:05");
    EXPECT_EQ(added->planned_amount_minor, -150050);
    const TaskSeries series = *app().stores().tasks->series(added->series_id);
    EXPECT_EQ(series.recurrence, RecurrenceKind::once);
    EXPECT_EQ(series.valid_from, kToday);
    // A one-off task made by quick add keeps mask 1 and the "general" category, and is not
    // reschedulable.
    EXPECT_EQ(series.weekday_mask, 1);
    EXPECT_EQ(series.category, "general");
    EXPECT_FALSE(series.reschedulable);

    // After an add only the title is cleared; time and amount stay for the next task.
    const QuickAddState& form = app().frame().screens.planner.state.quickAdd;
    EXPECT_STREQ(form.title.data(), "");
    EXPECT_STREQ(form.time.data(), "07:05");
    EXPECT_STREQ(form.amount.data(), "-1 500,50");
    text("Water plants", kPanel);  // in the list of the next frame
    text("Task title", kQuickAdd);
}

TEST_F(DayScreen, QuickAddErrorsCreateNothing) {
    // Counted first, so the failing adds below can be shown to create no instance.
    const std::size_t before = app().stores().tasks->instancesForDate(anna, kToday).size();
    gui().clickText("Add");
    gui().frame();
    EXPECT_EQ(text("Enter a title", kQuickAdd).colour, kRed);
    text("Add", kQuickAdd);  // the button stays in the card

    gui().clickText("Task title");
    gui().type("Pay");
    gui().clickText("Amount ₽");
    // The amount is checked once a title is there; its error replaces the title error, and the
    // typed title stays in the form.
    gui().type("12abc");
    gui().clickText("Add");
    gui().frame();
    text("Invalid amount (e.g. 1500 or -1500)", kQuickAdd);
    EXPECT_FALSE(gui().shows("Enter a title"));
    EXPECT_EQ(app().stores().tasks->instancesForDate(anna, kToday).size(), before);
    EXPECT_STREQ(app().frame().screens.planner.state.quickAdd.title.data(), "Pay");
}

TEST_F(DayScreen, TheGhostRowFocusesTheTitleField) {
    // The ghost row hands focus to the title field, so typing goes straight in, and the focus
    // request is spent after one use.
    gui().clickText("+ New task…");
    gui().frame();
    gui().type("Call mum");
    EXPECT_STREQ(app().frame().screens.planner.state.quickAdd.title.data(), "Call mum");
    EXPECT_FALSE(app().frame().screens.planner.state.focusQuickAdd);
}

// The add itself on a chosen day, for the recurrences whose first day matters.
TEST_F(DayScreen, QuickAddRecurrencesStartOnTheSelectedDay) {
    // For 2025-03-17, a Monday, mask 0b0000101 gives the 17th and the 19th, so bit 0 is Monday and
    // bit 2 Wednesday. A weekly task with no weekdays falls on the chosen day's own weekday; a
    // custom one with none falls on no day at all.
    const struct {
        RecurrenceKind kind;
        std::uint8_t mask;
        const char* day;
        std::vector<std::string> dates;  // of the series' instances within the day's week
    } cases[] = {
        {RecurrenceKind::once, 1, "2025-02-17", {"2025-02-17"}},          // a past day
        {RecurrenceKind::monthly, 1, "2025-03-17", {"2025-03-17"}},       // its own day of month
        {RecurrenceKind::weekly, 0, "2025-03-20", {"2025-03-20"}},        // no weekdays: the day's own
        {RecurrenceKind::custom, 0, "2025-03-20", {}},                    // no weekdays: never
        {RecurrenceKind::weekly, 0b0000101, "2025-03-17", {"2025-03-17", "2025-03-19"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.day) + " " + recurrenceWord(c.kind));
        QuickAddState& form = app().frame().screens.planner.state.quickAdd;
        // Each case starts from an empty form, so nothing carries over from the case before.
        form = {};
        std::snprintf(form.title.data(), form.title.size(), "%s", "Task");
        form.recurrence = c.kind;
        form.weekdayMask = c.mask;
        app().session().ui.date = c.day;
        ASSERT_TRUE(ui::addQuickTask(app().context(), form));
        long long seriesId = 0;
        // The series just added has the highest id among Anna's active ones.
        for (const TaskSeries& s : app().stores().tasks->activeSeries(anna)) seriesId = std::max(seriesId, s.id);
        EXPECT_EQ(app().stores().tasks->series(seriesId)->weekday_mask, c.mask);
        // The chosen day's week is made visible before its instances are read, Monday to Sunday.
        app().ensureRangeVisible(date::firstDayOfWeek(c.day), date::addDays(date::firstDayOfWeek(c.day), 6));
        std::vector<std::string> dates;
        for (const TaskInstance& i :
             app().stores().tasks->instancesForRange(anna, date::firstDayOfWeek(c.day),
                                                   date::addDays(date::firstDayOfWeek(c.day), 6)))
            if (i.series_id == seriesId) dates.push_back(i.date);
        EXPECT_EQ(dates, c.dates);
    }
}

TEST_F(DayScreen, TheCardGrowsForTheWeekdaysAndForAnError) {
    QuickAddState form;
    // 254 is the base height of the card; weekly and custom add 36 for the weekday row, and an
    // error line adds height even for monthly, which has no weekday row.
    EXPECT_FLOAT_EQ(ui::quickAddHeight(form), 254);
    form.recurrence = RecurrenceKind::weekly;
    EXPECT_FLOAT_EQ(ui::quickAddHeight(form), 290);
    form.recurrence = RecurrenceKind::custom;
    EXPECT_FLOAT_EQ(ui::quickAddHeight(form), 290);
    form.recurrence = RecurrenceKind::monthly;
    form.error = txt::EnterTitle;  // "Enter a title"
    EXPECT_GT(ui::quickAddHeight(form), 254);
}

}  // namespace
