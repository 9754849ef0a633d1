// The templates screen on a live App, headless: the list, the editor, the item dialog, apply
// and roll back with the apply history, built-in templates, and export and import through a
// fake zenity on PATH.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>

#include "app/frame/frame.h"
#include "domain/apply_history.h"
#include "domain/template_file.h"
#include "services/gui_event.h"
#include "services/scheduler.h"
#include "store/db.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"
#include "store/template_repository.h"
#include "support/eventually.h"
#include "support/fake_bot_api.h"  // ScopedEnv
#include "support/temp_dir.h"
#include "ui/app_frame_fixture.h"
#include "ui/file_dialogs.h"
#include "ui/toasts.h"

namespace {

namespace fs = std::filesystem;

// Window names used to restrict searches: the content window, and the template list inside it.
constexpr const char* kContent = "##content";
constexpr const char* kList = "##content/##tpllist";
// Editor texts are drawn at or right of this x, which tells them apart from the list's texts in
// the same window.
constexpr float kEditorX = 64 + 408;  // the rail's width + the editor panel's offset

// Builds a template item with only the fields these tests vary; everything else keeps its default.
TemplateItem item(const std::string& title, const std::string& time = "", std::int64_t amount = 0,
                  RecurrenceKind kind = RecurrenceKind::once) {
    TemplateItem it;
    it.title = title;
    it.start_time = time;
    it.planned_amount_minor = amount;
    it.recurrence = kind;
    return it;
}

// Opens the templates screen on construction. The helpers draw a frame before they locate a text,
// so positions are current, and a frame after the input, so the input is handled before the test
// checks the store.
class TemplatesScreenTest : public AppFrameTest {
protected:
    TemplatesScreenTest() { app().session().ui.screen = kScreenTemplates; }

    TemplateRepository& templates() { return *app().stores().templates; }

    // Creates the template and its items straight through the repository, with no UI involved, and
    // returns its id.
    long long addTemplate(const std::string& name, const std::vector<TemplateItem>& items, bool builtin = false) {
        Template tpl;
        tpl.name = name;
        tpl.is_builtin = builtin;
        return templates().create(tpl, items);
    }

    // Titles in the order the repository returns them; the drag and delete tests compare this to
    // the expected order.
    std::vector<std::string> titles(long long templateId) {
        std::vector<std::string> out;
        for (const TemplateItem& it : templates().items(templateId)) out.push_back(it.title);
        return out;
    }

    // A text of the content window at or right of x (the editor, not the list).
    const DrawnText* editorText(const std::string& text) {
        // rfind(kContent, 0) == 0 tests for a prefix, so child windows of the content window count
        // too. The x bound then excludes the list.
        for (const DrawnText& t : gui().texts())
            if (t.text == text && t.window.rfind(kContent, 0) == 0 && t.pos.x >= kEditorX) return &t;
        return nullptr;
    }

    // Clicks the run that is exactly text, the first one drawn (behind a dialog: use clickIn).
    void click(const std::string& text) {
        gui().frame();
        // The first drawn match wins, so when a button's text also appears behind a dialog, the
        // dialog's button needs clickIn.
        const DrawnText* target = gui().find(text);
        ASSERT_NE(target, nullptr) << "no \"" << text << "\":\n" << gui().dump();
        gui().click(target->centre());
        gui().frame();
    }

    void clickEditor(const std::string& text) {
        gui().frame();
        const DrawnText* target = editorText(text);
        ASSERT_NE(target, nullptr) << "no \"" << text << "\":\n" << gui().dump();
        gui().click(target->centre());
        gui().frame();
    }

