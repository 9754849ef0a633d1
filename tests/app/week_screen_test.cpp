// The week screen: the week of the selected date in seven columns, today's column, the cards by
// status, a card click that opens its day, and the cut-off of a full column.
#include <gtest/gtest.h>

#include "app/ui_state.h"
#include "planner_fixture.h"

namespace {

constexpr const char* kColumn = "##col";

class WeekScreen : public PlannerTest {
protected:
    WeekScreen() {
        gym = addTask(kToday, "Gym", "07:00");
        report = addTask(kToday, "Report", "09:30");
        walk = addTask(kToday, "Walk");
        addTask(kToday, "Read", "22:30");
        rent = addTask("2025-03-07", "Rent", "", -150000);
        app().stores().tasks->completeInstance(gym, 0, false, "gui", "2025-03-05 07:30");
        app().stores().tasks->startInstance(report, "2025-03-05 09:30");
        app().stores().tasks->setPostponed(walk, "2025-03-06");
    }

    long long gym = 0, report = 0, walk = 0, rent = 0;
};

TEST_F(WeekScreen, ASundayShowsTheWeekThatEndsOnIt) {
    show(kScreenWeek, "2025-03-09");
    const char* headers[] = {"Mon 03", "Tue 04", "Wed 05", "Thu 06", "Fri 07", "Sat 08", "Sun 09"};
    float lastX = 0;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(headers[i]);
        const DrawnText& header = text(headers[i], kColumn);
        EXPECT_GT(header.pos.x, lastX);
        lastX = header.pos.x;
        EXPECT_EQ(header.colour, i >= 5 ? kRed : kText);
    }
    EXPECT_EQ(app().windows().rangeFrom, "2025-03-03");
    EXPECT_EQ(app().windows().rangeTo, "2025-03-09");

    show(kScreenWeek, "2025-03-10");  // a Monday starts its own week
    text("Mon 10", kColumn);
    text("Sun 16", kColumn);
    EXPECT_FALSE(gui().shows("✓ done · ▶ in progress"));  // not the current week: no today column
}

TEST_F(WeekScreen, TodaysColumnCountersAndCards) {
    show(kScreenWeek, kToday);
    EXPECT_EQ(text("1/4", kColumn).colour, kGreenLight);  // today's counter
    EXPECT_EQ(text("0/1", kColumn).colour, kMuted);       // Friday
    EXPECT_TRUE(runsIn("0/0").empty());                   // empty days have no counter
    EXPECT_EQ(text("✓ done · ▶ in progress", kColumn).colour, kFaint);
    EXPECT_EQ(text("✗ skipped · ↗ postponed", kColumn).colour, kFaint);

    EXPECT_EQ(text("07:00 Gym", kColumn).colour, kMuted);
    EXPECT_EQ(text("✓", kColumn).colour, kGreen);
    EXPECT_EQ(text("▶ 09:30 Report", kColumn).colour, kGreen);
    EXPECT_EQ(text("0:45", kColumn).colour, kGreen);
    EXPECT_EQ(text("22:30 Read", kColumn).colour, kText);
    // Long cards are cut before the mark area: only their start is drawn.
    const DrawnText* walkCard = gui().find("--:-- Walk", false);
    ASSERT_NE(walkCard, nullptr) << gui().dump();
    EXPECT_EQ(walkCard->colour, kFaint);
    EXPECT_EQ(text("↗", kColumn).colour, kFaint);
    const DrawnText* rentCard = gui().find("--:-- Rent", false);
    ASSERT_NE(rentCard, nullptr);
    EXPECT_EQ(rentCard->colour, kText);

    // What another thread changed shows in the next frame.
    app().stores().tasks->setSkipped(rent);
    gui().frame();
    EXPECT_EQ(gui().find("--:-- Rent", false)->colour, kFaint);
    EXPECT_EQ(text("✗", kColumn).colour, kFaint);
}

TEST_F(WeekScreen, ACardClickOpensItsDayOnTheDayScreen) {
    show(kScreenWeek, "2025-03-03");
    gui().click(gui().find("--:-- Rent", false)->centre());
    EXPECT_EQ(app().session().ui.screen, kScreenDay);
    EXPECT_EQ(app().session().ui.date, "2025-03-07");
}

TEST_F(WeekScreen, AFullColumnShowsTheCardsThatFitAndCountsThemAll) {
    for (int i = 0; i < 30; ++i) addTask("2025-03-06", "T" + std::to_string(i), date::formatHHMM(6 + i / 4, (i % 4) * 15));
    show(kScreenWeek, kToday);
    text("0/30", kColumn);
    const DrawnText& header = text("Thu 06", kColumn);
    int cards = 0;
    float lowest = 0;
    for (const DrawnText& t : gui().texts()) {
        if (std::abs(t.pos.x - header.pos.x) < 1 && t.text.rfind(" T", 5) == 5) {
            ++cards;
            lowest = std::max(lowest, t.pos.y);
        }
    }
    // 700 high columns: cards from 44 down to 48 above the bottom, 26 each.
    EXPECT_EQ(cards, int((700 - 48 - 44) / 26)) << gui().dump();
    EXPECT_LT(lowest + 26, header.pos.y - 12 + 700 - 48 + 6);
}

TEST_F(WeekScreen, RussianHeadersAndLegend) {
    setLang(Lang::Ru);
    show(kScreenWeek, kToday);
    text("Ср 05", kColumn);
    EXPECT_EQ(text("Сб 08", kColumn).colour, kRed);
    text("✓ завершено · ▶ в процессе", kColumn);
    text("✗ пропущено · ↗ перенесено", kColumn);
}

}  // namespace
