// The finance screen in the whole program frame, headless: a household of two profiles in a
// group (and one outside it), income and expenses in several money categories, task completions
// with amounts and a deleted category; the personal and the group scope, deleting and adding.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include <imgui_internal.h>

#include "app/frame/frame.h"
#include "domain/task_completion.h"
#include "store/fin_category_cache.h"
#include "store/fin_category_repository.h"
#include "store/finance_repository.h"
#include "store/group_repository.h"
#include "store/materializer.h"
#include "store/task_repository.h"
#include "store/time_entry_repository.h"
#include "support/finance_rows.h"
#include "support/profiles_and_tasks.h"
#include "support/task_store_fixture.h"
#include "ui/app_frame_fixture.h"

namespace {

constexpr const char* kContent = "##content";
constexpr const char* kMembers = "##content/##memf";
constexpr const char* kDialog = "New operation";
constexpr const char* kComboList = "##Combo_";
constexpr const char* kDelete = "\u2715";
// Where the totals cards' values stand on the 1280 x 800 display: the content window starts at
// (64, 48); cards 240 wide, 16 apart, from x 32 + 20 and y 68 + 42 in it.
constexpr float kValueX[] = {116, 372, 628};
constexpr float kValueY = 158;

class FinanceScreenTest : public AppFrameTest {
protected:
    FinanceScreenTest() {
        anna = addPerson("Анна");
        boris = addPerson("Борис");
        carl = addPerson("Карл");
        group = app().stores().groups->create("Семья").id;
        app().stores().groups->setMembership(group, anna, true);
        app().stores().groups->setMembership(group, boris, true);

        app().stores().finCategories->create("Продукты", 0x123456);
        app().stores().finCategories->create("Зарплата", 0x69C46F);
        const std::string old = app().stores().finCategories->create("Старое", 0x00FF00);
        app().stores().reloadFinCategories();

        add(anna, FinanceKind::income, 100000, "2025-03-03", "Зарплата");
        add(anna, FinanceKind::expense, 25050, "2025-03-04", "Продукты", "молоко");
        add(anna, FinanceKind::expense, 1000, "2025-03-05", "Старое");
        add(anna, FinanceKind::expense, 99999, "2025-02-28", "Продукты");  // the month before
        add(boris, FinanceKind::expense, 5000, "2025-03-02", "Кафе");
        add(carl, FinanceKind::expense, 77700, "2025-03-05", "Кафе");  // outside the group
        complete(anna, -150000, -120000, "Продукты");  // planned 1 500, cost 1 200: adjusted
        complete(boris, 30000, 30000, "Зарплата");

        app().stores().finCategories->removeWithFallback(old);  // its operations keep their label
        app().stores().reloadFinCategories();

        app().selectPerson(anna);
        app().session().ui.screen = kScreenFinance;
        gui().frames(2);
    }
    ~FinanceScreenTest() override {  // the money-category cache is the process's
        app().stores().db->exec("DELETE FROM finance_category");
        app().stores().reloadFinCategories();
    }

    void add(long long person, FinanceKind kind, long long amount, const std::string& date, const std::string& label,
             const std::string& note = "") {
        app().stores().finance->add(manualOperation(person, kind, amount, date, label, note));
    }

    // An expense beyond the money range, as an older program or a hand edit could have left it:
    // written under the repository, which refuses it.
    void addBeyondTheRange(long long person, long long amount, const std::string& date, const std::string& label) {
        Statement st(*app().stores().db, "INSERT INTO finance_transaction(person_id, kind, category, amount_minor, date) "
                                "VALUES(?,'expense',?,?,?)");
        st.bind(1, person);
        st.bind(2, label);
        st.bind(3, amount);
        st.bind(4, date);
        st.exec();
    }

    // A one-time task of today with a planned amount, completed with the actual one.
    void complete(long long person, long long planned, long long actual, const std::string& label) {
        TaskSeries series = makeSeries(person, RecurrenceKind::once, "2025-03-05", "2025-03-05");
        series.planned_amount_minor = planned;
        const long long instance = makeOneTimeTask(*app().stores().tasks, *app().materializer(), series);
        completion::Request request;
        request.instanceId = instance;
        request.amountMinor = actual;
        request.adjusted = actual != planned;
        request.chosenLabel = label;
        Stores& s = app().stores();
        ASSERT_TRUE(completion::complete({*s.db, *s.tasks, *s.finance, *s.timeEntries}, request));
    }

