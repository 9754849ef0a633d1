// The status bar: its texts on their own, the bar on a live App (state line, running timer),
// and the update indicator drawn for every state of the update client.
#include <gtest/gtest.h>

#include "app/frame/status_line.h"
#include "app/frame/update_indicator.h"
#include "app_frame_fixture.h"
#include "store/settings_repository.h"
#include "store/time_entry_repository.h"

namespace {

// Window name of the status bar, its usual text colour and the colour of an update offer.
constexpr const char* kBar = "##statusbar";
constexpr ImU32 kText = IM_COL32(150, 156, 171, 255);
constexpr ImU32 kOfferColour = IM_COL32(191, 232, 195, 255);

// A local time at whole minutes, seconds zero.
date::LocalTime at(int year, int month, int day, int hour, int minute) { return {year, month, day, hour, minute, 0}; }

// Only the bot and reminder parts follow the language; the path is shortened to its last folder
// and file name.
TEST(StatusLine, LeftTextKeepsTheDatabasePieceInRussian) {
    ScopedLang lang(Lang::En);
    // The flags are bot connected then reminders on; a fourth true makes the bot read as waiting
    // for the database.
    EXPECT_EQ(statusLeftText("/p/data/plumtide.db", false, true),
              "Ready · БД: data/plumtide.db · Bot: off · Reminders: on");
    EXPECT_EQ(statusLeftText("/p/data/plumtide.db", true, false),
              "Ready · БД: data/plumtide.db · Bot: connected · Reminders: off");
    EXPECT_EQ(statusLeftText("/p/data/plumtide.db", false, true, true),
              "Ready · БД: data/plumtide.db · Bot: waiting for the database · Reminders: on");
    setLang(Lang::Ru);
    EXPECT_EQ(statusLeftText("/p/data/plumtide.db", false, true),
              "Готово · БД: data/plumtide.db · Бот: выкл · Напоминания: вкл");
    EXPECT_EQ(statusLeftText("/p/data/plumtide.db", false, true, true),
              "Готово · БД: data/plumtide.db · Бот: ждёт базу данных · Напоминания: вкл");
}

TEST(StatusLine, TheTimerCountsFromTheEntrysDateAndStart) {
    // 09:30 to 10:15 on the same day is 45 minutes.
    EXPECT_EQ(timerElapsedMinutes("2025-03-05", "09:30", at(2025, 3, 5, 10, 15)), 45);
    EXPECT_EQ(timerElapsedMinutes("2025-03-05", "23:50", at(2025, 3, 6, 0, 10)), 20);   // past midnight
    EXPECT_EQ(timerElapsedMinutes("2025-03-04", "09:00", at(2025, 3, 6, 10, 0)), 2940);  // 49 hours
    EXPECT_EQ(timerElapsedMinutes("2025-03-06", "09:00", at(2025, 3, 5, 9, 0)), 0);     // clock set back
    EXPECT_EQ(timerElapsedMinutes("2025-03-05", "x", at(2025, 3, 5, 1, 0)), 60);        // counts from 00:00
    EXPECT_EQ(timerElapsedMinutes("", "23:50", at(2025, 3, 6, 0, 10)), 20);             // time of day alone
}

class StatusBar : public AppFrameTest {};

TEST_F(StatusBar, TheLeftLineShowsStoreBotAndReminders) {
    gui().frames(2);
    const DrawnText& line = textIn("Ready · БД: data/plumtide.db · Bot: off · Reminders: on", kBar);
    // The line starts 80 px from the left in the bar's text colour.
    EXPECT_FLOAT_EQ(line.pos.x, 80);
    EXPECT_EQ(line.colour, kText);
    // The reminders part follows the notify_gui setting and changes on the next frame.
    app().stores().settings->setInt("notify_gui", 0);
    gui().frame();
    textIn("Ready · БД: data/plumtide.db · Bot: off · Reminders: off", kBar);
}

// The first profile starts a timer at 23:50; while the second, with no timer, is active, nothing
// is shown.
TEST_F(StatusBar, TheActiveProfilesRunningTimerShowsAtTheRightAcrossMidnight) {
    clock_.set("2025-03-05 23:50:00");
    const long long anna = addPerson("Анна");
    addPerson("Борис");  // active, with no timer
    app().stores().timeEntries->start(anna, std::nullopt, "");
    gui().frames(2);
    EXPECT_FALSE(gui().shows("Timer")) << gui().dump();
    app().selectPerson(anna);
    clock_.set("2025-03-06 00:10:00");
    gui().frame();
    // 23:50 on the 5th to 00:10 on the 6th is 20 minutes, shown as 0:20; the text ends 16 px from
    // the 1280 px right edge.
    const DrawnText& timer = textIn("Timer: 0:20", kBar);
    EXPECT_NEAR(timer.pos.x + timer.width, 1280 - 16, 1);
    clock_.set("2025-03-07 01:10:00");
    gui().frame();
    // From 23:50 on the 5th to 01:10 on the 7th is 25 h 20 min; hours go past 24 rather than
    // wrapping.
    textIn("Timer: 25:20", kBar);
}

TEST_F(StatusBar, WithoutProfilesThereIsNoTimer) {
    gui().frames(2);
    EXPECT_FALSE(gui().shows("Timer"));
}

// --- Update indicator --------------------------------------------------------------------------

// Version 2.1.0 offered, in the given state of its download.
UpdateInfo offered(bool downloading, std::uint64_t receivedBytes, bool ready, bool downloadFailed) {
    // Every field the indicator reads is set, so each case starts from a known state.
    UpdateInfo info;
    info.available = true;
    info.version = "2.1.0";
    info.downloading = downloading;
    info.receivedBytes = receivedBytes;
    info.ready = ready;
    info.downloadFailed = downloadFailed;
    return info;
}

// Each step adds a flag that takes precedence over the one before: offer, then failure, then
// download, then ready.
TEST(UpdateIndicatorView, TheFirstMatchingStateDecides) {
    ScopedLang lang(Lang::En);
    UpdateInfo info;
    // A default UpdateInfo shows nothing.
    EXPECT_FALSE(updateIndicatorView(info).shown);
    info.ready = true;  // nothing without a known version
    EXPECT_FALSE(updateIndicatorView(info).shown);

    info = offered(false, 0, false, false);
    UpdateIndicatorView view = updateIndicatorView(info);
    EXPECT_EQ(view.text, "version 2.1.0 is available");
    EXPECT_EQ(view.onClick, UpdateAction::startDownload);
    EXPECT_FALSE(view.failed);

    info.downloadFailed = true;
    view = updateIndicatorView(info);
    EXPECT_EQ(view.text, "failed to download the update — retry?");
    EXPECT_TRUE(view.failed);
    EXPECT_EQ(view.onClick, UpdateAction::startDownload);

    // Downloading outranks a failed download. KB are whole kibibytes rounded down: 1049599 / 1024
    // = 1024.999, shown as 1024.
    info.downloading = true;
    info.receivedBytes = 1048576 + 1023;
    view = updateIndicatorView(info);
    EXPECT_EQ(view.text, "downloading… 1024 KB");
    EXPECT_FALSE(view.clickable);

    // Ready outranks an ongoing download and asks for a restart.
    info.ready = true;
    view = updateIndicatorView(info);
    EXPECT_EQ(view.text, "Restart and update");
    EXPECT_EQ(view.onClick, UpdateAction::restart);
}

// The indicator in a bar-like window, its right end 16 pixels from the window's.
class UpdateIndicator : public ::testing::Test {
protected:
    // A 1280 × 28 window at y 772 with no padding, as the status bar is placed; the indicator is
    // told to end at 1280 - 16 = 1264.
    UpdateIndicator()
        : gui_([this] {
              ImGui::SetNextWindowPos(ImVec2(0, 772));
              ImGui::SetNextWindowSize(ImVec2(1280, 28));
              ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
              ImGui::Begin("##bar", nullptr, probe::kFlags);
              const UpdateAction action = drawUpdateIndicator(info_, 1280 - 16, 5);
              // Only actions other than none are kept, so a click's action survives the frames
              // after it.
              if (action != UpdateAction::none) last_ = action;
              ImGui::End();
              ImGui::PopStyleVar();
          }) {}

