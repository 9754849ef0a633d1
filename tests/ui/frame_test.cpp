// The frame without background threads: the fatal screen of a store that cannot be opened, and
// the loop's recovery from an exception that escapes a frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <imgui.h>
#include <imgui_internal.h>
#include <sqlite3.h>

#include "app/frame_guard.h"
#include "harness/app_harness.h"
#include "harness/gui_harness.h"
#include "store/db.h"
#include "support/scoped_lang.h"
#include "ui/toasts.h"

namespace {

constexpr ImU32 kSoftRed = IM_COL32(0xD9, 0x7E, 0x7E, 255);
constexpr ImU32 kToastRed = IM_COL32(0xE8, 0xB6, 0xB6, 255);
constexpr float kToastTextRoom = 336 - 2 * 20;  // a toast card's width less its insets

// A folder where the database should be: the store cannot open it.
void blockDatabase(const std::string& programFolder) {
    std::filesystem::create_directories(programFolder + "/data/plumtide.db");
}

TEST(FatalScreen, AStoreThatCannotOpenShowsOnlyItsTextAndStartsNoThread) {
    ScopedLang lang(Lang::En);
    AppHarness h(blockDatabase);
    App& app = h.app();
    ASSERT_FALSE(app.fatalError().empty());
    EXPECT_EQ(app.stores().db, nullptr);
    EXPECT_EQ(app.scheduler(), nullptr);  // no scheduler thread
    EXPECT_EQ(app.bot(), nullptr);        // no bot thread
    EXPECT_EQ(app.botStatus(), 0);

    ui::toasts::push("not drawn on the fatal screen", "", true, 0);
    h.gui().frames(2);
    ASSERT_EQ(h.gui().texts().size(), 1u) << h.gui().dump();
    const DrawnText& line = h.gui().texts()[0];
    EXPECT_EQ(line.text, "Fatal: " + app.fatalError());
    EXPECT_EQ(line.colour, kSoftRed);
    EXPECT_EQ(line.window, "##fatal");
    EXPECT_FLOAT_EQ(line.fontSize, 18);
}

// A file SQLite reads but will not write: its header asks for a newer writer than SQLite (as a
// file without write permission does for any user but root, who is not stopped by that). The
// profile's tasks, which start-up makes, cannot be written.
void readOnlyDatabase(const std::string& programFolder) {
    const std::string path = programFolder + "/data/plumtide.db";
    std::filesystem::create_directories(programFolder + "/data");
    {
        auto db = Db::open(path);
        db->exec("INSERT INTO person(name) VALUES('Anna')");
        db->exec("INSERT INTO task_series(person_id, title, recurrence, valid_from) "
                 "VALUES(1, 'Walk', 'daily', '2000-01-01')");
        db->exec("PRAGMA journal_mode=DELETE");  // the header alone says how to read the file
    }
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(18);
    file.put(3);  // the file format's write version
}

TEST(FatalScreen, ShowsTheEnginesReasonBelowTheErrorInTheSameColour) {
    AppHarness h(readOnlyDatabase);
    const App& app = h.app();
    ASSERT_FALSE(app.fatalError().empty());
    EXPECT_EQ(app.scheduler(), nullptr);
    h.gui().frames(2);
    ASSERT_EQ(h.gui().texts().size(), 2u) << h.gui().dump();
    const DrawnText& line = h.gui().texts()[0];
    const DrawnText& reason = h.gui().texts()[1];
    EXPECT_EQ(line.text, "Fatal: " + app.fatalError());
    EXPECT_EQ(reason.text, "attempt to write a readonly database");
    EXPECT_EQ(reason.colour, kSoftRed);
    EXPECT_EQ(reason.colour, line.colour);
    EXPECT_EQ(reason.window, "##fatal");
    EXPECT_NEAR(reason.pos.x, line.pos.x, 1);
    EXPECT_GT(reason.pos.y, line.pos.y);  // below it
}

TEST(FatalScreen, FillsTheViewportWhateverItsSize) {
    AppHarness h(blockDatabase, ImVec2(1600, 900));
    h.gui().frame();
    const ImGuiWindow* fatal = ImGui::FindWindowByName("##fatal");
    ASSERT_NE(fatal, nullptr);
    EXPECT_EQ(fatal->Pos.x, 0);
    EXPECT_EQ(fatal->Pos.y, 0);
    EXPECT_EQ(fatal->Size.x, 1600);
    EXPECT_EQ(fatal->Size.y, 900);
}

// A frame that leaves a window, a child, an id and a colour open when it throws.
struct ThrowingFrame {
    int throwsLeft = 0;
    std::string text = "disk I/O error";