    // Replaces the text of the field that shows `current` with `text`.
    void retype(const std::string& current, const std::string& text) {
        // The click focuses the field, Ctrl+A selects everything, and Backspace clears it. An
        // empty text leaves the field empty, which the name test uses to trigger validation.
        const DrawnText* field = editorText(current);
        ASSERT_NE(field, nullptr) << gui().dump();
        gui().click(field->centre());
        ImGuiIO& io = ImGui::GetIO();
        // Ctrl is held by hand only around the A key, so ImGui reads the press as Ctrl+A.
        io.KeyCtrl = true;
        gui().pressKey(ImGuiKey_A);
        io.KeyCtrl = false;
        gui().pressKey(ImGuiKey_Backspace);
        if (!text.empty()) gui().type(text);
        gui().frame();
    }

    void select(const std::string& name) {
        gui().frame();
        // findIn looks only in the content window, so a same-named text elsewhere is not clicked.
        const DrawnText* row = probe::findIn(gui(), name, kContent);
        ASSERT_NE(row, nullptr) << gui().dump();
        gui().click(row->centre());
        gui().frame();
    }

    // Drags the handle of row `from` onto the handle of row `to` of the editor's item list.
    void drag(const std::string& fromTitle, const std::string& toTitle) {
        gui().frame();
        ASSERT_TRUE(editorText(fromTitle) && editorText(toTitle)) << gui().dump();
        // Copies: the texts are read again with every frame.
        const float fromY = editorText(fromTitle)->centre().y;
        const float toY = editorText(toTitle)->centre().y;
        // The handle column's x stays fixed, so the drag only moves vertically.
        const float handleX = kEditorX + 20 + 12;
        ImGuiIO& io = ImGui::GetIO();
        gui().moveMouse(ImVec2(handleX, fromY));
        gui().frame();
        // The button goes down in its own frame after hovering, so the drag starts on the handle.
        io.MouseDown[0] = true;
        gui().frame();
        // The mouse moves to the target in four steps with a frame each, passing over the rows
        // between. The release and two more frames let the drop be handled and stored before the
        // caller reads the repository.
        for (int step = 1; step <= 4; ++step) {
            gui().moveMouse(ImVec2(handleX, fromY + (toY - fromY) * step / 4));
            gui().frame();
        }
        io.MouseDown[0] = false;
        gui().frame();
        gui().frame();
    }
};

// --- List and editor ----------------------------------------------------------------------

TEST_F(TemplatesScreenTest, NewTemplatesTakeAFreeNameAndANameIsStoredOnlyWhenValid) {
    // The second new template takes "New template (2)" because the first name is taken, and it
    // becomes selected. An empty name or a duplicate shows its message and keeps the stored name.
    // Only the valid "New template 2" is written.
    gui().frame();
    click("+ New template");
    click("+ New template");
    ASSERT_EQ(templates().all().size(), 2u);
    EXPECT_TRUE(templates().findByName("New template"));
    const long long second = templates().findByName("New template (2)")->id;
    EXPECT_EQ(app().frame().screens.templates.state.selectedId, second);

    retype("New template (2)", "");
    EXPECT_TRUE(gui().shows("Enter a template name")) << gui().dump();
    EXPECT_EQ(templates().get(second)->name, "New template (2)");

    // Typed into the field emptied above, this gives a name already in use.
    gui().type("New template");  // the other template's name
    gui().frame();
    EXPECT_TRUE(gui().shows("A template with this name already exists"));
    EXPECT_EQ(templates().get(second)->name, "New template (2)");

    // Appending " 2" makes the name unique, so it is stored with the next frame.
    gui().type(" 2");
    gui().frame();
    EXPECT_FALSE(gui().shows("A template with this name already exists"));
    EXPECT_EQ(templates().get(second)->name, "New template 2");

    // Another template and back: the field shows what was stored.
    select("New template");
    // Selecting away and back redraws the field from the stored name.
    select("New template 2");
    EXPECT_NE(editorText("New template 2"), nullptr);
}

// Search trims spaces and folds case for Cyrillic as well, so "  уБОРка " finds "Генеральная
// Уборка". A search of spaces only shows every template. Deleting the selected template shows a
// toast and then selects the first template by name.
TEST_F(TemplatesScreenTest, SearchFoldsCaseAndDeleteSelectsTheFirstTemplate) {
    addTemplate("Генеральная Уборка", {});
    addTemplate("Morning", {});
    addTemplate("Week", {});
    gui().frame();
    // A reference to the state's search buffer lets the test write the query directly.
    char (&search)[128] = app().frame().screens.templates.state.search;
    std::snprintf(search, sizeof search, "  уБОРка ");
    gui().frame();
    EXPECT_NE(probe::findIn(gui(), "Генеральная Уборка", kList), nullptr);
    EXPECT_EQ(probe::findIn(gui(), "Morning", kList), nullptr);
    std::snprintf(search, sizeof search, "   ");
    gui().frame();
    EXPECT_NE(probe::findIn(gui(), "Week", kList), nullptr);

    select("Week");
    click("Delete");
    EXPECT_TRUE(ui::toasts::showing("\"Week\" deleted", ""));
    EXPECT_FALSE(templates().findByName("Week"));
    gui().frame();
    EXPECT_NE(editorText("Morning"), nullptr) << gui().dump();  // the first of the list, by name
}

// Dragging A onto C turns A B C D into B C A D, with the dragged item taking the target's place.
// Dragging D onto B then gives D B C A. Adding, editing and deleting follow.
TEST_F(TemplatesScreenTest, ItemsAreAddedEditedReorderedAndDeleted) {
    const long long id = addTemplate("Chores", {item("A"), item("B"), item("C"), item("D")});
    gui().frame();

    drag("A", "C");
    EXPECT_EQ(titles(id), (std::vector<std::string>{"B", "C", "A", "D"}));
    drag("D", "B");
    EXPECT_EQ(titles(id), (std::vector<std::string>{"D", "B", "C", "A"}));

    click("+ Add item");
    ASSERT_TRUE(gui().shows("Template item")) << gui().dump();
    // Saving with a blank title keeps the dialog open with its message.
    clickIn("Save", "Template item");
    EXPECT_TRUE(gui().shows("Enter a title"));  // a blank title stores nothing
    // The dialog's form is filled directly, since it is kept between frames.
    std::snprintf(app().frame().screens.templates.state.item.data().form.titleBuf, 256, "E");
    std::snprintf(app().frame().screens.templates.state.item.data().form.timeBuf, 16, "07:30");
    clickIn("Save", "Template item");
    EXPECT_FALSE(gui().shows("Template item"));
    // The new item E is appended after the existing four.
    EXPECT_EQ(titles(id), (std::vector<std::string>{"D", "B", "C", "A", "E"}));
    EXPECT_EQ(templates().items(id).back().start_time, "07:30");

    // Clicking an item row in the editor opens the item dialog for that item; Delete there removes
    // only C.
    clickEditor("C");
    ASSERT_TRUE(gui().shows("Template item"));
    clickIn("Delete", "Template item");
    EXPECT_EQ(titles(id), (std::vector<std::string>{"D", "B", "A", "E"}));
}

// For a built-in template, the notice is shown, there is no Add item or Delete, and Apply is still
// offered. A row click, a drag and a rename all change nothing.
TEST_F(TemplatesScreenTest, BuiltInTemplatesStayReadOnly) {
    const long long id = addTemplate("Routine", {item("A"), item("B")}, true);
    gui().frame();
    EXPECT_TRUE(gui().shows("Built-in templates are read-only — duplicate \"Routine\" to edit it."));
    EXPECT_FALSE(gui().shows("+ Add item"));
    EXPECT_EQ(probe::findIn(gui(), "Delete", kContent), nullptr);
    EXPECT_NE(probe::findIn(gui(), "Apply…", kContent), nullptr);

    clickEditor("A");  // a row opens nothing
    EXPECT_FALSE(gui().shows("Template item"));
    drag("A", "B");
    EXPECT_EQ(titles(id), (std::vector<std::string>{"A", "B"}));
    retype("Routine", "Mine");
    EXPECT_EQ(templates().get(id)->name, "Routine");
    // Even a request made by hand opens no item dialog for it.
    app().frame().screens.templates.state.itemRequest = {id, 0};
    gui().frames(2);
    EXPECT_FALSE(gui().shows("Template item"));
    EXPECT_EQ(app().frame().screens.templates.state.itemRequest.templateId, 0);

    // Duplicate makes a copy under a new name with the same items in the same order.
    click("Duplicate");
    EXPECT_TRUE(ui::toasts::showing("✓ Copy created: \"Routine (копия)\"", ""));
    EXPECT_EQ(titles(templates().findByName("Routine (копия)")->id), (std::vector<std::string>{"A", "B"}));
}

// --- Apply and roll back ---------------------------------------------------------------------

TEST_F(TemplatesScreenTest, ApplyThenRollBackWithTheExactCounts) {
    // Applying creates three tasks on the clock's day and records one batch with the template id,
    // the date and three series ids. After one task is completed, rollback keeps it: two tasks and
    // two series are deleted, the completed task's series is clipped, and the history is emptied.
    const long long person = addPerson("Anna");
    const long long id = addTemplate("Day off", {item("Sleep"), item("Walk", "10:00"), item("Read")});
    gui().frame();
    // Undo apply is not offered until there is something to undo.
    EXPECT_EQ(probe::findIn(gui(), "Undo apply", kContent), nullptr);

    click("Apply…");
    ASSERT_TRUE(gui().shows("Tasks to create: 3")) << gui().dump();
    clickIn("Apply", "Apply template");
    EXPECT_TRUE(ui::toasts::showing("✓ Template applied: \"Day off\"", "tasks created: 3"));
    const std::vector<tplsvc::ApplyBatch> history = tplsvc::loadBatches(*app().stores().settings, person);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].tpl, id);
    EXPECT_EQ(history[0].date, "2025-03-05");
    ASSERT_EQ(history[0].series.size(), 3u);

    // One task is done: it stays, and its series ends yesterday instead of going.
    const std::vector<TaskInstance> day = app().stores().tasks->instancesForRange(person, "2025-03-05", "2025-03-05");
    ASSERT_EQ(day.size(), 3u);
    // The completion is written straight to the store; its arguments are used as they stand.
    app().stores().tasks->completeInstance(day[0].id, 0, false, "gui", "2025-03-05 09:00");

    click("Undo apply");
    // After one of the three tasks was completed, the history row counts 2 items.
    EXPECT_TRUE(gui().shows("Day off · from 05.03.2025 · 2 items")) << gui().dump();
    click("Roll back");
    EXPECT_TRUE(ui::toasts::showing("✓ Apply undone", "tasks deleted: 2 · series deleted: 2 · series clipped: 1"));
    EXPECT_TRUE(tplsvc::loadBatches(*app().stores().settings, person).empty());
    // With the history empty, the rollback list is no longer drawn.
    EXPECT_FALSE(gui().shows("Apply rollbacks"));
    EXPECT_EQ(app().stores().tasks->instancesForRange(person, "2025-03-05", "2025-03-05").size(), 1u);
    gui().frame();
    EXPECT_EQ(probe::findIn(gui(), "Undo apply", kContent), nullptr);
}