    std::vector<const DrawnText*> runsIn(const std::string& text, const std::string& window) {
        std::vector<const DrawnText*> found;
        for (const DrawnText* t : probe::runs(gui(), text))
            if (t->window.rfind(window, 0) == 0) found.push_back(t);
        return found;
    }
    int count(const std::string& text, const std::string& window = kContent) {
        return int(runsIn(text, window).size());
    }
    // The value of totals card i, read where the card draws it.
    std::string cardValue(int i) {
        for (const DrawnText& t : gui().texts()) {
            if (std::abs(t.pos.x - kValueX[i]) < 1 && std::abs(t.pos.y - kValueY) < 1) return t.text;
        }
        return "(none)";
    }
    // The first run of text whose line lies within a table row of y.
    const DrawnText* onRow(const std::string& text, float y) {
        for (const DrawnText* t : runsIn(text, kContent))
            if (std::abs(t->pos.y - y) < 12) return t;
        return nullptr;
    }
    long long operationsOf(long long person) {
        Statement st(*app().stores().db, "SELECT COUNT(*) FROM finance_transaction WHERE person_id=?");
        st.bind(1, person);
        st.step();
        return st.colInt(0);
    }
    void openAddDialog() {
        clickIn("+ Manual operation", kContent);
        ASSERT_TRUE(probe::findIn(gui(), kDialog, kDialog)) << gui().dump();
    }
    void chooseCategory(const std::string& name) {
        clickIn("Category", kDialog);
        clickIn(name, kComboList);
    }
    void typeAmount(const std::string& text) {
        clickIn("1500", kDialog);  // the empty field's hint
        gui().type(text);
    }
    void closeDialogBox() {
        const ImGuiWindow* window = ImGui::FindWindowByName(kDialog);
        ASSERT_NE(window, nullptr);
        const ImGuiStyle& style = ImGui::GetStyle();
        gui().click(ImVec2(window->Pos.x + window->Size.x - style.FramePadding.x - ImGui::GetFontSize() / 2,
                           window->Pos.y + style.FramePadding.y + ImGui::GetFontSize() / 2));
        gui().frame();
    }

