// Toasts: at most four, their life and fading, their places and colours, as drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>

#include "harness/gui_harness.h"
#include "ui/toasts.h"

namespace {

// 1280 x 800 display: cards are 336 x 56 at 16 from the right edge, the newest with its top at
// 800 - 28 - 66; the title is at the card's (20, 8), the body at (20, 34).
constexpr float kTitleX = 1280 - 16 - 336 + 20;
constexpr float kNewestTitleY = 800 - 28 - 66 + 8;
constexpr float kStep = 66;

class Toasts : public ::testing::Test {
protected:
    GuiHarness gui{[] { ui::toasts::draw(); }};

    std::vector<std::string> titlesTopToBottom() {
        std::vector<std::string> titles;
        for (const DrawnText& t : gui.texts()) {
            if (t.fontSize == 18) titles.insert(titles.begin(), t.text);  // drawn newest first
        }
        return titles;
    }
    // The highest alpha among the vertices drawn in this colour (anti-aliased edges fade to 0).
    static float strongestAlpha(std::uint32_t rgb) {
        const ImU32 wanted = IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0);
        ImU32 alpha = 0;
        const ImDrawData& data = *ImGui::GetDrawData();
        for (int l = 0; l < data.CmdListsCount; ++l) {
            for (const ImDrawVert& v : data.CmdLists[l]->VtxBuffer) {
                if ((v.col & ~IM_COL32_A_MASK) == wanted) alpha = std::max(alpha, v.col >> IM_COL32_A_SHIFT);
            }
        }
        return float(alpha) / 255.f;
    }
    float alphaOf(const std::string& text) {
        const DrawnText* drawn = gui.find(text);
        return drawn ? drawn->colourF().w : -1;
    }
};

TEST_F(Toasts, AFifthPushDropsTheOldestAtOnceAndTheNewestIsLowest) {
    gui.frame();
    for (const char* title : {"one", "two", "three", "four", "five"}) ui::toasts::push(title, "", true, 0);
    gui.frame();
    EXPECT_EQ(titlesTopToBottom(), (std::vector<std::string>{"two", "three", "four", "five"}));
    for (int i = 0; i < 4; ++i) {
        const DrawnText* t = gui.find(std::vector<std::string>{"five", "four", "three", "two"}[i]);
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->pos.x, kTitleX);
        EXPECT_FLOAT_EQ(t->pos.y, kNewestTitleY - kStep * i);
        EXPECT_EQ(t->window, "##Foreground");
    }
}

TEST_F(Toasts, LifeIsTheGivenSecondsElseFive) {
    gui.frame();
    ui::toasts::push("fifteen", "", true, 15);
    ui::toasts::push("zero", "", true, 0);
    ui::toasts::push("negative", "", true, -3);
    gui.frame();  // the first frame after the push starts their time
    gui.advance(4.9f);
    EXPECT_TRUE(gui.shows("zero") && gui.shows("negative") && gui.shows("fifteen"));
    gui.advance(0.2f);  // 5.1 s
    EXPECT_FALSE(gui.shows("zero"));
    EXPECT_FALSE(gui.shows("negative"));
    gui.advance(9.8f);  // 14.9 s
    EXPECT_TRUE(gui.shows("fifteen"));
    gui.advance(0.2f);  // 15.1 s: gone in the first frame after its time
    EXPECT_FALSE(gui.shows("fifteen"));
}

TEST_F(Toasts, FadesOverItsLastFourTenthsCardAndTextsAlike) {
    gui.frame();
    ui::toasts::push("fading", "its body", false, 2);
    gui.frame();
    gui.advance(1.5f);
    EXPECT_FLOAT_EQ(alphaOf("fading"), 1);
    gui.advance(0.3f);  // 0.2 s left of 0.4: half
    EXPECT_NEAR(alphaOf("fading"), 0.5, 0.01);
    EXPECT_NEAR(alphaOf("its body"), 0.5, 0.01);
    EXPECT_NEAR(strongestAlpha(0x463230), 0.5, 0.01);  // the card's fill
    EXPECT_NEAR(strongestAlpha(0xD97E7E), 0.5, 0.01);  // its border
}