// Two one-day applies, on 05.03 and 06.03, make two batches. The rollback list shows the newer one
// above the older, and the first Roll back undoes only the 06.03 apply.
TEST_F(TemplatesScreenTest, TwoAppliesRollBackOneAtATimeNewestFirst) {
    const long long person = addPerson("Anna");
    addTemplate("Gym", {item("Run")});
    gui().frame();
    click("Apply…");
    click("Only 05.03.2025 (one day)");
    clickIn("Apply", "Apply template");
    click("Apply…");
    click("›");  // the next day
    click("Only 06.03.2025 (one day)");
    clickIn("Apply", "Apply template");
    ASSERT_EQ(tplsvc::loadBatches(*app().stores().settings, person).size(), 2u);
    // Each one-day apply created exactly one task over the two days.
    EXPECT_EQ(app().stores().tasks->instancesForRange(person, "2025-03-05", "2025-03-06").size(), 2u);

    click("Undo apply");
    const DrawnText* later = gui().find("Gym · from 06.03.2025 · 1 items");
    const DrawnText* earlier = gui().find("Gym · from 05.03.2025 · 1 items");
    ASSERT_TRUE(later && earlier) << gui().dump();
    // A smaller y means drawn higher, so the later apply is listed first.
    EXPECT_LT(later->pos.y, earlier->pos.y);
    click("Roll back");  // the first button: the later apply's
    EXPECT_TRUE(ui::toasts::showing("✓ Apply undone", "tasks deleted: 1 · series deleted: 1 · series clipped: 0"));
    const std::vector<TaskInstance> left = app().stores().tasks->instancesForRange(person, "2025-03-05", "2025-03-06");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].date, "2025-03-05");
    gui().frame();
    EXPECT_TRUE(gui().shows("Apply rollbacks"));  // the earlier apply is still listed
    // The list keeps the earlier row only, so no 06.03 date remains on screen.
    EXPECT_FALSE(gui().shows("06.03.2025"));
}