    long long anna = 0, boris = 0, carl = 0, group = 0;
};

TEST_F(FinanceScreenTest, PersonalScopeShowsTheProfilesMonthInCardsCategoriesAndRows) {
    EXPECT_TRUE(gui().shows("March 2025 · summary of completed tasks and manual operations")) << gui().dump();
    EXPECT_EQ(cardValue(0), "+1 000 ₽");
    EXPECT_EQ(cardValue(1), "\u22121 460,50 ₽");  // 250,50 + 10 + the task's 1 200
    EXPECT_EQ(cardValue(2), "\u2212460,50 ₽");

    EXPECT_TRUE(gui().find("By category · March 2025"));
    const DrawnText* food = probe::findIn(gui(), "Продукты", kContent);
    ASSERT_TRUE(food);
    EXPECT_EQ(count("\u22121 450,50 ₽"), 1);  // the two food operations in one row
    EXPECT_EQ(count("\u221210 ₽"), 1);        // the deleted category's operations keep their label
    EXPECT_EQ(count("+1 000 ₽"), 2);          // the income card and its category row

    EXPECT_TRUE(gui().find("Operations · March 2025"));
    EXPECT_EQ(count("молоко"), 1);
    EXPECT_EQ(count("manual"), 3);
    EXPECT_EQ(count("from task"), 1);
    EXPECT_EQ(count(kDelete), 3);
    EXPECT_EQ(count("adjusted"), 1);
    EXPECT_EQ(count("\u22121 500"), 1);  // the task's plan
    EXPECT_EQ(count("\u22121 200"), 1);  // and what it cost
    EXPECT_EQ(count("\u2212999,99"), 0);  // February
    EXPECT_EQ(count("Кафе"), 0);          // the other profiles'
    EXPECT_EQ(count("Author"), 0);
}

TEST_F(FinanceScreenTest, GroupScopeSumsItsMembersAndTagsEachRowWithItsAuthor) {
    app().frame().screens.finance.state.groupScope = group;
    gui().frames(2);
    EXPECT_TRUE(gui().shows("group \"Семья\" · 2 members · total for March 2025")) << gui().dump();
    EXPECT_EQ(cardValue(0), "+1 300 ₽");
    EXPECT_EQ(cardValue(1), "\u22121 510,50 ₽");
    EXPECT_EQ(cardValue(2), "\u2212210,50 ₽");

    EXPECT_TRUE(gui().find("By category · group"));
    EXPECT_TRUE(gui().find("Group operations"));
    EXPECT_TRUE(gui().find("Members' contribution · expenses"));
    const DrawnText* annaRow = probe::findIn(gui(), "Анна", kMembers);
    const DrawnText* borisRow = probe::findIn(gui(), "Борис", kMembers);
    ASSERT_TRUE(annaRow && borisRow) << gui().dump();
    EXPECT_LT(annaRow->pos.y, borisRow->pos.y);  // the larger expense first
    EXPECT_EQ(count("\u22121 460,50 ₽", kMembers), 1);
    EXPECT_EQ(count("\u221250 ₽", kMembers), 1);

    EXPECT_EQ(count("Author"), 1);
    EXPECT_EQ(count("Кафе"), 3);  // Boris's row (text and category) and category row; Carl's stays out
    EXPECT_EQ(count("\u2212777"), 0);
    EXPECT_EQ(count("from task"), 2);
    EXPECT_EQ(count(kDelete), 4);  // every member's hand-made rows
    EXPECT_EQ(operationsOf(carl), 1);
}

TEST_F(FinanceScreenTest, DeleteTakesAHandMadeRowAtOnceAndATasksRowHasNone) {
    const DrawnText* milk = probe::findIn(gui(), "молоко", kContent);
    ASSERT_TRUE(milk);
    const DrawnText* taskMark = probe::findIn(gui(), "adjusted", kContent);
    ASSERT_TRUE(taskMark);
    EXPECT_TRUE(onRow("from task", taskMark->pos.y));
    EXPECT_FALSE(onRow(kDelete, taskMark->pos.y));

    const DrawnText* cross = onRow(kDelete, milk->pos.y);
    ASSERT_TRUE(cross);
    gui().click(cross->centre());
    gui().frame();
    EXPECT_EQ(count("молоко"), 0);
    EXPECT_TRUE(gui().shows("Operation deleted"));
    EXPECT_EQ(count(kDelete), 2);
    EXPECT_EQ(cardValue(1), "\u22121 210 ₽");
    EXPECT_EQ(operationsOf(anna), 4);  // the task's, the salary, the old label's, February's
}

TEST_F(FinanceScreenTest, AnAddedOperationIsStoredAndListedInTheNextFrame) {
    app().session().ui.date = "2025-03-04";  // the top bar's day opens the dialog
    openAddDialog();
    EXPECT_TRUE(probe::findIn(gui(), "tue 04.03", kDialog)) << gui().dump();
    typeAmount("12,5");
    chooseCategory("Продукты");
    clickIn("Add", kDialog);

    EXPECT_FALSE(probe::findIn(gui(), kDialog, kDialog)) << gui().dump();
    EXPECT_TRUE(gui().shows("✓ Operation added"));
    EXPECT_EQ(count("\u221212,50"), 1);
    EXPECT_EQ(cardValue(1), "\u22121 473 ₽");
    const std::vector<FinanceTransaction> stored = app().stores().finance->forDate(anna, "2025-03-04");
    ASSERT_EQ(stored.size(), 2u);
    const FinanceTransaction& added = stored.back();
    EXPECT_EQ(added.kind, FinanceKind::expense);
    EXPECT_EQ(added.category, "Продукты");
    EXPECT_EQ(added.amount_minor, 1250);
    EXPECT_EQ(added.created_via, "gui");
    EXPECT_EQ(added.instance_id, 0);
    EXPECT_EQ(added.planned_minor, 0);
    EXPECT_FALSE(added.adjusted);
}

TEST_F(FinanceScreenTest, InGroupScopeTheOperationIsTheActiveProfilesAndIncomeWhenChosen) {
    app().selectPerson(boris);
    app().frame().screens.finance.state.groupScope = group;
    gui().frames(2);
    openAddDialog();
    clickIn("Income", kDialog);
    typeAmount("300");
    chooseCategory("Зарплата");
    clickIn("Add", kDialog);
    const std::vector<FinanceTransaction> stored = app().stores().finance->forDate(boris, "2025-03-05");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back().kind, FinanceKind::income);
    EXPECT_EQ(stored.back().amount_minor, 30000);
    EXPECT_EQ(operationsOf(anna), 5);
}

