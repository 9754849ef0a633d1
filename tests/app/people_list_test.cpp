// The profiles screen's list: the search folding, the week's counts, a row click, the group
// filter with its chip and crosses, and the screen without profiles.
#include <gtest/gtest.h>

#include <cstring>

#include "app/frame/frame.h"
#include "app/people/people_parts.h"
#include "core/search_fold.h"
#include "people_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Each case checks the folded text and also that folding keeps the byte count. In UTF-8 every
// Cyrillic capital А-Я and Ё takes two bytes, the same as its lower-case letter, so a query and a
// name can be folded in place and compared byte for byte.
TEST(PeopleFold, LowersLatinAndCyrillicCapitalsAndKeepsTheLength) {
    const struct {
        std::string text, folded;
    } cases[] = {
        {"Anna BORIS", "anna boris"},
        {"АБВГДЕЖЗИЙКЛМНОП", "абвгдежзийклмноп"},
        {"РСТУФХЦЧШЩЪЫЬЭЮЯ", "рстуфхцчшщъыьэюя"},
        {"Ёжик ёлка", "ёжик ёлка"},
        {"Ünïcode ÀÉ 1-2", "Ünïcode ÀÉ 1-2"},  // only Latin A-Z and Cyrillic А-Я, Ё
        {"ab\xD0", "ab\xD0"},                  // a lead byte at the very end stays
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(su::fold(c.text), c.folded) << c.text;
        EXPECT_EQ(su::fold(c.text).size(), c.text.size());
    }
}

// search() writes the query straight into the screen's search buffer instead of typing it, so the
// query must fit that buffer. It then draws one frame so the list shows the filter.
class PeopleList : public PeopleScreenTest {
protected:
    void search(const char* query) {
        std::strcpy(app().frame().screens.people.state.search, query);
        gui().frame();
    }
};

TEST_F(PeopleList, SearchFoldsLatinAndCyrillicCaseAndKeepsTheStoreOrder) {
    addPerson("Анна");
    addPerson("ЁЖИК Петров");
    addPerson("Boris");
    addPerson("boristov");
    gui().frame();
    // Each profile gives a name run and then its week count, which is 0/0 here because there are
    // no tasks. The rows keep the order in which the profiles were added, not alphabetical order.
    EXPECT_EQ(listTexts(), (Texts{"Анна", "0/0", "ЁЖИК Петров", "0/0", "Boris", "0/0", "boristov", "0/0"}));

    const struct {
        const char* query;
        Texts names;
    } cases[] = {
        {"BOR", {"Boris", "boristov"}},
        {"ёж", {"ЁЖИК Петров"}},
        {"пЕТ", {"ЁЖИК Петров"}},
        {"АННА", {"Анна"}},
        {" ", {"ЁЖИК Петров"}},  // blanks are not trimmed: only names holding one match
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        search(c.query);
        Texts names;
        // The count runs are dropped so that only the matching names are compared. An empty
        // expected list means the list draws no rows at all.
        for (const std::string& text : listTexts()) {
            if (text != "0/0") names.push_back(text);
        }
        EXPECT_EQ(names, c.names) << c.query;
    }
}

TEST_F(PeopleList, TypedSearchFiltersAndTheHiddenActiveProfileKeepsItsCard) {
    addPerson("Борис");
    addPerson("Анна");  // active
    gui().frame();
    clickOn("Search…");
    gui().type("бор");
    gui().frame();
    // Anna, added last, is the active profile, and the query hides her row.
    EXPECT_EQ(listTexts(), (Texts{"Борис", "0/0"}));
    // Hiding her row does not change the active profile, and her card still shows her week
    // summary.
    EXPECT_EQ(app().session().activePerson()->name, "Анна");
    EXPECT_TRUE(gui().shows("Week: done 0 of 0"));
}

TEST_F(PeopleList, EachRowCountsItsProfilesMondayToSundayWeekOfToday) {
    const long long anna = addPerson("Anna");
    const long long boris = addPerson("Boris");
    // Wednesday 2025-03-05: the week runs from Monday 03-03 to Sunday 03-09.
    const long long monday = addTask(anna, "2025-03-03");
    addTask(anna, "2025-03-09");
    const long long wednesday = addTask(anna, "2025-03-05");
    addTask(anna, "2025-03-02");  // last Sunday
    addTask(anna, "2025-03-10");  // next Monday
    addTask(boris, "2025-03-04");
    // The Monday task is done and the Wednesday one is skipped. A skipped task still counts toward
    // the total but not toward done, which gives 1/3.
    app().stores().tasks->completeInstance(monday, 0, false, "gui", "2025-03-03 10:00");
    app().stores().tasks->setSkipped(wednesday);
    // The counts follow the clock's today, so moving the planner's date to another month must not
    // change them.
    app().session().ui.date = "2025-04-20";  // the planner's day plays no part
    gui().frame();
    EXPECT_EQ(listTexts(), (Texts{"Anna", "1/3", "Boris", "0/1"}));
    EXPECT_TRUE(gui().shows("Week: done 0 of 1"));  // Boris is active
}