// Applying while the first person is active records their series. A second person is then made
// active, and a settings key "last_apply_series_<id>" pointing at the first person's series is
// written. It is offered as "Previous apply · 0 items", and rolling it back removes nothing of the
// first person's.
TEST_F(TemplatesScreenTest, ARecordNamingAnotherProfilesSeriesRollsNothingOfThemBack) {
    const long long other = addPerson("Boris");
    addTemplate("Gym", {item("Run", "", 0, RecurrenceKind::daily)});
    gui().frame();
    click("Apply…");
    clickIn("Apply", "Apply template");
    const std::vector<long long> borisSeries = tplsvc::loadBatches(*app().stores().settings, other)[0].series;
    // The count must be above zero before the rollback, so finding it unchanged afterwards proves
    // something.
    const int borisTasks = app().stores().tasks->untouchedFutureCount(borisSeries, "2025-03-05");
    ASSERT_GT(borisTasks, 0);

    const long long anna = addPerson("Anna");  // now active
    app().stores().settings->set("last_apply_series_" + std::to_string(anna),
                        std::to_string(borisSeries[0]));  // an old record, offered for every template
    click("Undo apply");
    EXPECT_TRUE(gui().shows("Previous apply · 0 items")) << gui().dump();
    click("Roll back");
    EXPECT_TRUE(ui::toasts::showing("✓ Apply undone", "tasks deleted: 0 · series deleted: 0 · series clipped: 0"));
    EXPECT_EQ(app().stores().tasks->untouchedFutureCount(borisSeries, "2025-03-05"), borisTasks);
}

