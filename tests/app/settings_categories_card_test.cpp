// The task and money category cards and their delete dialogs: heights, adding with trimming,
// renaming, the palette, deleting with its fallback and its forgotten rename buffer, and the
// caches reloaded so every screen reads the change in the next frame.
#include <gtest/gtest.h>

#include "app/frame/frame.h"
#include "app/settings/settings_cards.h"
#include "domain/category_text.h"
#include "domain/fin_category_label.h"
#include "settings_fixture.h"
#include "store/category_cache.h"
#include "store/category_repository.h"
#include "store/fin_category_cache.h"
#include "store/fin_category_repository.h"
#include "store/task_repository.h"
#include "support/profiles_and_tasks.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/toasts.h"

namespace {

using ui::settings::categoryCardHeight;

// From the table: with one row or more the hint adds nothing, so 1 row gives 108 + 30 = 138 and 6
// rows give 108 + 6·30 = 288; 20 rows stay at six, 288; an empty list is 108, or 132 with the
// 24-pixel hint.
TEST(CategoryCardHeight, GrowsBy30PerRowUpToSixRows) {
    const struct {
        std::size_t count;
        bool hint;
        float height;
    } cases[] = {{0, true, 132}, {1, true, 138}, {6, true, 288}, {20, true, 288},
                 {8, false, 288}, {1, false, 138}, {0, false, 108}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(categoryCardHeight(c.count, c.hint), c.height) << c.count;
}

// Helpers that find cards by title and place clicks at fixed offsets: rows 30 px apart from 44
// below the card's top, with the swatch and name field at fixed points in each row.
class CategoryCards : public SettingsScreenTest {
protected:
    ImVec2 taskCard() { return card("Categories"); }
    ImVec2 moneyCard() { return card("Finance categories"); }
    // Row i's top-left corner in a card whose list is not scrolled.
    static ImVec2 row(ImVec2 cardAt, int i) { return ImVec2(cardAt.x + 20, cardAt.y + 44 + 30.f * float(i)); }
    static ImVec2 swatchOf(ImVec2 rowAt) { return ImVec2(rowAt.x + 12, rowAt.y + 13); }
    static ImVec2 nameFieldOf(ImVec2 rowAt) { return ImVec2(rowAt.x + 34 + 60, rowAt.y + 15); }
    // listHeight is the height of the list above the add row: 24 while the hint shows, 30 per row
    // otherwise, at most 180 for six rows in view.
    static ImVec2 addRow(ImVec2 cardAt, float listHeight) { return ImVec2(cardAt.x + 20, cardAt.y + 54 + listHeight); }

    // The first drawn run equal to text whose top lies at or below y.
    const DrawnText* findBelow(const std::string& wanted, float y) {
        // Only runs drawn in windows whose names start with kContent count, so text in popups or
        // other windows is skipped.
        for (const DrawnText& t : gui().texts()) {
            if (t.text == wanted && t.pos.y >= y && t.window.rfind(kContent, 0) == 0) return &t;
        }
        ADD_FAILURE() << "no \"" << wanted << "\" below " << y << ":\n" << gui().dump();
        return nullptr;
    }
    void clickBelow(const std::string& wanted, float y) {
        if (const DrawnText* t = findBelow(wanted, y)) clickAt(t->centre());
    }

    // Types a name into the add row of the card at cardAt and presses "Add".
    void addCategory(ImVec2 cardAt, float listHeight, const std::string& name) {
        typeInto(ImVec2(addRow(cardAt, listHeight).x + 60, addRow(cardAt, listHeight).y + 14), name);
        // The search starts at the card's top, which skips an "Add" button of any card drawn
        // higher on the page.
        clickBelow("Add", cardAt.y);
    }

    // The open palette's swatch i (two rows of six), after its swatch was clicked.
    ImVec2 paletteSwatch(int i) {
        const ImGuiWindow* popup = GImGui->OpenPopupStack.empty() ? nullptr : GImGui->OpenPopupStack.back().Window;
        if (!popup) {
            ADD_FAILURE() << "no palette open";
            return ImVec2(-1, -1);
        }
        const ImVec2 start(popup->Pos.x + popup->WindowPadding.x, popup->Pos.y + popup->WindowPadding.y);
        // Swatches are 30 px apart with centres 12 px in; for i = 7 the column is 7 % 6 = 1 and
        // the row 7 / 6 = 1, so the click lands 42 px right and 42 px down from the padded corner.
        return ImVec2(start.x + float(i % 6) * 30 + 12, start.y + float(i / 6) * 30 + 12);
    }

    // A button of the open delete dialog.
    void clickDialogButton(const std::string& label) {
        // The search is limited to the "Delete category?" window, so the row's own buttons or
        // labels with the same text are never clicked.
        const DrawnText* button = probe::findIn(gui(), label, "Delete category?");
        ASSERT_NE(button, nullptr) << gui().dump();
        gui().click(button->centre());
    }

    // The mouse is moved over the list first so the wheel goes to it; positions are read only
    // after the two frames.
    void scrollListAt(ImVec2 over, float wheel) {
        gui().moveMouse(over);
        ImGui::GetIO().MouseWheel = wheel;
        gui().frame();
        gui().frame();
    }

    // Returns the first window in Dear ImGui's window list whose name contains the part; child
    // windows carry their parent's name as a prefix, so a part such as "##catlist" finds them.
    const ImGuiWindow* window(const char* namePart) {
        for (const ImGuiWindow* w : GImGui->Windows) {
            if (std::string(w->Name).find(namePart) != std::string::npos) return w;
        }
        return nullptr;
    }
};

// An empty money card is 24 px of hint tall, so the add row is found with that list height; the
// padded name is stored trimmed with the default colour, and the buffers are reset for the next
// entry.
TEST_F(CategoryCards, AnEmptyMoneyCardShowsItsHintAndTheFirstAddReplacesItWithARow) {
    EXPECT_TRUE(shows("empty yet — add the first category"));
    const ImVec2 money = moneyCard();
    addCategory(money, 24, "  Groceries  ");

    const std::vector<CategoryDef> cached = fincatcache::all();
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].name, "Groceries");
    EXPECT_EQ(cached[0].color, 0x69C46Fu);
    EXPECT_TRUE(ui::toasts::showing("Category \"Groceries\" added", ""));
    EXPECT_STREQ(app().frame().screens.settings.state.newFinCatName, "");
    EXPECT_EQ(app().frame().screens.settings.state.newFinCatColor, 0x69C46Fu);
    gui().frame();
    EXPECT_FALSE(shows("empty yet — add the first category"));
    EXPECT_TRUE(shows("Groceries"));
    // The page grows with the card: 138 high now.
    const ImGuiWindow* page = window("##settings_scroll");
    ASSERT_NE(page, nullptr);
    // 288 is the task card at its six-row cap and 138 the money card with one row, from
    // categoryCardHeight; the other terms do not change in this test.
    EXPECT_FLOAT_EQ(page->ContentSize.y + page->WindowPadding.y, 250 + 288 + 16 + 138 + 16 + 1);
}

