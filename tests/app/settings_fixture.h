#pragma once
// The settings screen of a live App on a store of its own: its clock and its scheduler's passes
// made by the test, English unless a test says otherwise, and helpers that find a card by its
// title and click, type and read inside the content window.

#include <gtest/gtest.h>

#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/app.h"
#include "harness/app_harness.h"
#include "store/settings_repository.h"
#include "support/scoped_lang.h"
#include "support/test_clock.h"
#include "../ui/draw_probe.h"

class SettingsScreenTest : public ::testing::Test {
protected:
    static constexpr const char* kContent = "##content";

    explicit SettingsScreenTest(ImVec2 display = GuiHarness::kDefaultDisplay)
        : harness_({}, display) {
        harness_.passesByTest();
        setLang(Lang::En);  // the App took the stored language, Russian by default
        app().session().ui.screen = kScreenSettings;
        gui().frames(2);
    }

    App& app() { return harness_.app(); }
    GuiHarness& gui() { return harness_.gui(); }
    SettingsRepository& settings() { return *app().stores().settings; }

    // The first run equal to text in the content window (the page and its lists), or null.
    const DrawnText* find(const std::string& text) { return probe::findIn(gui(), text, kContent); }
    const DrawnText& text(const std::string& wanted) {
        const DrawnText* found = find(wanted);
        if (!found) {
            ADD_FAILURE() << "no \"" << wanted << "\" on the page:\n" << gui().dump();
            static const DrawnText none;
            return none;
        }
        return *found;
    }
    bool shows(const std::string& wanted) { return find(wanted) != nullptr; }

    // The top-left corner of the card with this title (the title sits 20 px right, 14 below).
    ImVec2 card(const std::string& title) {
        const DrawnText& t = text(title);
        return ImVec2(t.pos.x - 20, t.pos.y - 14);
    }
    static ImVec2 at(ImVec2 corner, float x, float y) { return ImVec2(corner.x + x, corner.y + y); }

    // A click and one more frame, in which a popup opened or closed by it settles.
    void clickAt(ImVec2 pos) {
        gui().click(pos);
        gui().frame();
    }
    void clickText(const std::string& wanted) {
        const DrawnText* found = find(wanted);
        ASSERT_NE(found, nullptr) << "no \"" << wanted << "\" on the page:\n" << gui().dump();
        clickAt(found->centre());
    }
    // Focuses the field at pos, selects what it holds and types text over it.
    void typeInto(ImVec2 pos, const std::string& typed) {
        gui().click(pos);
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = true;
        gui().pressKey(ImGuiKey_A);
        io.KeyCtrl = false;
        gui().pressKey(ImGuiKey_Delete);
        if (!typed.empty()) gui().type(typed);
    }
    // Enter ends the edit of a single-line field.
    void leaveField() { gui().pressKey(ImGuiKey_Enter); }

    ScopedLang lang_{Lang::En};  // puts the language back afterwards
    TestClock clock_{"2026-03-05 09:07:00"};
    AppHarness harness_;
};
