// Pills and the status glyph: texts, colours, sizes and the marks' geometry.
#include <gtest/gtest.h>

#include "draw_probe.h"
#include "harness/gui_harness.h"
#include "ui/pills.h"
#include "ui/theme.h"

namespace {

constexpr std::uint32_t kGreen = 0x69C46F;
constexpr std::uint32_t kRed = 0xD97E7E;
constexpr std::uint32_t kMuted = 0x5A5F6C;

// Turns a 0..1 alpha into the 0..255 byte the draw list stores, rounding to nearest: 0.18 gives
// int(45.9 + 0.5) = 46 and 0.10 gives int(25.5 + 0.5) = 26.
int alphaOf(float a) { return int(a * 255 + 0.5f); }

// Zero counts as a gain, so it is green with a plus sign; only amounts below zero are red.
TEST(Pills, MoneyPillsAreGreenFromZeroUpAndRedBelowWithTheirBackgroundAroundTheText) {
    GuiHarness gui(probe::inWindow([] {
        // A fixed cursor of (100, 100) lets the fill and text positions below be checked against
        // plain numbers.
        ImGui::SetCursorPos(ImVec2(100, 100));
        widgets::moneyPill(0, false);
        // The amount is in hundredths: -25050 is shown as −250,50 ₽. Both pills are drawn one
        // after the other, so the second starts where the first ends.
        widgets::moneyPill(-25050, false);
    }));
    gui.frames(2);
    const DrawnText* zero = gui.find("+0 ₽");
    const DrawnText* negative = gui.find("−250,50 ₽");
    ASSERT_NE(zero, nullptr) << gui.dump();
    ASSERT_NE(negative, nullptr) << gui.dump();
    EXPECT_EQ(zero->colour, probe::rgbU32(kGreen));
    EXPECT_EQ(negative->colour, probe::rgbU32(kRed));
    EXPECT_FLOAT_EQ(zero->fontSize, 13);  // the small font
    EXPECT_FLOAT_EQ(zero->pos.x, 110);    // inset 10 by 3
    EXPECT_FLOAT_EQ(zero->pos.y, 103);

    // Fills use the text's RGB at alpha 46, so searching for that exact colour finds each pill's
    // background and not its text.
    const auto greenFill = probe::colourBounds(probe::rgbU32(kGreen, alphaOf(0.18f)), "Probe");
    const auto redFill = probe::colourBounds(probe::rgbU32(kRed, alphaOf(0.18f)), "Probe");
    ASSERT_TRUE(greenFill && redFill);
    // Measured with the same small font at 13 px, so the fill can be checked as text width plus 10
    // on each side, and 13 plus 3 above and below.
    const float textWidth = theme::fontSmall->CalcTextSizeA(13, FLT_MAX, 0, "+0 ₽").x;
    EXPECT_NEAR(greenFill->Min.x, 100, 1);
    EXPECT_NEAR(greenFill->GetWidth(), textWidth + 20, 1.5);
    EXPECT_NEAR(greenFill->GetHeight(), 13 + 6, 1.5);
    EXPECT_NEAR(redFill->Min.x, greenFill->Max.x, 1.5);  // no gap: the next pill touches
}

// A muted pill swaps the red text for grey and lowers the fill alpha from 0.18 to 0.10.
TEST(Pills, AMutedPillKeepsItsTextInGreyOverAFainterBackground) {
    GuiHarness gui(probe::inWindow([] { widgets::moneyPill(-25050, true); }));
    gui.frames(2);
    const DrawnText* text = gui.find("−250,50 ₽");
    ASSERT_NE(text, nullptr) << gui.dump();
    EXPECT_EQ(text->colour, probe::rgbU32(kMuted));
    EXPECT_TRUE(probe::colourBounds(probe::rgbU32(kRed, alphaOf(0.10f)), "Probe"));
    // The usual 0.18 fill must be absent, so muting replaces the background rather than adding to
    // it.
    EXPECT_FALSE(probe::colourBounds(probe::rgbU32(kRed, alphaOf(0.18f)), "Probe"));
}

TEST(Pills, ACategoryPillOfAnUnknownKeyShowsTheKeyInTheFallbackColour) {
    GuiHarness gui(probe::inWindow([] { widgets::categoryPill("no-such-key", false); }));
    gui.frames(2);
    const DrawnText* text = gui.find("no-such-key");
    ASSERT_NE(text, nullptr) << gui.dump();
    // This is the same grey that theme_test expects from categoryColor for keys it does not know.
    EXPECT_EQ(text->colour, probe::rgbU32(0x8A919E));
}

// Each case lists the square's colour, whether it is filled, the in-progress disc radius (0.28 of
// the 18 px side, 5.04) and the number of strokes drawn over it.
TEST(StatusGlyph, EachStatusHasItsSquareDiscAndStrokes) {
    const ImVec2 p(100, 200);
    const struct {
        TaskStatus status;
        std::uint32_t square;
        bool filled;
        float discRadius;
        std::size_t strokes;
    } cases[] = {
        {TaskStatus::pending, 0x4A4F5C, false, 0, 0},  {TaskStatus::in_progress, 0x6CC070, false, 0.28f * 18, 0},
        {TaskStatus::done, 0x6CC070, true, 0, 1},      {TaskStatus::skipped, 0x5A5F6C, false, 0, 2},
        {TaskStatus::postponed, 0x969CAB, false, 0, 3}, {TaskStatus(9), 0x4A4F5C, false, 0, 0},
    };
    for (const auto& c : cases) {
        // Failure messages carry the status number, including the out-of-range 9, which must look
        // like pending.
        SCOPED_TRACE(int(c.status));
        // statusGlyphShape only computes geometry, so it can be checked without running a GUI
        // frame.
        const widgets::StatusGlyphShape shape = widgets::statusGlyphShape(p, 18, c.status);
        EXPECT_EQ(shape.squareColour, c.square);
        EXPECT_EQ(shape.squareFilled, c.filled);
        EXPECT_FLOAT_EQ(shape.discRadius, c.discRadius);
        EXPECT_EQ(shape.strokes.size(), c.strokes);
    }
    const widgets::StatusGlyphShape done = widgets::statusGlyphShape(p, 18, TaskStatus::done);
    EXPECT_EQ(done.strokeColour, 0x1F2128u);
    // The done tick has three points; its middle one lies at 0.44 and 0.72 of the side, 18 × 0.44
    // = 7.92 and 18 × 0.72 = 12.96 from the corner p.
    ASSERT_EQ(done.strokes[0].size(), 3u);
    EXPECT_NEAR(done.strokes[0][1].x, p.x + 7.92f, 1e-4);  // the tick's corner
    EXPECT_NEAR(done.strokes[0][1].y, p.y + 12.96f, 1e-4);
}

// The arrow's offsets from the centre stay at ±3.5 px whatever the side, so it does not grow with
// the glyph.
TEST(StatusGlyph, ThePostponedArrowKeepsItsPixelSizeAtEverySide) {
    for (float side : {14.f, 18.f, 40.f}) {
        SCOPED_TRACE(side);
        const widgets::StatusGlyphShape shape = widgets::statusGlyphShape(ImVec2(0, 0), side, TaskStatus::postponed);
        const ImVec2 c(side / 2, side / 2);
        ASSERT_EQ(shape.strokes.size(), 3u);
        EXPECT_FLOAT_EQ(shape.strokes[0][0].x, c.x - 3.5f);
        EXPECT_FLOAT_EQ(shape.strokes[0][0].y, c.y + 3.5f);
        EXPECT_FLOAT_EQ(shape.strokes[0][1].x, c.x + 3.5f);  // the tip, up and to the right
        EXPECT_FLOAT_EQ(shape.strokes[0][1].y, c.y - 3.5f);
        // The two head strokes end half a pixel off the centre, one below it and one left of it,
        // also at every side.
        EXPECT_FLOAT_EQ(shape.strokes[1][1].y, c.y + 0.5f);
        EXPECT_FLOAT_EQ(shape.strokes[2][1].x, c.x - 0.5f);
    }
}

// statusGlyph draws straight into the given list at an absolute point, so the ImGui cursor must
// stay where it was.
TEST(StatusGlyph, DrawsIntoTheListWithoutMovingTheCursor) {
    ImVec2 before, after;
    GuiHarness gui(probe::inWindow([&] {
        before = ImGui::GetCursorScreenPos();
        widgets::statusGlyph(ImGui::GetWindowDrawList(), ImVec2(300, 300), 18, TaskStatus::done);
        after = ImGui::GetCursorScreenPos();
    }));
    gui.frames(2);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    // The done square is filled with this colour, so its bounds give the glyph's box: from x 300
    // down to y 300 + 18 = 318.
    const auto square = probe::colourBounds(probe::rgbU32(0x6CC070), "Probe");
    ASSERT_TRUE(square);
    EXPECT_NEAR(square->Min.x, 300, 1);
    EXPECT_NEAR(square->Max.y, 318, 1);
}

}  // namespace