// A name of spaces alone adds no category and shows no toast.
TEST_F(CategoryCards, AddIsRefusedForABlankName) {
    const ImVec2 money = moneyCard();
    addCategory(money, 24, "   ");
    EXPECT_TRUE(fincatcache::all().empty());
    EXPECT_FALSE(ui::toasts::showing("Category \"\" added", ""));
}

// Each case types into the same first row, so it starts from what the previous case stored: "Meals
// " is stored trimmed while the field keeps the space, a blank name puts "Meals" back in the
// field, and "Café" is stored whole.
TEST_F(CategoryCards, RenamingStoresTheTrimmedNameAndABlankOrUnchangedNameRestoresTheStoredOne) {
    app().stores().finCategories->create("Food", 0x5E93D9);
    app().stores().reloadFinCategories();
    gui().frame();
    const ImVec2 first = row(moneyCard(), 0);
    const struct {
        const char* typed;
        const char* stored;
        const char* field;
    } cases[] = {
        {"Meals ", "Meals", "Meals "},
        {"   ", "Meals", "Meals"},
        {"Meals", "Meals", "Meals"},
        {"Café", "Café", "Café"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(nameFieldOf(first), c.typed);
        leaveField();
        gui().frame();
        EXPECT_EQ(fincatcache::all()[0].name, c.stored);
        EXPECT_EQ(widgets::finCategoryLabel(fincatcache::all()[0].key), c.stored);  // the cache was reloaded
        EXPECT_EQ(app().frame().screens.settings.state.finCatNameBufs.at(fincatcache::all()[0].key), c.field);
    }
}

TEST_F(CategoryCards, APaletteChoiceIsStoredAtOnceAndClosesThePalette) {
    app().stores().finCategories->create("Food", palette::kCategorySwatches[5]);
    app().stores().reloadFinCategories();
    gui().frame();
    clickAt(swatchOf(row(moneyCard(), 0)));
    // One open popup means the palette opened from the row's swatch.
    ASSERT_EQ(GImGui->OpenPopupStack.Size, 1);
    clickAt(paletteSwatch(7));
    EXPECT_EQ(fincatcache::all()[0].color, palette::kCategorySwatches[7]);
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);

    // The new-category swatch only chooses the colour of the next one.
    const ImVec2 money = moneyCard();
    // One row makes the list 30 high, so the add row lies 54 + 30 = 84 below the card's top.
    const ImVec2 add = addRow(money, 30);
    const DrawnText* addButton = findBelow("Add", money.y);
    ASSERT_NE(addButton, nullptr);
    // The swatch, 10 px left of the 110-pixel "Add" button.
    clickAt(ImVec2(addButton->centre().x - 55 - 10 - 12, add.y + 10));
    ASSERT_EQ(GImGui->OpenPopupStack.Size, 1);
    clickAt(paletteSwatch(2));
    EXPECT_EQ(app().frame().screens.settings.state.newFinCatColor, palette::kCategorySwatches[2]);
    EXPECT_EQ(fincatcache::all().size(), 1u);
    addCategory(money, 30, "Rent");
    // The second category takes the colour picked for the new one, not the first category's
    // colour.
    EXPECT_EQ(fincatcache::all()[1].color, palette::kCategorySwatches[2]);
}