// --- Export and import ----------------------------------------------------------------------

// Round n prints out.n (a chosen path) and exits 0, or exits 1 (cancel) without one. A round
// with hold.n says its process id (pid.n) and stays open until go.n appears, as a user who takes
// their time; its wait is bounded only so that a failed test leaves nothing running.
constexpr const char* kFakeZenity = R"sh(#!/bin/sh
dir=$(dirname "$0")
n=$(cat "$dir/calls" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" > "$dir/calls"
if [ -f "$dir/hold.$n" ]; then
  echo $$ > "$dir/pid.$n.tmp" && mv "$dir/pid.$n.tmp" "$dir/pid.$n"
  i=0
  while [ ! -f "$dir/go.$n" ] && [ $i -lt 2400 ]; do sleep 0.05; i=$((i + 1)); done
fi
if [ -f "$dir/out.$n" ]; then cat "$dir/out.$n"; exit 0; fi
exit 1
)sh";

// Puts a fake zenity script first on PATH, so the file chooser runs it. answer, hold and letGo
// create per-round files that the script reads, and rounds count chooser launches from 1.
class TemplateFilesTest : public TemplatesScreenTest {
protected:
    TemplateFilesTest() {
        fs::create_directories(bin());
        std::ofstream(bin() + "/zenity") << kFakeZenity;
        // owner_all includes execute permission, so the script can be run through PATH.
        fs::permissions(bin() + "/zenity", fs::perms::owner_all);
    }
    std::string bin() const { return files_.file("bin"); }
    std::string file(const std::string& name) const { return files_.file(name); }
    // The script prints this file's content as the chosen path and exits 0.
    void answer(int round, const std::string& path) {
        std::ofstream(bin() + "/out." + std::to_string(round)) << path << "\n";
    }
    void hold(int round) { std::ofstream(bin() + "/hold." + std::to_string(round)); }
    void letGo(int round) { std::ofstream(bin() + "/go." + std::to_string(round)); }
    // The process of a held round, once the chooser is open.
    int chooserProcess(int round) {
        // The script writes its pid to a temporary file and renames it, so the file only appears
        // once complete. Its existence confirms the chooser is running.
        const std::string path = bin() + "/pid." + std::to_string(round);
        EXPECT_TRUE(testwait::eventually([&] { return fs::exists(path); })) << "the chooser never opened";
        std::ifstream in(path);
        int pid = -1;
        in >> pid;
        return pid;
    }
    // Frames, as the window draws them, until the chooser has answered and the answer is used.
    void chooserAnswers() {
        // Frames are drawn until fileDialogShowing turns false, so the answer is used on a UI
        // frame as it would be in the app.
        ASSERT_TRUE(testwait::eventually([&] {
            gui().frame();
            return !ui::fileDialogShowing();
        }));
    }

