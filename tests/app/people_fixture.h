#pragma once
// The profiles screen on a live App: its clock set by the test (a Wednesday), English texts,
// and helpers that find what the screen drew and make dated tasks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/scheduler.h"
#include "store/group_repository.h"
#include "store/settings_repository.h"
#include "support/profiles_and_tasks.h"
#include "ui/app_frame_fixture.h"

class PeopleScreenTest : public AppFrameTest {
protected:
    static constexpr const char* kContent = "##content";
    static constexpr const char* kList = "##content/##pplscroll";

    PeopleScreenTest() {
        app().session().ui.screen = kScreenPeople;
    }

    // A one-time task of the profile on the date; its instance id.
    long long addTask(long long personId, const std::string& date, const std::string& title = "Task",
                      const std::string& start = "") {
        TaskSeries s;
        s.person_id = personId;
        s.title = title;
        s.start_time = start;
        s.duration_min = start.empty() ? 0 : 30;
        s.valid_from = date;
        return makeOneTimeTask(*app().stores().tasks, *app().materializer(), s);
    }

    // The texts of the profile list's rows in the last frame, in drawing order.
    std::vector<std::string> listTexts() {
        std::vector<std::string> out;
        for (const DrawnText& t : gui().texts()) {
            if (t.window.rfind(kList, 0) == 0) out.push_back(t.text);
        }
        return out;
    }

    const DrawnText* drawn(const std::string& text, const std::string& windowPrefix = kContent) {
        return probe::findIn(gui(), text, windowPrefix);
    }

    // A click on the first run equal to text in the window; fails the test when there is none.
    void clickOn(const std::string& text, const std::string& windowPrefix = kContent) {
        clickIn(text, windowPrefix);
    }

    Person stored(long long id) { return *app().stores().persons->get(id); }
};
