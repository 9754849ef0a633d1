// Every dialog, the month's day popup and the quick-add card, opened in both languages with
// every part that its data can show: each text drawn lies whole inside its window and its clip
// rectangle (no label cut by a button's edge or the dialog's), and no two texts run into each
// other.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "app/frame/frame.h"
#include "app/finance/finance_add_dialog.h"
#include "harness/app_harness.h"
#include "store/category_repository.h"
#include "store/fin_category_repository.h"
#include "store/group_repository.h"
#include "store/materializer.h"
#include "store/person_repository.h"
#include "store/task_repository.h"
#include "store/template_repository.h"
#include "support/scoped_lang.h"
#include "support/test_clock.h"

namespace {

constexpr const char* kToday = "2025-03-05";
constexpr const char* kNow = "2025-03-05 10:15:00";
// The same allowance serves the whole-text check, the window-bounds check and the overlap test, so
// a text that touches an edge or a neighbour by up to one pixel still passes.
constexpr float kSlack = 1;  // anti-aliasing and the glyphs' sub-pixel places

// Declared ahead because Dialog::open takes a DialogTextFit& before the class is defined.
class DialogTextFit;

// One row of the case table. A case is picked by its index in dialogs(), and its name becomes part
// of the test name through caseName.
struct Dialog {
    const char* name;
    std::int32_t screen;  // shown for a few frames first, as a user would see it before a click
    // Only sets a request field in the frame's screen state, creating any store rows it needs. The
    // dialog itself first appears on the frames that openCase runs afterwards.
    void (*open)(DialogTextFit&);
    // A non-empty part is matched against the names of drawn windows. The empty one makes openCase
    // take the full name of the top-most modal once it is open.
    const char* window;   // a part of the window names it draws in; "" for the top-most modal
};

// Declared ahead so the test body can index the table, which is defined below because its lambdas
// call members of DialogTextFit.
const std::vector<Dialog>& dialogs();

// The parameter is an index into dialogs() and a language. The instantiation below crosses every
// index with both languages.
class DialogTextFit : public ::testing::TestWithParam<std::tuple<std::size_t, Lang>> {
public:
    // The members are built in their declared order, so the scoped language and the clock exist
    // before the harness builds the App. The case's own language is switched only afterwards, in
    // the body.
    DialogTextFit() : clock_(kNow) {
        harness_.passesByTest();
        setLang(std::get<1>(GetParam()));  // the App took the stored language
        app().createPerson("Анна");
        // The profile made here owns every task, template instance and link that the cases create,
        // and is the one the people-screen requests name.
        person = app().session().activePersonId();
        // Selecting the same day the clock reads makes the day and month screens show the instance
        // that task() materialises for it.
        app().session().ui.date = kToday;
    }

    App& app() { return harness_.app(); }
    GuiHarness& gui() { return harness_.gui(); }

    // A task of today with every field that the task dialogs show; its instance id.
    long long task() {
        TaskSeries series;
        series.person_id = person;
        series.title = "Бег";
        series.notes = "в парке";
        series.category = "workout";
        series.start_time = "07:30";
        series.duration_min = 45;
        series.recurrence = RecurrenceKind::weekly;
        series.weekday_mask = 0b0010101;
        series.valid_from = kToday;
        series.reschedulable = true;
        series.planned_amount_minor = -150050;
        // The series is stored first and then materialised for that single day, so an instance
        // exists. The loop picks this series' instance because the day may already hold others.
        const long long seriesId = app().stores().tasks->createSeries(series);
        app().materializer()->ensureRange(person, kToday, kToday);
        for (const TaskInstance& i : app().stores().tasks->instancesForDate(person, kToday))
            if (i.series_id == seriesId) return i.id;
        // ADD_FAILURE marks the case failed but lets it run on. The request then carries instance
        // id 0.
        ADD_FAILURE() << "no instance";
        return 0;
    }

    // An editable template with one item of the given repeat, an expense and every flag.
    long long templateWith(RecurrenceKind repeat) {
        TemplateItem item;
        item.title = "Бег";
        item.notes = "в парке";
        item.category = "workout";
        item.start_time = "07:30";
        item.duration_min = 90;
        item.recurrence = repeat;
        item.weekday_mask = 0b1010101;
        // A weekday mask and a month day are both set whatever the repeat is, so the weekly and
        // the monthly item dialogs each have data for their fields.
        item.monthly_day = 28;
        item.reschedulable = true;
        item.planned_amount_minor = -150050;
        Template tpl;
        tpl.name = "Утро";
        return app().stores().templates->create(tpl, {item});
    }

