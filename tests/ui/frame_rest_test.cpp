// How long the window may rest after a frame: a still picture rests until the next second,
// anything that moves keeps frames coming.
#include <gtest/gtest.h>

#include <imgui.h>

#include "harness/gui_harness.h"
#include "ui/frame_rest.h"
#include "ui/toasts.h"

namespace {

// Toasts are cleared before and after each test because their list outlives a fixture.
class FrameRest : public ::testing::Test {
protected:
    FrameRest() { ui::toasts::clear(); }
    ~FrameRest() override { ui::toasts::clear(); }

    bool modal = false;
    static ImVec2 centre() {
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        return ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
    }

    char note[64] = "";
    ImVec2 field, button;
    // The window is pinned at the origin and cannot move, so the centres recorded each frame stay
    // valid for the clicks made between frames.
    GuiHarness gui{[this] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("Form", nullptr, ImGuiWindowFlags_NoMove);
        ImGui::InputText("##note", note, sizeof note);
        field = centre();
        ImGui::Button("Hold me", ImVec2(200, 40));
        button = centre();
        ImGui::End();
        if (modal) ImGui::OpenPopup("Dialog");
        if (ImGui::BeginPopupModal("Dialog")) {
            ImGui::Text("Sure?");
            ImGui::EndPopup();
        }
        ui::toasts::draw();
    }};
};

TEST_F(FrameRest, AStillPictureRestsUntilTheNextSecond) {
    gui.frames(3);
    EXPECT_EQ(ui::frameRestSeconds(), 1.0);
}

// A 5-second toast starts fading 4.6 s after the frame that shows it, so with 4.3 s gone the rest
// is 4.6 − 4.3 = 0.3 s. At 4.7 s it fades and no rest is allowed, and a second later it has gone.
TEST_F(FrameRest, AToastRestsUntilItsFadeAndMovesWhileFading) {
    gui.frame();
    ui::toasts::push("Saved", "", true, 5);
    gui.frame();
    EXPECT_EQ(ui::frameRestSeconds(), 1.0);  // 4.6 s before its fade
    gui.advance(4.3f);
    EXPECT_NEAR(ui::frameRestSeconds(), 0.3, 0.02);
    gui.advance(0.4f);
    EXPECT_EQ(ui::frameRestSeconds(), 0.0);  // fading
    gui.advance(1.0f);
    EXPECT_EQ(ui::frameRestSeconds(), 1.0);  // gone
}

// A held button allows no rest. A focused text field rests 0.1 s, and a newly opened modal allows
// none while its backdrop fades in.
TEST_F(FrameRest, AHeldButtonMovesATextFieldBlinksAModalBackdropFadesIn) {
    gui.frames(2);
    ImGuiIO& io = ImGui::GetIO();
    gui.moveMouse(button);
    io.MouseDown[0] = true;
    gui.frame();
    EXPECT_EQ(ui::frameRestSeconds(), 0.0);
    io.MouseDown[0] = false;
    gui.frame();

    gui.click(field);
    ASSERT_TRUE(io.WantTextInput);
    EXPECT_DOUBLE_EQ(ui::frameRestSeconds(), 0.1);
    // Escape leaves the text field, so the modal step measures only the backdrop.
    gui.pressKey(ImGuiKey_Escape);

    modal = true;
    gui.frames(2);
    EXPECT_EQ(ui::frameRestSeconds(), 0.0);
    gui.advance(1.0f);
    gui.frame();
    EXPECT_EQ(ui::frameRestSeconds(), 1.0);  // the backdrop stands still once faded in
}

}  // namespace
