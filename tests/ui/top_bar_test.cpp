// The top bar: its date navigation and scope check on their own, then drawn in every screen
// mode on a live App (dates, arrows, profile selector, group scope, bot dot, RU | EN, clock).
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "app/frame/frame.h"
#include "app/frame/date_navigation.h"
#include "app/frame/scope_check.h"
#include "app_frame_fixture.h"
#include "store/group_repository.h"
#include "store/settings_repository.h"
#include "support/eventually.h"
#include "support/fake_bot_api.h"

namespace {

// Scope name passed to textIn, clickIn and probe::findIn throughout, so every lookup below reads
// only what the top bar drew.
constexpr const char* kBar = "##topbar";
// Prefix of the popup window that Dear ImGui opens for a combo's list; the entries of the profile
// and group selectors are looked for there once a combo has been clicked.
constexpr const char* kList = "##Combo_";
// Colour of the arrows, the Bot label, the language that is not chosen and the "Show:" label.
constexpr ImU32 kMuted = IM_COL32(150, 156, 171, 255);
// Colour of the "|" separator, the bot dot while the bot is off and the GROUPS heading of the
// group list.
constexpr ImU32 kFaint = IM_COL32(90, 95, 108, 255);
// Colour of the chosen language and of a selector whose name is not highlighted.
constexpr ImU32 kBright = IM_COL32(232, 234, 239, 255);
// Colour of whichever selector holds the highlight, the profile or the chosen group, as decided by
// checkGroupScope.
constexpr ImU32 kHighlightText = IM_COL32(191, 232, 195, 255);

// --- Date navigation -----------------------------------------------------------------------

TEST(DateNavigation, EachScreenHasItsStepAndButton) {
    // Each row gives a screen and time period as fed to dateNavigationFor, then the expected
    // visibility, step and today button; the button is compared as a plain int.
    const struct {
        std::int32_t screen, timePeriod;
        bool shown;
        DateStep step;
        int button;
    } cases[] = {
        {0, 0, true, DateStep::day, 3},   {1, 0, true, DateStep::week, 119}, {2, 0, false, DateStep::day, 3},
        {3, 0, false, DateStep::day, 3},  {4, 1, true, DateStep::month, 3},  {5, 0, true, DateStep::week, 119},
        {5, 1, true, DateStep::month, 3}, {5, 2, true, DateStep::day, 3},    {6, 0, true, DateStep::day, 3},
        {7, 0, true, DateStep::day, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " period " << c.timePeriod);
        const DateNavigation navigation = dateNavigationFor(c.screen, c.timePeriod);
        EXPECT_EQ(navigation.shown, c.shown);
        // A screen without navigation has no step or button to check, so those columns are not
        // read for it.
        if (!c.shown) continue;
        EXPECT_EQ(navigation.step, c.step);
        EXPECT_EQ(int(navigation.todayButton), c.button);
    }
}

TEST(DateNavigation, StepsAndLabels) {
    ScopedLang lang(Lang::En);
    // The day step crosses into the previous month: 2025 is not a leap year, so 1 March minus one
    // day is 28 February.
    EXPECT_EQ(stepDate(DateStep::day, "2025-03-01", -1), "2025-02-28");
    EXPECT_EQ(stepDate(DateStep::week, "2025-03-05", 1), "2025-03-12");
    // A month step keeps the day number but clamps it to the target month's last day: 31 March
    // back one month gives 28 February 2025.
    EXPECT_EQ(stepDate(DateStep::month, "2025-03-31", -1), "2025-02-28");
    // In the leap year 2024, 31 January forward one month clamps to 29 February.
    EXPECT_EQ(stepDate(DateStep::month, "2024-01-31", 1), "2024-02-29");

    EXPECT_EQ(dateLabel(DateStep::day, "2025-03-05"), "Wednesday, 05 March 2025");
    // A week label runs Monday to Sunday. 5 March 2025 is a Wednesday, so its week is 03.03 to
    // 09.03, and the Monday itself on the next line gives the same label.
    EXPECT_EQ(dateLabel(DateStep::week, "2025-03-05"), "03.03 — 09.03.2025");
    EXPECT_EQ(dateLabel(DateStep::week, "2025-03-03"), "03.03 — 09.03.2025");
    // A week that crosses the new year writes the year on both ends.
    EXPECT_EQ(dateLabel(DateStep::week, "2025-12-31"), "29.12.2025 — 04.01.2026");
    EXPECT_EQ(dateLabel(DateStep::month, "2025-03-05"), "march 2025");
    setLang(Lang::Ru);
    // After the switch to Russian the day label uses the genitive month ("марта"), while the month
    // labels below use the nominative ("март", "апрель").
    EXPECT_EQ(dateLabel(DateStep::day, "2025-03-05"), "среда, 05 марта 2025");
    EXPECT_EQ(dateLabel(DateStep::month, "2025-03-05"), "март 2025");
    EXPECT_EQ(dateLabel(DateStep::month, "2025-04-05"), "апрель 2025");
}

// --- Scope check ---------------------------------------------------------------------------------

TEST(ScopeCheck, KeepsOnlyAScopeAmongTheProfilesExistingGroups) {
    // Only groups 1 and 2 exist. The name lookup returns nullopt for any other id, and that is how
    // a deleted group looks to checkGroupScope.
    const std::map<long long, std::string> existing = {{1, "Семья"}, {2, "Работа"}};
    const auto name = [&](long long id) -> std::optional<std::string> {
        const auto it = existing.find(id);
        return it == existing.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    // Each row gives the incoming scope, whether any profile exists, the profile's group ids, the
    // scope expected afterwards, and the highlight and name expected.
    const struct {
        long long scope;
        bool hasProfiles;
        std::vector<long long> groups;
        long long after;
        ScopeHighlight highlight;
        const char* name;
    } cases[] = {
        {5, false, {}, -1, ScopeHighlight::none, ""},            // no profiles
        {-1, true, {}, -1, ScopeHighlight::none, ""},            // no groups: nothing to highlight
        {-1, true, {1, 2}, -1, ScopeHighlight::profile, ""},     // the profile alone decides
        {2, true, {}, -1, ScopeHighlight::none, ""},             // left every group
        {2, true, {1}, -1, ScopeHighlight::profile, ""},         // left this group
        {3, true, {1, 3}, -1, ScopeHighlight::profile, ""},      // the group was deleted
        {2, true, {1, 2}, 2, ScopeHighlight::scope, "Работа"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        long long scope = c.scope;
        // checkGroupScope takes the scope by reference and writes -1 into it when the scope is not
        // kept. With scope 3 and groups {1, 3}, for example, 3 is a membership but the lookup
        // finds no name, so the scope becomes -1 and the profile takes the highlight.
        const ScopeCheck check = checkGroupScope(scope, c.hasProfiles, c.groups, name);
        EXPECT_EQ(scope, c.after);
        EXPECT_EQ(check.highlight, c.highlight);
        EXPECT_EQ(check.scopeName, c.name);
    }
}

// --- The bar in the frame ---------------------------------------------------------------------

class TopBar : public AppFrameTest {};

// The fixture's day and clock come out as Wednesday, 05 March 2025 and 10:15:00, which the tests
// below rely on.
TEST_F(TopBar, DayModeShowsNameDateArrowsTodayBotLanguagesAndClock) {
    gui().frames(2);
    const DrawnText& name = textIn("Plumtide", kBar);
    EXPECT_FLOAT_EQ(name.pos.x, 20);
    EXPECT_FLOAT_EQ(name.fontSize, 19);
    textIn("---", kBar);  // no profiles yet
    EXPECT_EQ(textIn("<", kBar).colour, kMuted);
    textIn("Wednesday, 05 March 2025", kBar);
    textIn("Today", kBar);
    EXPECT_EQ(textIn("Bot", kBar).colour, kMuted);
    EXPECT_EQ(textIn("EN", kBar).colour, kBright);
    EXPECT_EQ(textIn("RU", kBar).colour, kMuted);
    EXPECT_EQ(textIn("|", kBar).colour, kFaint);
    const DrawnText& clock = textIn("10:15:00", kBar);
    // The clock's right end must lie within 3 pixels of x = 1264, which is 16 pixels in from the
    // 1280-pixel width.
    EXPECT_NEAR(clock.pos.x + clock.width, 1280 - 16, 3);  // the right block ends near the edge
    EXPECT_TRUE(probe::colourBounds(kFaint, kBar));         // the bot dot: the bot is off
}

// Every text of the bar sits on one line, centred on the 48-pixel bar: pad + (frame − line) / 2,
// whatever item comes before it (a framed button or combo, or the bot dot's slot).
TEST_F(TopBar, EveryTextOfTheBarSitsOnOneLineOnEveryScreenWithAndWithoutAGroup) {
    const long long anna = addPerson("Анна");
    // The frame height of a button or combo is the 18-pixel line plus its vertical padding on both
    // sides.
    const float frame = 18 + 2 * ImGui::GetStyle().FramePadding.y;
    // The two halves add up to (48 − 18) / 2 = 15 whatever the padding is. With a padding of 3,
    // for example, the frame is 24 and the result is 12 + 3 = 15.
    const float textY = (48 - frame) / 2 + (frame - 18) / 2;
    const struct {
        std::int32_t screen;
        const char* dateLabel;  // "" where the screen has no date navigation
        bool scoped;            // the finance and time screens show "Show:" in a group
    } cases[] = {
        {kScreenDay, "Wednesday, 05 March 2025", false}, {kScreenWeek, "03.03 — 09.03.2025", false},
        {kScreenMonth, "", false},                        {kScreenFinance, "march 2025", true},
        {kScreenTime, "03.03 — 09.03.2025", true},
    };
    for (bool inGroup : {false, true}) {
        // The group is created once, before the second round, and Анна is made its member, so
        // every screen in that round is drawn with a profile that belongs to a group.
        if (inGroup) app().stores().groups->setMembership(app().stores().groups->create("Семья").id, anna, true);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "screen " << c.screen << (inGroup ? " in a group" : ""));
            app().session().ui.screen = c.screen;
            gui().frames(2);
            std::vector<std::string> texts = {"Bot", "RU", "|", "EN", "10:15:00"};
            // The month screen's empty label means no date text is expected.
            if (*c.dateLabel) texts.push_back(c.dateLabel);
            if (c.scoped && inGroup) texts.push_back("Show:");
            for (const std::string& text : texts) EXPECT_FLOAT_EQ(textIn(text, kBar).pos.y, textY) << text;
            // "Show:" must appear exactly when the screen is scoped and the profile belongs to a
            // group, and be missing in every other case.
            EXPECT_EQ(probe::findIn(gui(), "Show:", kBar) != nullptr, c.scoped && inGroup);
        }
    }
}

TEST_F(TopBar, ArrowsStepTheSelectedDayAndTodayComesBack) {
    gui().frames(2);
    // Starting from the fixture's 2025-03-05, one step back gives the 4th, and two steps forward
    // then give the 6th.
    clickIn("<", kBar);
    EXPECT_EQ(app().session().ui.date, "2025-03-04");
    clickIn(">", kBar);
    clickIn(">", kBar);
    EXPECT_EQ(app().session().ui.date, "2025-03-06");
    textIn("Thursday, 06 March 2025", kBar);
    clickIn("Today", kBar);
    EXPECT_EQ(app().session().ui.date, "2025-03-05");
}

TEST_F(TopBar, TheProfilesAndSettingsScreensStepDaysToo) {
    for (std::int32_t screen : {kScreenPeople, kScreenSettings}) {
        SCOPED_TRACE(screen);
        app().session().ui.screen = screen;
        // The date is set again each round, because the previous round's ">" moved it.
        app().session().ui.date = "2025-03-05";
        gui().frames(2);
        textIn("Wednesday, 05 March 2025", kBar);
        textIn("Today", kBar);
        clickIn(">", kBar);
        EXPECT_EQ(app().session().ui.date, "2025-03-06");
    }
}

TEST_F(TopBar, WeekModeStepsSevenDaysAndThisWeekSetsToday) {
    app().session().ui.screen = kScreenWeek;
    app().session().ui.date = "2025-12-31";
    gui().frames(2);
    textIn("29.12.2025 — 04.01.2026", kBar);
    // One step back from 2025-12-31 is 2025-12-24, whose week runs 22.12 to 28.12.
    clickIn("<", kBar);
    EXPECT_EQ(app().session().ui.date, "2025-12-24");
    textIn("22.12 — 28.12.2025", kBar);
    clickIn("This week", kBar);
    EXPECT_EQ(app().session().ui.date, "2025-03-05");  // today, not its Monday
}

TEST_F(TopBar, MonthAndTemplatesScreensHaveNoDateNavigation) {
    for (std::int32_t screen : {kScreenMonth, kScreenTemplates}) {
        app().session().ui.screen = screen;
        gui().frames(2);
        // On failure the dump of everything drawn is printed to show what the bar held instead.
        EXPECT_FALSE(probe::findIn(gui(), "<", kBar)) << gui().dump();
        EXPECT_FALSE(probe::findIn(gui(), "Today", kBar));
        textIn("Plumtide", kBar);
    }
}

TEST_F(TopBar, FinanceStepsMonthsAndTheTimeScreenFollowsItsPeriod) {
    addPerson("Анна");
    app().session().ui.screen = kScreenFinance;
    // The 31st is chosen so that the month step back clamps to 2025-02-28.
    app().session().ui.date = "2025-03-31";
    gui().frames(2);
    textIn("march 2025", kBar);
    clickIn("<", kBar);
    EXPECT_EQ(app().session().ui.date, "2025-02-28");

    app().session().ui.screen = kScreenTime;
    // The time screen's period chooses the step. From Friday 2025-02-28, period 0 steps a week
    // back to the 21st, period 1 a month back to 2025-01-28, and period 2 a day back to the 27th.
    const struct {
        std::int32_t period;
        const char* label;
        const char* button;
        const char* previous;
    } periods[] = {
        {0, "24.02 — 02.03.2025", "This week", "2025-02-21"},
        {1, "february 2025", "Today", "2025-01-28"},
        {2, "Friday, 28 February 2025", "Today", "2025-02-27"},
    };
    for (const auto& p : periods) {
        SCOPED_TRACE(p.period);
        app().session().ui.timePeriod = p.period;
        // The date is set again each round, because the previous round stepped it back.
        app().session().ui.date = "2025-02-28";
        gui().frames(2);
        textIn(p.label, kBar);
        textIn(p.button, kBar);
        clickIn("<", kBar);
        EXPECT_EQ(app().session().ui.date, p.previous);
    }
}

TEST_F(TopBar, TheProfileSelectorListsProfilesAndChoosingTheActiveOneClearsTheScopes) {
    const long long anna = addPerson("Анна");
    const long long boris = addPerson("Борис");
    gui().frames(2);
    // Of the two profiles added, the later one, Борис, is the active one.
    EXPECT_EQ(app().session().activePersonId(), boris);
    // Clicking the combo by its shown name opens its list in the popup.
    clickIn("Борис", kBar);
    textIn("Анна", kList);
    clickIn("Анна", kList);
    EXPECT_EQ(app().session().activePersonId(), anna);
    textIn("Анна", kBar);

    // Both screens get a group scope, so the reset can be seen on each of them.
    app().frame().screens.finance.state.groupScope = 7;
    app().frame().screens.time.state.groupScope = 8;
    // Choosing the profile that is already active still resets both screens' scopes to -1.
    clickIn("Анна", kBar);
    clickIn("Анна", kList);
    EXPECT_EQ(app().session().activePersonId(), anna);
    EXPECT_EQ(app().frame().screens.finance.state.groupScope, -1);
    EXPECT_EQ(app().frame().screens.time.state.groupScope, -1);
}

TEST_F(TopBar, TheScopeHighlightMovesFromTheProfileToTheChosenGroup) {
    const long long anna = addPerson("Анна");
    GroupRepository& groups = *app().stores().groups;
    const long long family = groups.create("Семья").id;
    const long long work = groups.create("Работа").id;
    groups.setMembership(family, anna, true);
    groups.setMembership(work, anna, true);
    app().session().ui.screen = kScreenFinance;
    gui().frames(2);
    // The profile belongs to groups but no scope is chosen, so the profile's name carries the
    // highlight.
    EXPECT_EQ(textIn("Анна", kBar).colour, kHighlightText);
    EXPECT_EQ(textIn("Show:", kBar).colour, kMuted);
    EXPECT_EQ(textIn("Group", kBar).colour, kBright);

    clickIn("Group", kBar);
    const DrawnText& heading = textIn("GROUPS", kList);
    EXPECT_EQ(heading.colour, kFaint);
    EXPECT_FLOAT_EQ(heading.fontSize, 13);
    // Семья was created before Работа, so it has the lower id and must be listed above it.
    EXPECT_LT(textIn("Семья", kList).pos.y, textIn("Работа", kList).pos.y);  // ascending ids
    clickIn("Работа", kList);
    EXPECT_EQ(app().frame().screens.finance.state.groupScope, work);
    EXPECT_EQ(app().frame().screens.time.state.groupScope, -1);  // each screen has its own
    // One more frame is drawn so the bar shows the new scope before the colours are read.
    gui().frame();
    EXPECT_EQ(textIn("Работа", kBar).colour, kHighlightText);
    EXPECT_EQ(textIn("Анна", kBar).colour, kBright);

    groups.remove(work);  // the group behind the scope goes: the next frame resets it
    gui().frame();
    EXPECT_EQ(app().frame().screens.finance.state.groupScope, -1);
    // The profile still has a group, so the highlight returns to the profile rather than to no
    // one.
    EXPECT_EQ(textIn("Анна", kBar).colour, kHighlightText);  // still in Семья
}

TEST_F(TopBar, AProfileInNoGroupHasNoScopeSelectorAndLosesAnOldScope) {
    addPerson("Анна");
    app().session().ui.screen = kScreenTime;
    app().frame().screens.time.state.groupScope = 3;
    app().frame().screens.finance.state.groupScope = 4;  // not the time screen's: left alone
    // Only the shown screen's scope is checked, so the time screen's 3 is reset while the finance
    // screen's 4 is kept.
    gui().frames(2);
    EXPECT_EQ(app().frame().screens.time.state.groupScope, -1);
    EXPECT_EQ(app().frame().screens.finance.state.groupScope, 4);
    EXPECT_FALSE(probe::findIn(gui(), "Show:", kBar));
    // With no group there is nothing to highlight, so the name is drawn bright.
    EXPECT_EQ(textIn("Анна", kBar).colour, kBright);
}

TEST_F(TopBar, WithoutProfilesTheScreensScopeIsReset) {
    app().session().ui.screen = kScreenFinance;
    app().frame().screens.finance.state.groupScope = 3;
    gui().frames(2);
    EXPECT_EQ(app().frame().screens.finance.state.groupScope, -1);
    // "---" stands where the profile selector shows a name.
    textIn("---", kBar);
    EXPECT_FALSE(probe::findIn(gui(), "Show:", kBar));
}

TEST_F(TopBar, RuEnSwitchesTheLanguageAtOnceAndStoresNothing) {
    gui().frames(2);
    clickIn("RU", kBar);
    EXPECT_EQ(currentLang(), Lang::Ru);
    textIn("Сегодня", kBar);
    textIn("среда, 05 марта 2025", kBar);
    EXPECT_EQ(textIn("RU", kBar).colour, kBright);
    clickIn("EN", kBar);
    EXPECT_EQ(currentLang(), Lang::En);
    // The default "unset" comes back, so no language setting was written.
    EXPECT_EQ(app().stores().settings->get("language", "unset"), "unset");
}

TEST_F(TopBar, TheBotDotTurnsGreenWhenTheBotIsConnected) {
    FakeBotApi api;
    // The bot's API address is pointed at the local fake for this test's lifetime.
    ScopedEnv url("PLUMTIDE_BOT_API_URL", api.baseUrl());
    app().stores().settings->set("telegram_bot_token", "123:abc");
    app().stores().settings->setInt("telegram_enabled", 1);
    // The connection happens asynchronously, so frames are drawn until the app reports it, or the
    // wait gives up and the test stops.
    ASSERT_TRUE(testwait::eventually([&] {
        gui().frame();  // each frame applies the bot settings
        return app().botConnected();
    }));
    gui().frame();
    // The dot is drawn green, and the faint off colour is gone from the bar.
    EXPECT_TRUE(probe::colourBounds(IM_COL32(108, 192, 112, 255), kBar));
    EXPECT_FALSE(probe::colourBounds(kFaint, kBar));
}

}  // namespace
