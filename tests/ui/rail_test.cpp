// The navigation rail and its More menu on a live App, and the day report it copies.
#include <gtest/gtest.h>

#include "app/frame/day_report.h"
#include "app_frame_fixture.h"
#include "store/db.h"
#include "support/task_rows_sql.h"

namespace {

// ImGui window name of the rail, used to limit text searches to it.
constexpr const char* kRail = "##rail";
constexpr const char* kMenu = "##Popup_";  // the More menu, the one popup of the frame
// Label colours for the selected and other rail items, and the fill behind the selected one.
constexpr ImU32 kSelected = IM_COL32(108, 192, 112, 255);
constexpr ImU32 kNormal = IM_COL32(150, 156, 171, 255);
constexpr ImU32 kSelectedFill = IM_COL32(47, 68, 52, 255);

// The report's total is every counted status together: 2 + 1 + 1 + 3 pending = 7, though pending
// has no entry on the third line.
TEST(DayReport, ThreeLinesInTheCurrentLanguage) {
    ScopedLang lang(Lang::En);
    TaskStats stats;
    stats.done = 2;
    stats.inProgress = 1;
    stats.skipped = 1;
    stats.pending = 3;
    EXPECT_EQ(dayReportText("2025-03-05", stats),
              "Plumtide · 2025-03-05\nDone 2/7\ndone 2 · in progress 1 · skipped 1 · postponed 0");
    // Empty stats still print all four counts and a 0/0 total.
    setLang(Lang::Ru);
    EXPECT_EQ(dayReportText("2025-03-05", TaskStats{}),
              "Plumtide · 2025-03-05\nВыполнено 0/0\nзавершено 0 · в процессе 0 · пропущено 0 · перенесено 0");
}

class Rail : public AppFrameTest {
protected:
    // The rail starts 48 pixels down; items are at 12, 80 and 148 from its top, More 78 above
    // its bottom (the status bar takes the last 28 pixels of 800).
    static ImVec2 item(int index) { return ImVec2(32, 48 + 12 + 68 * float(index) + 18); }
    // moreItem() is (32, 800 - 28 - 78 + 18) = (32, 712).
    static ImVec2 moreItem() { return ImVec2(32, 800 - 28 - 78 + 18); }

    void openMenu() {
        gui().click(moreItem());
        gui().frame();  // a new popup shows from its second frame
    }
};

// item(1) aims at (32, 146), 18 px into the week item; item(2) at (32, 214).
TEST_F(Rail, ItemsSwitchThePlannerScreensAndShowWhichIsSelected) {
    gui().frames(2);
    EXPECT_EQ(textIn("Day", kRail).colour, kSelected);
    EXPECT_EQ(textIn("Week", kRail).colour, kNormal);
    EXPECT_FLOAT_EQ(textIn("Day", kRail).fontSize, 13);
    gui().click(item(1));
    EXPECT_EQ(app().session().ui.screen, kScreenWeek);
    // Moving the mouse away keeps the hovered look off the item whose colour is read next.
    gui().moveMouse(ImVec2(600, 400));
    gui().frame();
    EXPECT_EQ(textIn("Week", kRail).colour, kSelected);
    EXPECT_EQ(textIn("Day", kRail).colour, kNormal);
    const auto fill = probe::colourBounds(kSelectedFill, kRail);
    ASSERT_TRUE(fill);
    EXPECT_NEAR(fill->Min.y, 48 + 80, 1);  // the selected look sits on the week item
    gui().click(item(2));
    EXPECT_EQ(app().session().ui.screen, kScreenMonth);
}

// Each row switches the screen; only the templates screen is shown as belonging to More.
TEST_F(Rail, TheMoreMenuOpensTheOtherScreensAndOnlyTemplatesSelectsMore) {
    gui().frames(2);
    const struct {
        const char* row;
        std::int32_t screen;
        ImU32 moreColour;
    } rows[] = {
        {"Templates", kScreenTemplates, kSelected}, {"Finance", kScreenFinance, kNormal},
        {"Time tracking", kScreenTime, kNormal},    {"Profiles", kScreenPeople, kNormal},
        {"Settings", kScreenSettings, kNormal},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        openMenu();
        // Every row's label is drawn in the same light colour while the menu is open.
        EXPECT_EQ(textIn(r.row, kMenu).colour, IM_COL32(232, 234, 239, 255));
        clickIn(r.row, kMenu);
        EXPECT_EQ(app().session().ui.screen, r.screen);
        EXPECT_FALSE(probe::findIn(gui(), r.row, kMenu)) << "the menu closes";
        gui().moveMouse(ImVec2(600, 400));
        gui().frame();
        EXPECT_EQ(textIn("More", kRail).colour, r.moreColour);
        EXPECT_EQ(textIn("Day", kRail).colour, kNormal);
    }
}

// Seven tasks of the first profile on 2025-03-04 with the statuses below, giving done 2 of 7; the
// other profile's task must not change that.
TEST_F(Rail, TheLastRowCopiesTheDayReportOfTheSelectedDay) {
    const long long anna = addPerson("Анна");
    const long long other = addPerson("Борис");
    for (const char* status : {"done", "done", "in_progress", "skipped", "pending", "pending", "pending"}) {
        // insertTaskRow returns the new row's id, which is bound as the second parameter so the
        // update sets that row's status.
        Statement st(*app().stores().db, "UPDATE task_instance SET status = ? WHERE id = ?");
        st.bind(1, std::string(status));
        st.bind(2, insertTaskRow(*app().stores().db, anna, "2025-03-04"));
        st.step();
    }
    insertTaskRow(*app().stores().db, other, "2025-03-04");  // another profile's task is not counted
    app().selectPerson(anna);
    app().session().ui.date = "2025-03-04";
    gui().frames(2);
    openMenu();
    // The report row is drawn in a dimmer grey than the screen rows.
    EXPECT_EQ(textIn("Day report: copy", kMenu).colour, IM_COL32(90, 95, 108, 255));
    clickIn("Day report: copy", kMenu);
    EXPECT_STREQ(ImGui::GetClipboardText(),
                 "Plumtide · 2025-03-04\nDone 2/7\ndone 2 · in progress 1 · skipped 1 · postponed 0");
    // Copying leaves the screen as it was and closes the menu.
    EXPECT_EQ(app().session().ui.screen, kScreenDay);
    EXPECT_FALSE(probe::findIn(gui(), "Day report: copy", kMenu));
}

TEST_F(Rail, WithoutProfilesTheCopiedReportIsEmpty) {
    // The context must be current before the first frame so the clipboard set here is the one the
    // harness reads back.
    ImGui::SetCurrentContext(gui().context());
    ImGui::SetClipboardText("old");
    gui().frames(2);
    openMenu();
    clickIn("Day report: copy", kMenu);
    // With no profile the copy still runs and replaces "old" with an empty text.
    EXPECT_STREQ(ImGui::GetClipboardText(), "");
}

}  // namespace
