// The task edit and completion dialogs in the whole frame: loaded once per request, closed by
// Cancel or when the task vanishes, their validation texts, what Save writes, and a completion
// that the bot made first while the dialog was open.

#include <gtest/gtest.h>

#include "app/frame/frame.h"
#include "task_window_fixture.h"
#include "ui/toasts.h"

namespace {

// Adds two shortcuts over TaskWindowTest: direct access to the edit form the dialog keeps between
// frames, and a way to raise an edit request for a task.
class TaskDialogsTest : public TaskWindowTest {
protected:
    // Tests set fields through this reference instead of typing into widgets; Save reads whatever
    // is left here.
    TaskEditForm& editForm() { return app().frame().screens.planner.state.taskDialogs.edit.data(); }

    // Setting the instance id is the whole request. Two frames are drawn so the dialog can take up
    // the request and load the task before a test reads or changes the form.
    void openEdit(const TaskInstance& t) {
        app().frame().screens.planner.state.taskDialogs.editRequestInstanceId = t.id;
        gui().frames(2);
    }
};

// Cancel must clear the request id to 0 and leave the stored title as it was. A new request then
// loads the stored values again, so the unsaved "Changed" is gone.
TEST_F(TaskDialogsTest, TheEditFormLoadsOncePerRequestAndCancelWritesNothing) {
    const TaskInstance t = task("Закупка", -150000, RecurrenceKind::once, "09:00");
    openEdit(t);
    EXPECT_TRUE(gui().shows("Закупка")) << gui().dump();
    // The plan of -150000 minor units is shown as its magnitude "1 500", with no sign and a space
    // between thousands.
    EXPECT_TRUE(gui().shows("1 500"));
    EXPECT_FALSE(gui().shows("This edit applies to:"));  // one-time: no scope
    editForm().title = "Changed";
    gui().frames(2);
    EXPECT_EQ(editForm().title, "Changed");  // the user's edits survive the frames
    gui().clickText("Cancel");
    gui().frame();
    EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.editRequestInstanceId, 0);
    EXPECT_EQ(reread(t).title, "Закупка");
    openEdit(t);  // a new request loads afresh
    EXPECT_EQ(editForm().title, "Закупка");
}

// The series is deleted straight in the store while the dialog is open. The next frames find no
// instance, so the request id must fall back to 0 and no Save button is drawn; no error text is
// checked.
TEST_F(TaskDialogsTest, AVanishedTaskClosesTheDialogSilently) {
    const TaskInstance t = task("Закупка");
    openEdit(t);
    app().stores().tasks->deleteSeries(t.series_id);  // from Telegram, say
    gui().frames(2);
    EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.editRequestInstanceId, 0);
    EXPECT_FALSE(gui().shows("Save"));
}

// Each case opens the dialog again on the same task. After a refused Save, the request id still
// names the task, so the dialog stays open, and the stored title is untouched.
TEST_F(TaskDialogsTest, SaveRefusesAnEmptyTitleOrABadAmountAndStaysOpen) {
    const TaskInstance t = task("Закупка", -150000);
    struct Case {
        std::string title, amount;
        const char* error;
    };
    // A title of spaces only counts as empty. An empty amount and a non-numeric one get the same
    // amount message.
    const Case cases[] = {{"   ", "1500", "Enter a title"}, {"Ok", "", "Invalid amount (e.g. 1500 or -1500)"},
                          {"Ok", "abc", "Invalid amount (e.g. 1500 or -1500)"}};
    for (const Case& c : cases) {
        // The trace names the failing title and amount pair.
        SCOPED_TRACE(c.title + "/" + c.amount);
        openEdit(t);
        editForm().title = c.title;
        // The amount is a fixed char buffer, so it is filled with snprintf bounded by the buffer's
        // size.
        std::snprintf(editForm().amount, sizeof editForm().amount, "%s", c.amount.c_str());
        gui().clickText("Save");
        gui().frame();
        EXPECT_TRUE(gui().shows(c.error)) << gui().dump();
        EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.editRequestInstanceId, t.id);
        EXPECT_EQ(reread(t).title, "Закупка");
    }
}

// Traced outcomes: spaces around the 300-character title are trimmed but the title is not cut; the
// 2001-character notes are kept whole, Cyrillic letter included; "9:5" is stored as "09:05"; 99999
// minutes is clamped to 1440, one day; "-2000" is stored as -200000 in minor units.
TEST_F(TaskDialogsTest, SaveWritesTheWholeTextTheTimeTheClampedDurationAndTheKindsSign) {
    const std::string longNotes(2000, 'n');
    const TaskInstance t = task("Закупка", -150000);
    openEdit(t);
    editForm().title = "  " + std::string(300, 'x') + "  ";
    editForm().notes = "Ж" + longNotes;
    std::snprintf(editForm().time, sizeof editForm().time, "9:5");
    std::snprintf(editForm().duration, sizeof editForm().duration, "99999");
    std::snprintf(editForm().amount, sizeof editForm().amount, "-2000");  // the kind, expense, gives the sign
    gui().clickText("Save");
    gui().frame();
    const TaskInstance saved = reread(t);
    EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.editRequestInstanceId, 0);
    EXPECT_EQ(saved.title, std::string(300, 'x'));
    EXPECT_EQ(saved.notes, "Ж" + longNotes);
    EXPECT_EQ(saved.start_time, "09:05");
    EXPECT_EQ(saved.duration_min, 1440);
    EXPECT_EQ(saved.planned_amount_minor, -200000);
}

