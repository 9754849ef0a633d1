// Every screen on a household's store: once its first frames have read what it shows, a frame in
// which nothing changed runs no statement on the GUI thread's connection, and a write of another
// thread still shows in the next frame.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/frame/frame.h"
#include "app/ui_state.h"
#include "services/materialize_worker.h"
#include "store/group_repository.h"
#include "store/read_model.h"
#include "store/template_repository.h"
#include "support/profiles_and_tasks.h"
#include "support/statement_log.h"
#include "ui/app_frame_fixture.h"

namespace {

constexpr const char* kToday = "2025-03-05";

class SteadyFrames : public AppFrameTest {
protected:
    SteadyFrames() {
        boris = addPerson("Boris");
        anna = addPerson("Anna");  // the active profile
        family = app().stores().groups->create("Family").id;
        app().stores().groups->setMembership(family, anna, true);
        app().stores().groups->setMembership(family, boris, true);
        app().stores().groups->upsertWatch(anna, "person", boris, true, true);
        app().stores().groups->upsertWatch(anna, "group", family, true, false);
        addTask(anna, "Gym");
        borisTask = addTask(boris, "Report");

        Template morning;
        morning.name = "Morning";
        TemplateItem coffee;
        coffee.title = "Coffee";
        morningId = app().stores().templates->create(morning, {coffee});
    }

    long long addTask(long long person, const std::string& title) {
        TaskSeries s;
        s.person_id = person;
        s.title = title;
        s.valid_from = kToday;
        return makeOneTimeTask(*app().stores().tasks, *app().materializer(), s);
    }

    // The screen with its group scope (-1: the profile), drawn until what it reads has come in:
    // the materializing worker's steps and the background reads included.
    void show(std::int32_t screen, long long scope) {
        app().session().ui.screen = screen;
        if (long long* kept = app().frame().screens.screen(screen)->groupScope()) *kept = scope;
        for (int round = 0; round < 3; ++round) {
            gui().frames(2);
            if (app().materializeWorker()) app().materializeWorker()->waitIdle();
            background_reads::waitAll();
        }
        gui().frames(2);
    }

    // A write on a thread of its own, as the bot or the scheduler makes one.
    template <typename Write>
    static void onAnotherThread(Write write) {
        std::thread other(write);
        other.join();
    }

    bool shows(const std::string& text, const std::string& windowPrefix) {
        return probe::findIn(gui(), text, windowPrefix) != nullptr;
    }

    long long anna = 0, boris = 0, family = 0, borisTask = 0, morningId = 0;
};

struct SteadyCase {
    const char* name;
    std::int32_t screen;
    bool groupScope;  // the screen shows the group Family instead of the profile
};

const SteadyCase kSteadyCases[] = {
    {"day", kScreenDay, false},
    {"week", kScreenWeek, false},
    {"month", kScreenMonth, false},
    {"templates", kScreenTemplates, false},
    {"finance", kScreenFinance, false},
    {"finance of a group", kScreenFinance, true},
    {"time", kScreenTime, false},
    {"time of a group", kScreenTime, true},
    {"people", kScreenPeople, false},
    {"settings", kScreenSettings, false},
};

TEST_F(SteadyFrames, AFrameInWhichNothingChangedRunsNoStatementOnAnyScreen) {
    for (const SteadyCase& c : kSteadyCases) {
        SCOPED_TRACE(c.name);
        show(c.screen, c.groupScope ? family : -1);
        if (c.groupScope) {
            ASSERT_EQ(*app().frame().screens.screen(c.screen)->groupScope(), family);
        }
        StatementLog log(*app().stores().db);
        gui().frames(4);
        const std::vector<std::string> run = log.containing("");
        EXPECT_TRUE(run.empty()) << run.size() << " statements over 4 steady frames, the first: " << run.front();
    }
}

TEST_F(SteadyFrames, TheProfilesScreenShowsAnotherThreadsWriteInTheNextFrame) {
    show(kScreenPeople, -1);
    ASSERT_TRUE(shows("0/1", "##content/##watchedprogress"));  // Boris's day, in the watch card
    ASSERT_TRUE(shows("2 members", "##content/##groups"));
    onAnotherThread([this] {
        app().stores().tasks->completeInstance(borisTask, 0, false, "telegram", "2025-03-05 10:16");
        app().stores().groups->setMembership(family, boris, false);
    });
    gui().frame();
    EXPECT_TRUE(shows("1/1", "##content/##watchedprogress")) << gui().dump();
    EXPECT_TRUE(shows("1 member", "##content/##groups")) << gui().dump();
}

TEST_F(SteadyFrames, TheTemplatesScreenShowsAnotherThreadsWriteInTheNextFrame) {
    show(kScreenTemplates, -1);
    ASSERT_TRUE(shows("Morning", "##content/##tpllist_scroll"));
    onAnotherThread([this] {
        Template renamed = *app().stores().templates->get(morningId);
        renamed.name = "Evening";
        TemplateItem tea;
        tea.title = "Tea";
        app().stores().templates->update(renamed, {tea});
    });
    gui().frame();
    EXPECT_TRUE(shows("Evening", "##content/##tpllist_scroll")) << gui().dump();
    EXPECT_FALSE(shows("Morning", "##content/##tpllist_scroll"));
    EXPECT_TRUE(shows("Tea", "##content/##tplitems_scroll")) << gui().dump();
}

// The top bar's scope check and the screens' group read again after another thread's write: a
// renamed group shows its new name, and a group the profile left is no scope any more.
TEST_F(SteadyFrames, TheGroupScopeFollowsAnotherThreadsWriteInTheNextFrame) {
    for (const std::int32_t screen : {kScreenFinance, kScreenTime}) {
        SCOPED_TRACE(screen);
        show(screen, family);
        ASSERT_TRUE(shows("Family", "##topbar")) << gui().dump();
        onAnotherThread([this] { app().stores().groups->rename(family, "Home"); });
        gui().frame();
        EXPECT_TRUE(shows("Home", "##topbar")) << gui().dump();
        onAnotherThread([this] { app().stores().groups->setMembership(family, anna, false); });
        gui().frame();
        EXPECT_EQ(*app().frame().screens.screen(screen)->groupScope(), -1);
        EXPECT_FALSE(shows("Home", "##topbar"));
        // Back as it was for the next screen.
        app().stores().groups->rename(family, "Family");
        app().stores().groups->setMembership(family, anna, true);
    }
}

}  // namespace