    // Runs two frames, then looks the text up; nullptr if it was not drawn.
    const DrawnText* shown(const std::string& text) {
        gui_.frames(2);
        return gui_.find(text);
    }

    // gui_ is declared last, so it is built after, and destroyed before, the state its frame
    // function reads.
    ScopedLang lang_{Lang::En};
    UpdateInfo info_;
    UpdateAction last_ = UpdateAction::none;
    GuiHarness gui_;
};

TEST_F(UpdateIndicator, NothingWhileNoNewerVersionIsKnown) {
    gui_.frames(2);
    EXPECT_TRUE(gui_.texts().empty()) << gui_.dump();
}

TEST_F(UpdateIndicator, EachStateShowsItsTextAndAClickAsksForItsAction) {
    const struct {
        UpdateInfo info;
        const char* text;
        ImU32 colour;
        UpdateAction onClick;
    } states[] = {
        {offered(false, 0, false, false), "version 2.1.0 is available", kOfferColour, UpdateAction::startDownload},
        {offered(true, 1048576, false, false), "downloading… 1024 KB", kText, UpdateAction::none},
        {offered(false, 0, false, true), "failed to download the update — retry?", IM_COL32(217, 126, 126, 255),
         UpdateAction::startDownload},
        {offered(false, 0, true, false), "Restart and update", kOfferColour, UpdateAction::restart},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.text);
        info_ = state.info;
        // Reset each round so an earlier state's action cannot pass for this one's.
        last_ = UpdateAction::none;
        // The mouse is moved off the button first, so the colour read is the resting one and not
        // the hovered one.
        gui_.moveMouse(ImVec2(10, 10));
        const DrawnText* shownText = shown(state.text);
        ASSERT_NE(shownText, nullptr) << gui_.dump();
        EXPECT_EQ(shownText->colour, state.colour);
        // The downloading state is not clickable, so its click must leave last_ at none.
        gui_.click(shownText->centre());
        EXPECT_EQ(last_, state.onClick);
    }
}

TEST_F(UpdateIndicator, TheButtonEndsAtTheRightEdgeAndLightsUpUnderTheMouse) {
    info_ = offered(false, 0, false, false);
    const DrawnText* offer = shown("version 2.1.0 is available");
    ASSERT_NE(offer, nullptr) << gui_.dump();
    // The text ends 8 px left of the 1264 px edge passed to the indicator.
    EXPECT_NEAR(offer->pos.x + offer->width, 1280 - 16 - 4 - 4, 1);
    gui_.moveMouse(offer->centre());
    gui_.frame();
    // Under the mouse the offer's text turns the light colour the rail's menu rows use.
    EXPECT_EQ(gui_.find("version 2.1.0 is available")->colour, IM_COL32(232, 234, 239, 255));
}

}  // namespace