// Setup: a daily series starting 2025-03-03, an instance for today, and a skipped one on
// 2025-03-06. Editing the past instance with scope 1 renames the series and today's open instance,
// but not the past instance or the skipped one.
TEST_F(TaskDialogsTest, AllFutureOccurrencesChangeTheSeriesAndItsOpenDaysFromToday) {
    const TaskInstance past = task("Зал", 0, RecurrenceKind::daily, "", false, "2025-03-03");
    const TaskSeries series = *app().stores().tasks->series(past.series_id);
    // kDay is the clock's day, so this inserts today's occurrence and returns its id.
    const long long today = app().stores().tasks->insertInstanceIfMissing(series, kDay);
    const long long doneTomorrow = app().stores().tasks->insertInstanceIfMissing(series, "2025-03-06");
    // A skipped day is no longer open, so the edit for future occurrences must leave its title
    // alone.
    app().stores().tasks->setSkipped(doneTomorrow);
    openEdit(past);
    EXPECT_TRUE(gui().shows("This edit applies to:"));
    editForm().title = "Бассейн";
    // Scope 1 is the choice that this test treats as all future occurrences. The choice is only
    // offered for recurring tasks, as the check above confirms.
    editForm().scope = 1;
    gui().clickText("Save");
    // No frame is drawn after the click, so these checks rely on the click's own frame having
    // written to the store.
    EXPECT_EQ(app().stores().tasks->series(series.id)->title, "Бассейн");
    EXPECT_EQ(app().stores().tasks->instance(today)->title, "Бассейн");
    EXPECT_EQ(reread(past).title, "Зал");
    EXPECT_EQ(app().stores().tasks->instance(doneTomorrow)->title, "Зал");
}

// The plan is -150000. A typed "-1200" is refused with the amount message and the task stays
// pending. "1 200" is accepted and stored as -120000, taking the plan's sign, and amount_adjusted
// is set because it differs from the plan.
TEST_F(TaskDialogsTest, TheCompletionDialogCompletesWithTheTypedAmountInThePlansSign) {
    const TaskInstance t = task("Rent", -150000);
    app().frame().screens.planner.state.taskDialogs.completeRequestInstanceId = t.id;
    gui().frames(2);
    EXPECT_TRUE(gui().shows("Complete and charge 1 500 ₽")) << gui().dump();
    std::snprintf(app().frame().screens.planner.state.taskDialogs.completion.data().amount, 32, "-1200");
    gui().clickText("Complete and charge");
    gui().frame();
    EXPECT_TRUE(gui().shows("Invalid amount (e.g. 1500 or -1500)"));
    EXPECT_EQ(reread(t).status, TaskStatus::pending);
    // A space used as a thousands separator is accepted. One frame redraws the dialog, so the
    // button label and the notice show the new amount.
    std::snprintf(app().frame().screens.planner.state.taskDialogs.completion.data().amount, 32, "1 200");
    gui().frame();
    EXPECT_TRUE(gui().shows("Differs from the plan — recording actual 1 200 ₽"));
    gui().clickText("Complete and charge 1 200 ₽");
    const TaskInstance done = reread(t);
    EXPECT_EQ(done.status, TaskStatus::done);
    EXPECT_EQ(done.actual_amount_minor, -120000);
    EXPECT_TRUE(done.amount_adjusted);
    EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.completeRequestInstanceId, 0);
}

// The bot's completion is written straight through completion::complete while the dialog is open.
// The dialog's later press must not write a second transaction, so the count stays at 1 and
// completed_via stays "telegram".
TEST_F(TaskDialogsTest, ATaskTheBotCompletedWhileTheDialogWasOpenIsNotCompletedAgain) {
    // Toasts are global, so they are cleared first; the final check then sees only this test's
    // toast.
    ui::toasts::clear();
    const TaskInstance t = task("Rent", -150000);
    app().frame().screens.planner.state.taskDialogs.completeRequestInstanceId = t.id;
    gui().frames(2);
    // The bot's completion lands between this frame's reading and the press.
    completion::Request fromBot;
    fromBot.instanceId = t.id;
    fromBot.amountMinor = -150000;
    fromBot.via = completion::kViaTelegram;
    // The mouse is moved onto the button first, so the later mouse-down lands on an already
    // hovered button.
    gui().moveMouse(gui().find("Complete and charge 1 500 ₽")->centre());
    gui().frame();
    Stores& s = app().stores();
    // The brace list passes the stores the completion writes to: the database, tasks, finance and
    // time entries.
    ASSERT_TRUE(completion::complete({*s.db, *s.tasks, *s.finance, *s.timeEntries}, fromBot));
    gui().frame();  // pressed: the frame re-read the task, done now
    // A press on a task done since opening: the dialog writes nothing and closes with txt::BotTaskNotCurrent.
    ImGui::GetIO().MouseDown[0] = true;
    gui().frame();
    ImGui::GetIO().MouseDown[0] = false;
    gui().frame();
    EXPECT_EQ(app().frame().screens.planner.state.taskDialogs.completeRequestInstanceId, 0);
    // The single transaction is the bot's; the dialog added none.
    EXPECT_EQ(count("finance_transaction"), 1);
    EXPECT_EQ(reread(t).completed_via, "telegram");
    EXPECT_TRUE(ui::toasts::showing("Rent", "This task is no longer current"));
}

}  // namespace