    // Every stored column of the template's items but the ids, in order.
    std::string storedItems(long long templateId) {
        // Every item column except the ids, ordered by sort_order, so the items of two templates
        // can be compared as text.
        Statement st(*app().stores().db,
                     "SELECT title, category, start_time, duration_min, recurrence, weekday_mask, monthly_day, "
                     "sort_order, reschedulable, planned_amount_minor, checklist, notes FROM template_item "
                     "WHERE template_id=? ORDER BY sort_order");
        st.bind(1, templateId);
        std::string rows;
        while (st.step()) {
            // Twelve columns are listed in the query, so twelve are read per row, each followed by
            // "|".
            for (int c = 0; c < 12; ++c) rows += st.colText(c) + "|";
            rows += "\n";
        }
        return rows;
    }

    TempDir files_;
    // path_ is declared after files_, so bin() is usable when path_ is built. An unset PATH is
    // treated as empty.
    ScopedEnv path_{"PATH", bin() + ":" + std::string(getenv("PATH") ? getenv("PATH") : "")};
};

// The items cover a weekly mask, a monthly day, custom days, a negative amount with cents, a
// multi-line checklist, Cyrillic notes and a description with quotes. Export proposes the slug
// file name, and the Browse answer "out/mine" gets the export suffix appended. Importing that file
// adds a "(2)" copy with identical stored items and selects it.
TEST_F(TemplateFilesTest, ExportThenImportGivesTheSameTemplate) {
    TemplateItem gym = item("Зал", "18:30", -150050, RecurrenceKind::weekly);
    gym.weekday_mask = 0b0000101;
    gym.duration_min = 90;
    gym.category = "workout";
    gym.checklist = "полотенце\nвода";
    gym.notes = "не забыть";
    gym.reschedulable = true;
    TemplateItem rent = item("Rent", "", 3000000, RecurrenceKind::monthly);
    rent.monthly_day = 28;
    TemplateItem days = item("Plan", "07:05", 0, RecurrenceKind::custom);
    days.weekday_mask = 0b1000000;
    const long long id = addTemplate("Morning Routine 2", {gym, rent, days});
    templates().update({id, "Morning Routine 2", "о \"шаблоне\"", false}, templates().items(id));
    gui().frame();

    // Round 1's answer is written before the chooser starts. The directory is created so the
    // export can write its file there.
    answer(1, file("out/mine"));
    fs::create_directories(file("out"));
    click("⭳ Export");
    EXPECT_EQ(std::string(app().frame().screens.templates.state.exportDialog.data().path),
              "morning-routine-2.plumtide-template.json");
    clickIn("Browse…", "Export template");
    chooserAnswers();
    const std::string exported = file("out/mine.plumtide-template.json");
    EXPECT_EQ(std::string(app().frame().screens.templates.state.exportDialog.data().path), exported);
    clickIn("Export", "Export template");
    EXPECT_TRUE(ui::toasts::showing("✓ Exported: \"Morning Routine 2\"", ""));
    ASSERT_TRUE(fs::exists(exported));

    // Round 2 is the import's chooser, since the export's Browse used round 1.
    answer(2, exported);
    click("⭱ Import…");
    chooserAnswers();
    EXPECT_TRUE(ui::toasts::showing("✓ Imported: \"Morning Routine 2 (2)\"", "3 items · added to \"My templates\""));
    const std::optional<Template> copy = templates().findByName("Morning Routine 2 (2)");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->description, "о \"шаблоне\"");
    EXPECT_EQ(storedItems(copy->id), storedItems(id));
    EXPECT_EQ(app().frame().screens.templates.state.selectedId, copy->id);
    gui().frame();
    EXPECT_NE(editorText("Morning Routine 2 (2)"), nullptr);
}

