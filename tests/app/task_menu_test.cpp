// The task row's context menu: the items for every status and reschedulable flag, which are
// greyed out, and a click running its action.

#include <gtest/gtest.h>

#include <memory>

#include "app/frame/frame.h"
#include "app/app.h"
#include "app/planner/task_actions.h"
#include "harness/gui_harness.h"
#include "store/db.h"
#include "store/task_repository.h"
#include "support/scoped_lang.h"
#include "support/temp_dir.h"
#include "support/test_clock.h"
#include "ui/draw_probe.h"

namespace {

// Builds an App in a temporary directory with one person and a daily "Rent" task on 2025-03-05,
// the clock's day. The harness draws only that row's context menu, not the whole frame.
class TaskMenuTest : public ::testing::Test {
protected:
    TaskMenuTest() {
        // Members are built in declaration order, so gui exists before app is set here; that is
        // why the draw callback checks app for null.
        app = std::make_unique<App>(dir.path().string());
        setLang(Lang::En);
        app->createPerson("Аня");
        TaskSeries s;
        s.person_id = app->session().activePersonId();
        s.title = "Rent";
        s.recurrence = RecurrenceKind::daily;
        s.valid_from = "2025-03-05";
        // The id from createSeries is stored back into s, because insertInstanceIfMissing takes
        // the series itself.
        s.id = app->stores().tasks->createSeries(s);
        id = app->stores().tasks->insertInstanceIfMissing(s, "2025-03-05");
    }

    // The menu as a row draws it, opened in the first frame; each item with whether it is enabled.
    std::vector<std::pair<std::string, bool>> items() {
        // Setting open makes the next frame call OpenPopup. The second frame lays out the popup's
        // items, so their texts can be read.
        open = true;
        gui.frames(2);
        std::vector<std::pair<std::string, bool>> shown;
        for (const DrawnText& t : gui.texts()) {
            // Only texts drawn in a window whose name contains "##ctx" or "Popup" belong to the
            // menu; the rest are skipped.
            if (t.window.find("##ctx") == std::string::npos && t.window.find("Popup") == std::string::npos) continue;
            // An alpha above 0.9 counts as enabled. With open=false afterwards, the menu stays
            // open only while ImGui keeps it.
            shown.emplace_back(t.text, t.colourF().w > 0.9f);  // a disabled item is drawn faded
        }
        return shown;
    }

    TaskInstance current() { return *app->stores().tasks->instance(id); }

    ScopedLang lang{Lang::En};
    TestClock clock{"2025-03-05 10:15:00"};
    TempDir dir;
    bool open = false;
    // The instance is read again every frame, so a status change or a deletion shows at once. When
    // the instance is gone, nothing is drawn.
    GuiHarness gui{probe::inWindow([this] {
        const std::optional<TaskInstance> found = app ? app->stores().tasks->instance(id) : std::nullopt;
        if (!found) return;
        const TaskInstance& row = *found;
        ImGui::PushID(std::to_string(row.id).c_str());  // the row's own id scope
        if (open) ImGui::OpenPopup("##ctx");
        // Reset right after use, so the popup is asked to open in one frame only, not in every
        // frame.
        open = false;
        taskops::drawTaskContextMenu(app->context(), app->frame().screens.planner.state.taskDialogs, row);
        ImGui::PopID();
    })};
    std::unique_ptr<App> app;
    long long id = 0;
};

TEST_F(TaskMenuTest, OffersTheActionsThatFitTheStatus) {
    using Items = std::vector<std::pair<std::string, bool>>;
    struct Case {
        TaskStatus status;
        bool reschedulable;
        Items expected;
    };
    // Done, skipped and postponed tasks share one menu: back to Pending, Edit… and Delete, all
    // enabled.
    const Items closed{{"Pending", true}, {"Edit…", true}, {"Delete", true}};
    // A reschedulable open task offers postponement to the next day, Thursday 06.03, in place of
    // Skipped. In progress greys out its own item and, when not reschedulable, Skipped too.
    const Case cases[] = {
        {TaskStatus::pending, false,
         {{"In progress", true}, {"Done", true}, {"Skipped", true}, {"Edit…", true}, {"Delete", true}}},
        {TaskStatus::in_progress, false,
         {{"In progress", false}, {"Done", true}, {"Skipped", false}, {"Edit…", true}, {"Delete", true}}},
        {TaskStatus::pending, true,
         {{"In progress", true}, {"Done", true}, {"postponed → thu 06.03", true}, {"Edit…", true}, {"Delete", true}}},
        {TaskStatus::in_progress, true,
         {{"In progress", false}, {"Done", true}, {"postponed → thu 06.03", true}, {"Edit…", true}, {"Delete", true}}},
        {TaskStatus::done, true, closed},
        {TaskStatus::skipped, false, closed},
        {TaskStatus::postponed, true, closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(taskStatusWord(c.status)) + (c.reschedulable ? " reschedulable" : ""));
        // The SQL sets the status and flag on every task_instance row; there is only one here.
        // This way each case needs no action path to reach its state.
        app->stores().db->exec("UPDATE task_instance SET status='" + std::string(taskStatusWord(c.status)) +
                  "', reschedulable=" + (c.reschedulable ? "1" : "0"));
        // The comparison is ordered, so the items must also appear in the listed order.
        EXPECT_EQ(items(), c.expected) << gui.dump();
    }
}

// Each click follows a fresh items(), because a clicked item closes the menu. In progress changes
// the status, Edit… raises an edit request for this id, and Delete removes the instance.
TEST_F(TaskMenuTest, AClickedItemRunsItsActionAndClosesTheMenu) {
    items();
    gui.clickText("In progress");
    EXPECT_EQ(current().status, TaskStatus::in_progress);
    gui.frame();
    // The frame after the click draws no menu, so no Delete text is found.
    EXPECT_FALSE(gui.shows("Delete")) << gui.dump();
    items();
    gui.clickText("Edit…");
    EXPECT_EQ(app->frame().screens.planner.state.taskDialogs.editRequestInstanceId, id);
    items();
    gui.clickText("Delete");
    EXPECT_FALSE(app->stores().tasks->instance(id)) << gui.dump();
}

}  // namespace
