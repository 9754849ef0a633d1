// The notifications card: defaults shown without storing anything, the three switches, the
// reminder lead kept within 1..120, and the day report time stored only when it is a time.
#include <gtest/gtest.h>

#include "app/frame/frame.h"
#include "app/settings/settings_cards.h"
#include "settings_fixture.h"

namespace {

// Checks the bare clamp at both bounds, just past them and at the int extremes; for example, -5
// gives 1, 500 gives 120, and INT_MIN and INT_MAX land on 1 and 120.
TEST(LeadMinutes, AreKeptWithinOneToOneHundredTwenty) {
    const struct {
        int typed, stored;
    } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {5, 5}, {120, 120}, {121, 120}, {500, 120}, {INT_MIN, 1}, {INT_MAX, 120}};
    for (const auto& c : cases) EXPECT_EQ(ui::settings::clampLeadMinutes(c.typed), c.stored) << c.typed;
}

// Finds the notification card's controls by fixed offsets from the card's top-left corner, which
// the fixture takes from the title's drawn position.
class NotifyCard : public SettingsScreenTest {
protected:
    ImVec2 card() { return SettingsScreenTest::card("Notifications"); }
    // The lead field is clicked 156 px right of the card's corner and 102 px below it, on the same
    // row as the report field.
    ImVec2 leadField() { return at(card(), 126 + 30, 88 + 14); }
    ImVec2 reportField() { return at(card(), 470 + 45, 88 + 14); }
    // "(none)" is the fallback, so a key that was never written reads differently from any value
    // the screen could store.
    std::string stored(const char* key) { return settings().get(key, "(none)"); }
};

// The defaults come from the screen's own state, not the store: all three keys are absent, yet
// 21:00 and a lead of 5 are shown.
TEST_F(NotifyCard, ShowsTheDefaultsAndStoresNothingUntilAChange) {
    EXPECT_EQ(stored("notify_gui"), "(none)");
    EXPECT_EQ(stored("reminder_lead_minutes"), "(none)");
    EXPECT_EQ(stored("day_report_time"), "(none)");
    EXPECT_TRUE(shows("21:00"));
    EXPECT_EQ(app().frame().screens.settings.state.leadMinutes, 5);
    EXPECT_TRUE(shows("On the desktop"));
    // All three switches on: their tracks are green.
    EXPECT_TRUE(probe::colourBounds(probe::rgbU32(0x6CC070), kContent).has_value());
}

// Each switch sits x px from the card's left edge on the row 44 px down. A click at (x+18, 54)
// turns it off ("0") and a second click turns it back on ("1"). After the loop all three are on
// again, so one more click on the third one turns off only notify_windows.
TEST_F(NotifyCard, EachSwitchStoresItsOwnKey) {
    const struct {
        float x;
        const char* key;
    } switches[] = {{20, "notify_gui"}, {244, "notify_telegram"}, {412, "notify_windows"}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.key);
        clickAt(at(card(), s.x + 18, 44 + 10));
        EXPECT_EQ(stored(s.key), "0");
        clickAt(at(card(), s.x + 18, 44 + 10));
        EXPECT_EQ(stored(s.key), "1");
    }
    clickAt(at(card(), 412 + 18, 44 + 10));
    EXPECT_TRUE(app().remindersOn());  // the in-app switch is untouched
    EXPECT_EQ(stored("notify_windows"), "0");
}

// The cases run in order on the same field, and each is typed over the last and committed with
// Enter. The store, the screen state and the drawn text must then agree on the clamped value; for
// example, "500" gives 120 in all three.
TEST_F(NotifyCard, TheLeadIsClampedShownAsStoredAndNeverStoredOutOfRange) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"0", "1"}, {"-3", "1"}, {"500", "120"}, {"45", "45"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(leadField(), c.typed);
        leaveField();
        EXPECT_EQ(stored("reminder_lead_minutes"), c.stored);
        EXPECT_EQ(std::to_string(app().frame().screens.settings.state.leadMinutes), c.stored);
        EXPECT_TRUE(shows(c.stored)) << gui().dump();
    }
}

// Clearing leadLoaded makes the next frame read the setting again. The stored 300 is outside
// 1..120 but is shown unchanged, because clamping happens only when the field is edited.
TEST_F(NotifyCard, AStoredLeadOutOfRangeIsShownAsStoredUntilEdited) {
    app().frame().screens.settings.state.leadLoaded = false;
    settings().setInt("reminder_lead_minutes", 300);
    gui().frame();
    EXPECT_EQ(app().frame().screens.settings.state.leadMinutes, 300);
    EXPECT_TRUE(shows("300"));
}

// The stored time carries over from case to case. Once "2230" stores 22:30, the invalid "24:00"
// and "12:60" and the empty entry each leave the field empty and the setting still at 22:30.
TEST_F(NotifyCard, TheReportTimeIsStoredOnlyWhenItIsATime) {
    const struct {
        const char* typed;
        const char* field;   // after leaving it
        const char* stored;  // the setting afterwards
    } cases[] = {
        {"7:05", "07:05", "07:05"},  // normalised when the edit ends, then stored
        {"2230", "22:30", "22:30"},
        {"24:00", "", "22:30"},
        {"12:60", "", "22:30"},
        {"", "", "22:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(reportField(), c.typed);
        leaveField();
        EXPECT_STREQ(app().frame().screens.settings.state.reportTime, c.field);
        EXPECT_EQ(stored("day_report_time"), c.stored);
    }
}

}  // namespace