// The chooser runs beside the window: while a person takes 8 s to pick the file, frames go on
// (the scheduler's notice shows and goes), and what is clicked or typed meanwhile is not acted
// on. The answer then reaches the import, whose toast shows its full time.
TEST_F(TemplateFilesTest, WhileTheChooserIsOpenTheWindowDrawsOnAndTakesNoInput) {
    // The chooser is held open. A reminder pushed meanwhile shows and then expires after 8 s of
    // advanced time. Clicks and typing during this time change nothing. After release, the import
    // runs and its toast is still shown at 4.9 s but gone by 5.1 s.
    const long long gym = addTemplate("Gym", {item("Run"), item("Swim")});
    std::ofstream(file("gym.json")) << tplsvc::exportJson(*templates().get(gym), templates().items(gym));
    hold(1);
    answer(1, file("gym.json"));
    click("⭱ Import…");
    // Waits until the held chooser has written its pid, so it is known to be running.
    const int chooser = chooserProcess(1);

    // The event's fields are used as they stand; the test only checks its title showing and going.
    app().scheduler()->events.push(GuiEvent{"Reminder: Run", "in 5 min", true, 2});
    gui().frame();
    EXPECT_TRUE(gui().shows("Reminder: Run")) << gui().dump();
    for (int second = 0; second < 8; ++second) gui().advance(1);
    EXPECT_FALSE(gui().shows("Reminder: Run"));  // its time ran out while the chooser was open

    gui().clickText("+ New template");
    gui().frame();
    const DrawnText* search = gui().find("Search…");
    ASSERT_NE(search, nullptr) << gui().dump();
    gui().click(search->centre());
    gui().type("zz");
    gui().frame();
    // The click on "+ New template" made no template and the typing reached no search box.
    EXPECT_EQ(templates().all().size(), 1u);
    EXPECT_STREQ(app().frame().screens.templates.state.search, "");
    // Signal 0 only tests whether the process still exists.
    EXPECT_EQ(::kill(chooser, 0), 0);  // still open
    EXPECT_TRUE(ui::fileDialogShowing());

    letGo(1);
    chooserAnswers();
    EXPECT_TRUE(gui().shows("✓ Imported: \"Gym (2)\"")) << gui().dump();
    EXPECT_TRUE(gui().shows("2 items · added to \"My templates\""));
    const std::optional<Template> copy = templates().findByName("Gym (2)");
    ASSERT_TRUE(copy);
    EXPECT_EQ(app().frame().screens.templates.state.selectedId, copy->id);
    gui().frame();  // the toast's time starts
    gui().advance(4.9f);
    EXPECT_TRUE(gui().shows("✓ Imported: \"Gym (2)\""));
    gui().advance(0.2f);
    EXPECT_FALSE(gui().shows("✓ Imported: \"Gym (2)\""));

    click("+ New template");  // the window takes input again
    // Three templates now: Gym, the imported Gym (2), and the one just created.
    EXPECT_EQ(templates().all().size(), 3u);
}