    // Id of the profile created in the constructor; 0 only before the constructor body runs.
    long long person = 0;

    // Opens the dialog of the case and lets its window settle; the window name part to read.
    std::string openCase(const Dialog& dialog) {
        app().session().ui.screen = dialog.screen;
        gui().frames(3);
        dialog.open(*this);
        gui().frames(4);
        if (*dialog.window) return dialog.window;
        // With no name part given, the full name of the modal on top after those four frames is
        // used.
        const ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
        // The placeholder matches no drawn window, so the count check in the test fails and prints
        // the dump.
        return modal ? modal->Name : "(no modal open)";
    }

private:
    // Built first and destroyed last, so the language stays set while the harness and clock are
    // torn down.
    ScopedLang lang_{Lang::Ru};
    TestClock clock_;
    AppHarness harness_;
};

// Prints the text, its window, its ink box and clip rectangle (min corner, then max corner) to one
// decimal, plus " cut" when flagged. snprintf truncates anything longer than the 160-byte buffer.
std::string describe(const DrawnText& t) {
    char where[160];
    std::snprintf(where, sizeof where, " ink (%.1f, %.1f)-(%.1f, %.1f) clip (%.1f, %.1f)-(%.1f, %.1f)%s", t.inkMin.x,
                  t.inkMin.y, t.inkMax.x, t.inkMax.y, t.clip.x, t.clip.y, t.clip.z, t.clip.w, t.cut ? " cut" : "");
    return "\"" + t.text + "\" in " + t.window + where;
}

// Takes the width and height of the two ink boxes' intersection, and both must exceed kSlack. For
// example, boxes spanning x 0–50 and 49.5–80 on the same row give across = 0.5, so they do not
// count as running into each other. Boxes that are apart give negative values.
bool overlap(const DrawnText& a, const DrawnText& b) {
    const float across = std::min(a.inkMax.x, b.inkMax.x) - std::max(a.inkMin.x, b.inkMin.x);
    const float down = std::min(a.inkMax.y, b.inkMax.y) - std::max(a.inkMin.y, b.inkMin.y);
    return across > kSlack && down > kSlack;
}

TEST_P(DialogTextFit, EveryTextIsWholeInsideItsWindowAndClearOfTheOthers) {
    const Dialog& dialog = dialogs()[std::get<0>(GetParam())];
    const std::string window = openCase(dialog);
    std::vector<const DrawnText*> texts;
    // A text belongs to the case when its window name starts with the window string, which covers
    // child windows named after their parent. A given name part may follow a visible title, so it
    // is also searched anywhere.
    for (const DrawnText& t : gui().texts())
        if (t.window.rfind(window, 0) == 0 || (*dialog.window && t.window.find(window) != std::string::npos))
            texts.push_back(&t);
    // Fewer than three texts means the dialog did not open or the filter missed it. In that case
    // every drawn text is dumped.
    ASSERT_GE(texts.size(), 3u) << "nothing drawn in " << window << ":\n" << gui().dump();

    for (const DrawnText* t : texts) {
        EXPECT_TRUE(t->whole(kSlack)) << describe(*t);
        // The bounds are those of the text's own window, which may be a child of the dialog. The
        // bounds vector holds min x, y in x, y and max x, y in z, w.
        const std::optional<ImVec4> bounds = gui().windowBounds(t->window);
        ASSERT_TRUE(bounds) << t->window;
        EXPECT_TRUE(t->inkMin.x >= bounds->x - kSlack && t->inkMax.x <= bounds->z + kSlack &&
                    t->inkMin.y >= bounds->y - kSlack && t->inkMax.y <= bounds->w + kSlack)
            << describe(*t) << " outside its window";
    }
    // Each pair is checked once (j > i), so 10 texts make 45 checks.
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(overlap(*texts[i], *texts[j])) << describe(*texts[i]) << "\n  runs into " << describe(*texts[j]);
}

// Built once on first call, including from the instantiation's Range. Adding a row adds two cases,
// one per language.
const std::vector<Dialog>& dialogs() {
    static const std::vector<Dialog> table = {
        {"TaskEdit", kScreenDay,
         [](DialogTextFit& f) { f.app().frame().screens.planner.state.taskDialogs.editRequestInstanceId = f.task(); },
         ""},
        {"TaskCompletion", kScreenDay,
         [](DialogTextFit& f) {
             f.app().frame().screens.planner.state.taskDialogs.completeRequestInstanceId = f.task();
         },
         ""},
        {"NewProfile", kScreenDay, [](DialogTextFit& f) { f.app().frame().newProfile.shown = true; }, "###newperson"},
        {"QuickAddWeekly", kScreenDay,
         [](DialogTextFit& f) {
             f.app().frame().screens.planner.state.quickAdd.recurrence = RecurrenceKind::weekly;
         },
         "##quickadd"},
        {"MonthDayPopup", kScreenMonth,
         [](DialogTextFit& f) {
             // A task is made first so the popup's day has an entry to list, and then the popup is
             // asked for that day.
             f.task();
             f.app().frame().screens.planner.state.popupDate = kToday;
         },
         "##daypopup"},
        {"TemplateItemWeekly", kScreenTemplates,
         [](DialogTextFit& f) {
             // Each template case calls templateWith, so every case gets a fresh template with its
             // single item.
             f.app().frame().screens.templates.state.itemRequest = {f.templateWith(RecurrenceKind::weekly), 0};
         },
         ""},
        {"TemplateItemMonthly", kScreenTemplates,
         [](DialogTextFit& f) {
             f.app().frame().screens.templates.state.itemRequest = {f.templateWith(RecurrenceKind::monthly), 0};
         },
         ""},
        {"TemplateApply", kScreenTemplates,
         [](DialogTextFit& f) {
             f.app().frame().screens.templates.state.applyRequest = f.templateWith(RecurrenceKind::daily);
         },
         ""},
        {"TemplateUndo", kScreenTemplates,
         [](DialogTextFit& f) {
             f.app().frame().screens.templates.state.undoRequest = f.templateWith(RecurrenceKind::daily);
         },
         ""},
        {"TemplateExport", kScreenTemplates,
         [](DialogTextFit& f) {
             f.app().frame().screens.templates.state.exportRequest = f.templateWith(RecurrenceKind::daily);
         },
         ""},
        {"FinanceAdd", kScreenFinance,
         [](DialogTextFit& f) {
                          ui::finance::requestAddDialog(f.app().frame().screens.finance.state.add, kToday);
         },
         ""},
        {"ProfileLink", kScreenPeople,
         [](DialogTextFit& f) {
             // A link code is stored before the request so the link dialog has a code and an
             // expiry to draw.
             f.app().stores().persons->setLinkCode(f.person, "ABC234", "2025-03-05 10:30:00");
             f.app().frame().screens.people.state.linkRequest = f.person;
         },
         ""},
        {"ProfileDelete", kScreenPeople,
         [](DialogTextFit& f) {
             f.app().frame().screens.people.state.deleteRequest = f.person;
         },
         ""},
        {"GroupDelete", kScreenPeople,
         [](DialogTextFit& f) {
             // The group is created in the store so the request names an existing id.
             f.app().frame().screens.people.state.groupDeleteRequest = f.app().stores().groups->create("Семья").id;
         },
         ""},
        {"TaskCategoryDelete", kScreenSettings,
         [](DialogTextFit& f) {
             f.app().frame().screens.settings.state.catToDelete =
                 f.app().stores().categories->create("Огород", 0x69C46F);
             // The cache is reloaded after the insert so the delete dialog can find the new
             // category by the value that create returned.
             f.app().stores().reloadCategories();
         },
         ""},
        {"MoneyCategoryDelete", kScreenSettings,
         [](DialogTextFit& f) {
             f.app().frame().screens.settings.state.finCatToDelete =
                 f.app().stores().finCategories->create("Подарки", 0xD9C05E);
             // Same order as for the task categories: create, then reload the money-category cache
             // before the dialog opens.
             f.app().stores().reloadFinCategories();
         },
         ""},
    };
    return table;
}

// Produces names such as TaskEdit_Ru. Each table name is a distinct plain word, so every generated
// test name is unique and valid.
std::string caseName(const ::testing::TestParamInfo<std::tuple<std::size_t, Lang>>& info) {
    return std::string(dialogs()[std::get<0>(info.param)].name) + (std::get<1>(info.param) == Lang::Ru ? "_Ru" : "_En");
}

// Range is end-exclusive, so the 16 table rows in two languages make 32 cases.
INSTANTIATE_TEST_SUITE_P(DialogsByLanguage, DialogTextFit,
                         ::testing::Combine(::testing::Range<std::size_t>(0, dialogs().size()),
                                            ::testing::Values(Lang::Ru, Lang::En)),
                         caseName);

}  // namespace
