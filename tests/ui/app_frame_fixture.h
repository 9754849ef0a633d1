#pragma once
// A whole program frame for the tests of the top bar, rail, status bar and new-profile dialog:
// an App on a store of its own, its clock set by the test, its language English and its
// scheduler's passes made by the test.

#include <gtest/gtest.h>

#include <string>

#include "draw_probe.h"
#include "harness/app_harness.h"
#include "support/scoped_lang.h"
#include "support/test_clock.h"

class AppFrameTest : public ::testing::Test {
protected:
    explicit AppFrameTest(const std::string& now = "2025-03-05 10:15:00") : clock_(now) {
        harness_.passesByTest();
        setLang(Lang::En);  // the App took the stored language, Russian by default
    }

    App& app() { return harness_.app(); }
    GuiHarness& gui() { return harness_.gui(); }

    long long addPerson(const std::string& name) {
        app().createPerson(name);
        return app().session().activePersonId();
    }

    // The first run equal to text in a window whose name starts with windowPrefix; fails the
    // test when there is none.
    const DrawnText& textIn(const std::string& text, const std::string& windowPrefix) {
        const DrawnText* found = probe::findIn(gui(), text, windowPrefix);
        if (!found) {
            ADD_FAILURE() << "no \"" << text << "\" in " << windowPrefix << ":\n" << gui().dump();
            static const DrawnText none;
            return none;
        }
        return *found;
    }

    void clickIn(const std::string& text, const std::string& windowPrefix) {
        const DrawnText* found = probe::findIn(gui(), text, windowPrefix);
        ASSERT_NE(found, nullptr) << "no \"" << text << "\" in " << windowPrefix << ":\n" << gui().dump();
        gui().click(found->centre());
        gui().frame();  // a popup opened or closed by the click settles
    }

    ScopedLang lang_{Lang::En};  // puts the language back afterwards
    TestClock clock_;
    AppHarness harness_;
};