// A close of the window ends the chooser as cancelled: its process is gone, nothing is imported,
// whatever it would have answered.
TEST_F(TemplateFilesTest, AChooserEndedByACloseImportsNothing) {
    // The file's content does not matter here, since the chooser is ended before it answers.
    std::ofstream(file("gym.json")) << "{}";
    hold(1);
    answer(1, file("gym.json"));
    click("⭱ Import…");
    const int chooser = chooserProcess(1);
    // Ending the chooser must kill and reap its process at once, before any frame is drawn.
    ui::cancelFileDialog();
    EXPECT_NE(::kill(chooser, 0), 0);  // ended and reaped
    EXPECT_FALSE(ui::fileDialogShowing());
    gui().frames(3);
    EXPECT_TRUE(templates().all().empty());
    EXPECT_FALSE(ui::toasts::showing("Import failed: invalid file format", ""));
}

// Truncated JSON, a missing file and a folder each give the same invalid-format toast and add no
// template. Export to a missing folder shows a write error and keeps the dialog open. Export onto
// an existing file closes the dialog and replaces the file's content.
TEST_F(TemplateFilesTest, FailuresShowTheirToastAndChangeNothing) {
    addTemplate("Gym", {item("Run")});
    std::ofstream(file("bad.json")) << "{\"format\":\"plumtide.template\"";
    answer(1, file("bad.json"));
    answer(2, file("missing.json"));
    // The answer is the temporary directory itself, a folder and not a file.
    answer(3, files_.path().string());  // a folder
    for (int round = 1; round <= 3; ++round) {
        // Cleared each round, so each check sees only that round's toast.
        ui::toasts::clear();
        click("⭱ Import…");
        chooserAnswers();
        EXPECT_TRUE(ui::toasts::showing("Import failed: invalid file format", "")) << round;
    }
    EXPECT_EQ(templates().all().size(), 1u);

    std::ofstream(file("old.json")) << "old";
    click("⭳ Export");
    std::snprintf(app().frame().screens.templates.state.exportDialog.data().path, 1024, "%s",
                  file("no/such/folder/x.json").c_str());
    clickIn("Export", "Export template");
    EXPECT_TRUE(ui::toasts::showing("Could not write the file", ""));
    EXPECT_TRUE(gui().shows("Export template"));  // the dialog stays for another path
    // Exporting onto the temporary directory must leave it a directory; whether the dialog stays
    // open is not checked here.
    std::snprintf(app().frame().screens.templates.state.exportDialog.data().path, 1024, "%s", files_.path().c_str());
    clickIn("Export", "Export template");
    EXPECT_TRUE(fs::is_directory(files_.path()));
    std::snprintf(app().frame().screens.templates.state.exportDialog.data().path, 1024, "%s", file("old.json").c_str());
    clickIn("Export", "Export template");
    EXPECT_FALSE(gui().shows("Export template"));
    std::ifstream in(file("old.json"));
    // Only the first character is compared: the old content "old" was replaced by JSON starting
    // with "{".
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).substr(0, 1), "{");
}

}  // namespace
