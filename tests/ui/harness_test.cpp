// The headless harness itself: what it reads back of a frame, and how it clicks and types.
#include <gtest/gtest.h>

#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "harness/gui_harness.h"

namespace {

TEST(Harness, ReadsTextsWithTheirPositionsColoursSpacesAndWindows) {
    GuiHarness gui([] {
        ImGui::SetNextWindowPos(ImVec2(100, 50));
        ImGui::Begin("Probe", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings);
        ImGui::SetCursorPos(ImVec2(40, 40));
        ImGui::TextColored(ImVec4(1, 0, 0, 1), "Два  слова");
        ImGui::SameLine();
        ImGui::TextUnformatted("next");
        ImGui::End();
        ImGui::GetForegroundDrawList()->AddText(ImVec2(10, 700), IM_COL32(0, 255, 0, 128), "over all");
    });
    gui.frames(2);  // a window sized to its content shows from its second frame
    const DrawnText* red = gui.find("Два  слова");
    ASSERT_NE(red, nullptr) << gui.dump();
    EXPECT_FLOAT_EQ(red->pos.x, 140);
    EXPECT_FLOAT_EQ(red->pos.y, 90);
    EXPECT_EQ(red->colour, IM_COL32(255, 0, 0, 255));
    EXPECT_EQ(red->window, "Probe");
    EXPECT_FLOAT_EQ(red->fontSize, 18);

    const DrawnText* next = gui.find("next");  // an item of its own: not glued to the one before
    ASSERT_NE(next, nullptr) << gui.dump();
    EXPECT_NEAR(next->pos.x, red->pos.x + red->width + ImGui::GetStyle().ItemSpacing.x, 1.0);  // widths round up

    const DrawnText* over = gui.find("over all");
    ASSERT_NE(over, nullptr) << gui.dump();
    EXPECT_EQ(over->window, "##Foreground");
    EXPECT_EQ(over->colour, IM_COL32(0, 255, 0, 128));
}

TEST(Harness, AClickIsHoverPressAndReleaseOnTheButton) {
    int clicks = 0;
    GuiHarness gui([&] {
        ImGui::Begin("Buttons", nullptr, ImGuiWindowFlags_NoSavedSettings);
        if (ImGui::Button("Press me")) ++clicks;
        ImGui::End();
    });
    gui.frames(2);  // a window sized to its content shows from its second frame
    gui.clickText("Press me");
    EXPECT_EQ(clicks, 1);
    gui.click(ImVec2(1270, 790));  // far from the button
    EXPECT_EQ(clicks, 1);
}

TEST(Harness, TypesIntoTheFocusedFieldAndPressesEnter) {
    std::string text;
    bool entered = false;
    GuiHarness gui([&] {
        ImGui::Begin("Field", nullptr, ImGuiWindowFlags_NoSavedSettings);
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        if (ImGui::InputText("##name", &text, ImGuiInputTextFlags_EnterReturnsTrue)) entered = true;
        ImGui::End();
    });
    gui.frames(2);
    gui.type("Аня ✓");
    EXPECT_EQ(text, "Аня ✓");
    gui.pressKey(ImGuiKey_Enter);
    EXPECT_TRUE(entered);
}

TEST(Harness, TimeMovesWithTheFramesNotTheClock) {
    GuiHarness gui([] {});
    gui.frame();
    const double start = ImGui::GetTime();
    gui.advance(30);
    EXPECT_NEAR(ImGui::GetTime() - start, 30, 1e-3);
}

}  // namespace