    void operator()() {
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("Screen", nullptr, ImGuiWindowFlags_NoSavedSettings);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(1, 2, 3, 255));
        ImGui::BeginChild("list", ImVec2(200, 100));
        ImGui::PushID(7);
        if (throwsLeft > 0) {
            --throwsLeft;
            throw std::runtime_error(text);
        }
        ImGui::TextUnformatted("row");
        ImGui::PopID();
        ImGui::EndChild();
        ImGui::PopStyleColor();
        ImGui::End();
        ui::toasts::draw();
    }
};

TEST(FrameRecovery, AnExceptionBecomesARedToastAndTheNextFramesAreWhole) {
    ScopedLang lang(Lang::En);
    ThrowingFrame screen{1};
    GuiHarness gui([&] { drawFrameRecovering([&] { screen(); }); });
    gui.frame();
    const DrawnText* title = gui.find("Something went wrong drawing the screen");
    ASSERT_NE(title, nullptr) << gui.dump();
    EXPECT_EQ(title->colour, kToastRed);
    EXPECT_EQ(title->window, "##Foreground");
    const DrawnText* technical = gui.find("disk I/O error");
    ASSERT_NE(technical, nullptr) << gui.dump();
    EXPECT_EQ(technical->colour, kToastRed);
    EXPECT_GT(technical->pos.y, title->pos.y);  // below the title

    gui.frames(2);  // the stacks were put back: no assertion, the screen draws again
    const DrawnText* row = gui.find("row");
    ASSERT_NE(row, nullptr) << gui.dump();
    EXPECT_EQ(row->colour, IM_COL32(1, 2, 3, 255));
    EXPECT_TRUE(gui.shows("disk I/O error"));
}

// The toast says what failed in the window's language; a store error adds the engine's reason,
// not the store's fixed text.
TEST(FrameRecovery, TheToastSpeaksTheWindowsLanguageAndGivesTheEnginesReason) {
    const struct {
        Lang lang;
        const char* title;
    } languages[] = {
        {Lang::En, "Something went wrong drawing the screen"},
        {Lang::Ru, "Сбой при отрисовке экрана"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.title);
        ScopedLang lang(l.lang);
        ui::toasts::clear();
        GuiHarness gui([&] {
            drawFrameRecovering([] {
                throw SqlError("step failed", SQLITE_READONLY, "attempt to write a readonly database");
            });
        });
        gui.frame();
        const DrawnText* title = gui.find(l.title);
        ASSERT_NE(title, nullptr) << gui.dump();
        EXPECT_LE(title->width, kToastTextRoom);
        EXPECT_NE(gui.find("attempt to write a readonly database"), nullptr) << gui.dump();
        EXPECT_FALSE(gui.shows("step failed")) << gui.dump();
    }
}

TEST(FrameRecovery, AFaultEveryFrameShowsOneToastNotAFlood) {
    ScopedLang lang(Lang::En);
    ThrowingFrame screen{1000};
    GuiHarness gui([&] { drawFrameRecovering([&] { screen(); }); });
    gui.frames(30);
    int shown = 0;
    for (const DrawnText& t : gui.texts()) shown += t.text == "disk I/O error";
    EXPECT_EQ(shown, 1);
    gui.advance(5.5f);  // the first one has gone; the fault is still there, so it shows again
    gui.frame();
    EXPECT_TRUE(gui.shows("disk I/O error"));
}

}  // namespace