TEST_F(CategoryCards, DeletingAMoneyCategoryAsksFirstThenClearsItFromTasksAndForgetsItsRenameBuffer) {
    const Person owner = makeProfile(*app().stores().persons, "Anna", -1, "ru");
    const std::string key = app().stores().finCategories->create("Groceries", 0x69C46F);
    app().stores().reloadFinCategories();
    TaskSeries series;
    series.person_id = owner.id;
    series.title = "Shop";
    series.valid_from = "2026-03-05";
    series.finance_category = key;
    const long long instance = makeOneTimeTask(*app().stores().tasks, *app().materializer(), series);
    gui().frame();

    // A rename typed but not yet taken must not outlive the category.
    typeInto(nameFieldOf(row(moneyCard(), 0)), "Typed");
    leaveField();
    ASSERT_EQ(fincatcache::all()[0].name, "Typed");

    const ImVec2 rowAt = row(moneyCard(), 0);
    const DrawnText* x = findBelow("x", rowAt.y);
    ASSERT_NE(x, nullptr);
    gui().click(x->centre());
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 1);  // opened in the click's frame
    // The dialog's text is checked one frame after the frame in which it opened.
    gui().frame();
    EXPECT_TRUE(gui().shows("“Typed” will be deleted;"))
        << gui().dump();

    // Close changes nothing.
    clickDialogButton("Close");
    gui().frame();
    EXPECT_EQ(fincatcache::all().size(), 1u);
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);

    gui().click(findBelow("x", rowAt.y)->centre());
    gui().frame();
    clickDialogButton("Delete");
    gui().frame();
    EXPECT_TRUE(fincatcache::all().empty());
    EXPECT_TRUE(ui::toasts::showing("“Typed” deleted · tasks → task category", ""));
    // The task keeps its instance but its money category is emptied, as the toast says.
    EXPECT_EQ(app().stores().tasks->instance(instance)->finance_category, "");
    EXPECT_FALSE(app().frame().screens.settings.state.finCatNameBufs.contains(key));
    EXPECT_TRUE(shows("empty yet — add the first category"));

    // A new category, whatever key it gets, shows its own name.
    addCategory(moneyCard(), 24, "Rent");
    gui().frame();
    EXPECT_TRUE(shows("Rent"));
    EXPECT_FALSE(shows("Typed"));
}