TEST_F(PeopleList, ARowClickMakesItsProfileActiveAndStoresTheChoice) {
    const long long anna = addPerson("Anna");
    addPerson("Boris");
    // A finance group scope set beforehand is expected to go back to -1 once the active profile
    // changes.
    app().frame().screens.finance.state.groupScope = 4;
    gui().frame();
    clickOn("Anna", kList);
    EXPECT_EQ(app().session().activePersonId(), anna);
    EXPECT_EQ(app().stores().settings->getInt("active_person_id", -1), anna);
    EXPECT_EQ(app().frame().screens.finance.state.groupScope, -1);
    // One more frame is drawn so the card can take up the newly active profile.
    gui().frame();
    // The card follows in the same frame as the click: its rename field holds the new name.
    EXPECT_STREQ(app().frame().screens.people.state.nameBuf, "Anna");
}

TEST_F(PeopleList, GroupFilterShowsMembersWithCrossesUntilItsChipIsCleared) {
    const long long anna = addPerson("Anna");
    const long long boris = addPerson("Boris");
    addPerson("Vera");
    const ProfileGroup family = app().stores().groups->create("Family");
    app().stores().groups->setMembership(family.id, anna, true);
    app().stores().groups->setMembership(family.id, boris, true);
    app().frame().screens.people.state.groupFilter = family.id;
    gui().frame();
    // Vera is outside the group, so only the two members show, and in filter mode each row starts
    // with a cross.
    EXPECT_EQ(listTexts(), (Texts{"✕", "Anna", "0/0", "✕", "Boris", "0/0"}));
    ASSERT_NE(drawn("Family"), nullptr);

    // The cross on Boris's row takes him out of the group and off the list.
    const DrawnText* crosses[2] = {};
    int found = 0;
    for (const DrawnText& t : gui().texts()) {
        // Crosses are collected in drawing order, so the second one sits on Boris's row.
        if (t.text == "✕" && t.window.rfind(kList, 0) == 0 && found < 2) crosses[found++] = &t;
    }
    ASSERT_EQ(found, 2);
    gui().click(crosses[1]->centre());
    gui().frame();
    EXPECT_EQ(app().stores().groups->membersOf(family.id), std::vector<long long>{anna});
    EXPECT_EQ(listTexts(), (Texts{"✕", "Anna", "0/0"}));
    // Leaving the group takes Boris only off the filtered list; his profile is not deleted.
    EXPECT_TRUE(app().stores().persons->get(boris).has_value());

    // The chip's cross clears the filter.
    const DrawnText* chip = drawn("Family");
    ASSERT_NE(chip, nullptr);
    // The click aims 30 pixels past the right end of the drawn group name, where the chip's cross
    // is expected to be.
    gui().click(ImVec2(chip->pos.x + chip->width + 30, chip->centre().y));
    gui().frame();
    EXPECT_EQ(app().frame().screens.people.state.groupFilter, 0);
    EXPECT_EQ(listTexts(), (Texts{"Anna", "0/0", "Boris", "0/0", "Vera", "0/0"}));
}

TEST_F(PeopleList, AFilterOnADeletedGroupClearsItselfInTheSameFrame) {
    addPerson("Anna");
    const ProfileGroup gone = app().stores().groups->create("Gone");
    // The filter is set before the group is removed, so the frame meets an id that no longer
    // exists.
    app().frame().screens.people.state.groupFilter = gone.id;
    app().stores().groups->remove(gone.id);
    gui().frame();
    EXPECT_EQ(app().frame().screens.people.state.groupFilter, 0);
    EXPECT_EQ(listTexts(), (Texts{"Anna", "0/0"}));
}

// With no profiles, the Groups section and the profile card's delete button are not drawn, and the
// only action is the new-profile dialog.
TEST_F(PeopleList, WithoutProfilesOnlyTheTitleTheEmptyListAndTheNewProfileButtonShow) {
    gui().frame();
    EXPECT_TRUE(gui().shows("Profiles"));
    EXPECT_TRUE(listTexts().empty());
    EXPECT_FALSE(gui().shows("Groups"));
    EXPECT_FALSE(gui().shows("Delete profile"));
    clickOn("+ New profile");
    EXPECT_TRUE(app().frame().newProfile.shown);
}

}  // namespace
