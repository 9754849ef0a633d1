// The modal protocol in whole frames: a request loads its data once and opens the popup once;
// every way the dialog closes (its button, its close box, another modal in its place) clears
// the request; a request whose object is gone opens nothing.
#include <gtest/gtest.h>

#include <string>

#include <imgui.h>

#include "harness/gui_harness.h"
#include "ui/modal.h"

namespace {

class ModalProtocol : public ::testing::Test {
protected:
    int request = 0;  // the opener's slot: the object's number, 0 = none
    int loads = 0;
    bool objectExists = true;
    bool otherModalAsked = false;
    ui::Modal<int, std::string> dialog;

    GuiHarness gui{[this] { drawFrame(); }};

    void drawFrame() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("Screen");
        ImGui::End();
        const auto load = [this](int key, std::string& text) {
            ++loads;
            text = "Object " + std::to_string(key);
            return objectExists;
        };
        if (dialog.begin(request, "Dialog###dialog", ui::ModalLook{ImVec2(300, 0)}, load)) {
            ImGui::TextUnformatted(dialog.data().c_str());
            if (ImGui::Button("Done")) dialog.close();
            dialog.end();
        }
        if (otherModalAsked) {
            ImGui::OpenPopup("Other");
            otherModalAsked = false;
        }
        if (ImGui::BeginPopupModal("Other")) {
            ImGui::TextUnformatted("Other modal");
            ImGui::EndPopup();
        }
    }

    static bool anyPopupOpen() { return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId); }
};

TEST_F(ModalProtocol, ARequestLoadsOnceAndItsButtonClosesItAndClearsTheRequest) {
    request = 7;
    gui.frames(3);
    EXPECT_TRUE(gui.shows("Object 7")) << gui.dump();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(request, 7);  // stays set while the dialog shows
    EXPECT_EQ(dialog.key(), 7);

    gui.clickText("Done");
    gui.frame();
    EXPECT_EQ(request, 0);
    EXPECT_FALSE(gui.shows("Object 7"));
    EXPECT_FALSE(anyPopupOpen());

    request = 7;  // the same object again is a new request: loaded afresh
    gui.frames(2);
    EXPECT_TRUE(gui.shows("Object 7"));
    EXPECT_EQ(loads, 2);
}

TEST_F(ModalProtocol, ARequestWhoseObjectIsGoneOpensNothing) {
    objectExists = false;
    request = 3;
    gui.frames(2);
    EXPECT_EQ(request, 0);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(gui.shows("Object 3"));
    EXPECT_FALSE(anyPopupOpen());
}

TEST_F(ModalProtocol, ItsCloseBoxClearsTheRequest) {
    request = 5;
    gui.frames(2);
    const std::optional<ImVec4> box = gui.windowBounds("Dialog###dialog");
    ASSERT_TRUE(box.has_value()) << gui.dump();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float button = ImGui::GetFontSize();
    gui.click(ImVec2(box->z - style.FramePadding.x - button / 2, box->y + style.FramePadding.y + button / 2));
    gui.frame();
    EXPECT_EQ(request, 0);
    EXPECT_FALSE(gui.shows("Object 5"));
}

TEST_F(ModalProtocol, AnotherModalInItsPlaceClearsTheRequestForGood) {
    request = 9;
    gui.frames(2);
    otherModalAsked = true;
    gui.frames(2);
    EXPECT_TRUE(gui.shows("Other modal")) << gui.dump();
    EXPECT_FALSE(gui.shows("Object 9"));
    EXPECT_EQ(request, 0);
    EXPECT_EQ(loads, 1);
}

}  // namespace