TEST_F(Toasts, OkIsGreenWarningIsRedAndAnEmptyBodyDrawsNothing) {
    gui.frame();
    ui::toasts::push("saved", "", true, 0);
    ui::toasts::push("failed", "disk full", false, 0);
    gui.frame();
    EXPECT_EQ(gui.find("saved")->colour, IM_COL32(0xBF, 0xE8, 0xC3, 255));
    EXPECT_EQ(gui.find("failed")->colour, IM_COL32(0xE8, 0xB6, 0xB6, 255));
    const DrawnText* body = gui.find("disk full");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->colour, IM_COL32(0xE8, 0xB6, 0xB6, 255));
    EXPECT_FLOAT_EQ(body->fontSize, 13);
    EXPECT_FLOAT_EQ(body->pos.y, kNewestTitleY - 8 + 34);
    EXPECT_EQ(gui.texts().size(), 3u);  // two titles, one body
}

TEST_F(Toasts, WhenAnOlderOneExpiresTheCardsAboveMoveDown) {
    gui.frame();
    ui::toasts::push("long", "", true, 10);
    ui::toasts::push("short", "", true, 1);
    ui::toasts::push("newest", "", true, 10);
    gui.frame();
    EXPECT_FLOAT_EQ(gui.find("long")->pos.y, kNewestTitleY - 2 * kStep);
    gui.advance(1.5f);
    EXPECT_FALSE(gui.shows("short"));
    EXPECT_FLOAT_EQ(gui.find("long")->pos.y, kNewestTitleY - kStep);
    EXPECT_FLOAT_EQ(gui.find("newest")->pos.y, kNewestTitleY);
}

// A toast pushed in a frame that a dialog held up for 8 s (the file chooser of an import): its
// time starts with the next frame, 8 s later, not with the frame it was pushed in.
TEST(ToastLife, StartsWithTheFirstFrameAfterAFrameThatBlocked) {
    bool pushNow = false;
    GuiHarness gui{[&] {
        if (pushNow) ui::toasts::push("Import failed", "", false, 0);
        pushNow = false;
        ui::toasts::draw();
    }};
    gui.frame();
    pushNow = true;
    gui.frame();           // the frame that blocked: it ends 8 s after it began
    gui.advance(8);        // so the next one comes 8 s later
    EXPECT_TRUE(gui.shows("Import failed")) << gui.dump();
    gui.advance(4.9f);
    EXPECT_TRUE(gui.shows("Import failed"));
    gui.advance(0.2f);
    EXPECT_FALSE(gui.shows("Import failed"));
}

TEST_F(Toasts, LongTextsWrapInsideTheirCardWhichGrowsUpwards) {
    gui.frame();
    const std::string title = "✓ Backup: plumtide-2026-03-05-09-07.db · a title far longer than its card";
    const std::string body = "a body that is also much longer than the three hundred pixels of its card";
    ui::toasts::push("older", "", true, 0);
    ui::toasts::push(title, body, true, 0);
    gui.frame();
    const float cardLeft = 1280 - 16 - 336, cardRight = 1280 - 16, cardBottom = 800 - 28 - 10;
    std::vector<const DrawnText*> titleLines, bodyLines;
    for (const DrawnText& t : gui.texts()) {
        if (t.text == "older") continue;
        (t.fontSize == 18 ? titleLines : bodyLines).push_back(&t);
    }
    ASSERT_GE(titleLines.size(), 2u) << gui.dump();
    ASSERT_GE(bodyLines.size(), 2u) << gui.dump();
    std::string joined;
    for (const DrawnText* line : titleLines) {
        EXPECT_FLOAT_EQ(line->pos.x, cardLeft + 20) << line->text;
        EXPECT_LE(line->pos.x + line->width, cardRight - 20 + 0.5f) << line->text;
        joined += (joined.empty() ? "" : " ") + line->text;
    }
    EXPECT_EQ(joined, title);
    const float titleBottom = titleLines.back()->pos.y + 18;
    for (const DrawnText* line : bodyLines) {
        EXPECT_GE(line->pos.y, titleBottom) << line->text;
        EXPECT_LE(line->pos.x + line->width, cardRight - 20 + 0.5f) << line->text;
    }
    // The last body line ends 9 px above the card's bottom, as a one-line body does.
    EXPECT_FLOAT_EQ(bodyLines.back()->pos.y + 13 + 9, cardBottom);
    // The older card sits 10 px above the taller one.
    const float cardTop = titleLines.front()->pos.y - 8;
    EXPECT_FLOAT_EQ(gui.find("older")->pos.y, cardTop - 10 - 56 + 8);
}

}  // namespace