// Built-in rows have no "x" button, so they can't be deleted; their names follow the language, and
// the test switches back to English before recolouring row 1.
TEST_F(CategoryCards, BuiltInTaskCategoriesShowTheirNameInTheLanguageAndCanOnlyBeRecoloured) {
    EXPECT_TRUE(shows("General"));
    EXPECT_TRUE(shows("Work"));
    EXPECT_FALSE(shows("x"));  // no user category, no delete button
    setLang(Lang::Ru);
    gui().frame();
    EXPECT_TRUE(shows("Общее"));
    setLang(Lang::En);
    gui().frame();

    clickAt(swatchOf(row(taskCard(), 1)));  // "work"
    clickAt(paletteSwatch(10));
    EXPECT_EQ(catcache::find("work")->color, palette::kCategorySwatches[10]);
    // The theme's colour for the category reads the cache, so it changes in the same frame as the
    // store.
    EXPECT_EQ(theme::categoryColor("work").x, theme::rgb(palette::kCategorySwatches[10]).x);
}

TEST_F(CategoryCards, TheTaskListScrollsOverExactlyItsRowsAndItsLastRowsCanBeEdited) {
    const Person owner = makeProfile(*app().stores().persons, "Anna", -1, "ru");
    const ImVec2 tasks = taskCard();
    // The task card starts with eight rows, shown at the six-row cap, so its list is 180 high; the
    // ninth row gets the first swatch colour.
    addCategory(tasks, 180, " Garden ");
    ASSERT_EQ(catcache::all().size(), 9u);
    const std::string key = catcache::all().back().key;
    EXPECT_EQ(catcache::all().back().name, "Garden");
    EXPECT_EQ(catcache::all().back().color, palette::kCategorySwatches[0]);
    EXPECT_TRUE(ui::toasts::showing("Category \"Garden\" added", ""));

    TaskSeries series;
    series.person_id = owner.id;
    series.title = "Weed";
    series.valid_from = "2026-03-05";
    series.category = key;
    const long long instance = makeOneTimeTask(*app().stores().tasks, *app().materializer(), series);

    // Nine rows, six in view: the list scrolls by three rows and no further.
    scrollListAt(ImVec2(tasks.x + 100, tasks.y + 100), -20);
    const ImGuiWindow* list = window("##catlist");
    ASSERT_NE(list, nullptr);
    // A wheel of -20 asks for more than the list can move; the scroll stops at ScrollMax, three
    // hidden rows of 30 px, which is 90.
    EXPECT_FLOAT_EQ(list->Scroll.y, 90);
    EXPECT_FLOAT_EQ(list->ScrollMax.y, 90);
    EXPECT_TRUE(shows("Garden"));

    // Row 8 starts 44 + 8·30 = 284 below the card's top; scrolled by 90 it sits at 44 + 150, the
    // last place in view.
    const ImVec2 last(tasks.x + 20, tasks.y + 44 + 150);  // the ninth row, at the bottom of the view
    const DrawnText* x = findBelow("x", last.y);
    ASSERT_NE(x, nullptr);
    gui().click(x->centre());
    gui().frame();
    EXPECT_TRUE(gui().shows("\"Garden\" will be deleted;"))
        << gui().dump();
    clickDialogButton("Delete");
    gui().frame();
    EXPECT_EQ(catcache::all().size(), 8u);
    // The task that used the deleted category falls back to "general".
    EXPECT_EQ(app().stores().tasks->instance(instance)->category, "general");
    // For a key the cache does not hold, categoryLabel returns the key itself.
    EXPECT_EQ(widgets::categoryLabel(key), key);  // the cache no longer knows it
    EXPECT_TRUE(ui::toasts::showing("Category \"Garden\" deleted · tasks → \"General\"", ""));
}

}  // namespace