TEST_F(FinanceScreenTest, ARefusedAddKeepsTheDialogAndClosingItEmptiesTheForm) {
    openAddDialog();
    clickIn("Add", kDialog);
    EXPECT_TRUE(probe::findIn(gui(), "Enter an amount greater than zero", kDialog)) << gui().dump();
    typeAmount("5");
    clickIn("Add", kDialog);
    EXPECT_TRUE(probe::findIn(gui(), "Enter a category", kDialog));
    EXPECT_FALSE(probe::findIn(gui(), "Enter an amount greater than zero", kDialog));
    EXPECT_EQ(operationsOf(anna), 5);

    closeDialogBox();
    EXPECT_FALSE(probe::findIn(gui(), kDialog, kDialog));
    EXPECT_TRUE(app().frame().screens.finance.state.add.modal.data().date.empty());
    openAddDialog();
    EXPECT_TRUE(probe::findIn(gui(), "1500", kDialog));  // the amount is empty again
    EXPECT_FALSE(probe::findIn(gui(), "Enter a category", kDialog));
}

TEST_F(FinanceScreenTest, PeriodShowsThisWeekUpToTodayAndKeepsIt) {
    clickIn("Period", kContent);
    gui().frame();
    EXPECT_EQ(app().session().ui.finPeriod, 1);
    EXPECT_EQ(app().session().ui.finFrom, "2025-03-03");
    EXPECT_EQ(app().session().ui.finTo, "2025-03-05");
    EXPECT_TRUE(gui().find("Operations · mon 03.03 — wed 05.03")) << gui().dump();
    EXPECT_EQ(cardValue(0), "+1 000 ₽");
    EXPECT_EQ(cardValue(1), "\u22121 460,50 ₽");

    clickIn("Month", kContent);
    gui().frame();
    EXPECT_EQ(app().session().ui.finFrom, "2025-03-03");  // kept for the next switch
    EXPECT_TRUE(gui().find("Operations · March 2025"));
}

TEST_F(FinanceScreenTest, AWriteFromElsewhereShowsInTheNextFrame) {
    add(anna, FinanceKind::income, 4200, "2025-03-01", "Подарок");  // as the bot thread would
    gui().frame();
    EXPECT_EQ(cardValue(0), "+1 042 ₽");
    EXPECT_EQ(count("Подарок"), 3);  // its row's text and category, and its category row
}

}  // namespace

namespace {

TEST_F(FinanceScreenTest, ASumBeyond64BitsShowsNoNumberAndTheFrameGoesOn) {
    addBeyondTheRange(anna, LLONG_MAX / 2 + 1, "2025-03-10", "Огромное");
    addBeyondTheRange(anna, LLONG_MAX / 2 + 1, "2025-03-11", "Огромное");
    gui().frames(2);
    EXPECT_EQ(cardValue(0), "+1 000 ₽");
    EXPECT_EQ(cardValue(1), "\u2014");
    EXPECT_EQ(cardValue(2), "\u2014");
    EXPECT_TRUE(probe::findIn(gui(), "Огромное", kContent));  // its category row, ranked first
    EXPECT_EQ(count("молоко"), 1);                             // and the table as before
}

// A window far smaller than the program allows: every card has less than no room, and nothing
// may fail (a zero-size item ends the program in this library).
TEST(FinanceScreenSmall, DrawsInAWindowWithNoRoomForItsCards) {
    ScopedLang lang(Lang::En);
    TestClock clock("2025-03-05 10:15");
    AppHarness h({}, ImVec2(120, 90));
    h.app().createPerson("Анна");
    const long long active = h.app().session().activePersonId();
    h.app().stores().finance->add(manualOperation(active, FinanceKind::expense, 500, "2025-03-05"));
    h.app().session().ui.screen = kScreenFinance;
    h.app().session().ui.finPeriod = 1;
    h.gui().frames(3);
    EXPECT_EQ(h.app().session().ui.finFrom, "2025-03-03");
}

}  // namespace
