// The application object on a real store, with its scheduler thread running (and the bot
// object, whose thread stays off without a token): start-up, profiles, materialisation windows,
// the notices of both services and the screen chosen at start-up.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

#include "app/frame/frame.h"
#include "core/date.h"
#include "harness/app_harness.h"
#include "services/gui_event.h"
#include "services/scheduler.h"
#include "services/telegram_bot.h"
#include "store/db.h"
#include "store/group_repository.h"
#include "store/person_repository.h"
#include "store/settings_repository.h"
#include "store/task_repository.h"
#include "support/eventually.h"
#include "support/fake_bot_api.h"
#include "support/scoped_lang.h"
#include "support/task_store_fixture.h"
#include "support/test_clock.h"
#include "ui/theme.h"
#include "ui/tray.h"

namespace {

constexpr const char* kToday = "2024-03-01";

long long count(App& app, const std::string& sql) {
    Statement st(*app.stores().db, sql);
    return st.step() ? st.colInt(0) : -1;
}

long long instancesOf(App& app, long long personId, const std::string& date) {
    Statement st(*app.stores().db, "SELECT COUNT(*) FROM task_instance WHERE person_id=? AND date=?");
    st.bind(1, personId);
    st.bind(2, date);
    st.step();
    return st.colInt(0);
}

// A store made before the program starts: profiles, each with one daily series, and settings.
std::function<void(const std::string&)> storeWith(std::vector<std::string> names,
                                                  std::vector<std::pair<std::string, std::string>> settings = {}) {
    return [=](const std::string& programFolder) {
        std::filesystem::create_directories(programFolder + "/data");
        auto db = Db::open(programFolder + "/data/plumtide.db");
        TaskRepository tasks(*db);
        for (const auto& name : names) {
            TaskSeries series = makeSeries(insertPerson(*db, name), RecurrenceKind::daily);
            series.title = "Зарядка " + name;
            tasks.createSeries(series);
        }
        SettingsRepository store(*db);
        for (const auto& [key, value] : settings) store.set(key, value);
    };
}

class AppOnStore : public ::testing::Test {
protected:
    TestClock clock{std::string(kToday) + " 10:15:00"};
    ScopedLang lang{Lang::Ru};
};

TEST_F(AppOnStore, AnEmptyDatabaseHasNoProfileAndOffersTheFirst) {
    AppHarness h;
    App& app = h.app();
    ASSERT_TRUE(app.fatalError().empty()) << app.fatalError();
    EXPECT_NE(app.scheduler(), nullptr);
    EXPECT_NE(app.bot(), nullptr);
    EXPECT_EQ(app.botStatus(), 0);  // no token: the bot thread does not run
    EXPECT_TRUE(app.session().people().empty());
    EXPECT_EQ(app.session().activePersonId(), -1);
    EXPECT_EQ(app.session().activePersonShared().load(), -1);
    EXPECT_EQ(app.session().activePerson(), nullptr);
    EXPECT_EQ(app.session().ui.date, kToday);
    EXPECT_EQ(app.stores().dbPath, h.dataFolder() + "/plumtide.db");
    EXPECT_EQ(count(app, "SELECT COUNT(*) FROM task_instance"), 0);

    h.gui().frame();
    const DrawnText* prompt = h.gui().find("Нет профилей. Создайте первый профиль.");
    ASSERT_NE(prompt, nullptr) << h.gui().dump();
    EXPECT_FLOAT_EQ(prompt->pos.x, 64 + 40);
    EXPECT_FLOAT_EQ(prompt->pos.y, 48 + 40);
    EXPECT_EQ(prompt->colour, IM_COL32(0x96, 0x9C, 0xAB, 255));
    EXPECT_EQ(prompt->window, "##content");
    h.gui().clickText("Новый профиль");
    EXPECT_TRUE(app.frame().newProfile.shown);
}

TEST_F(AppOnStore, TheFirstProfileBecomesActiveStoredAndMaterialised) {
    AppHarness h;
    App& app = h.app();
    app.frame().screens.finance.state.groupScope = 5;
    app.ensureRangeVisible("2024-05-01", "2024-05-07");
    app.createPerson("Аня");
    ASSERT_EQ(app.session().people().size(), 1u);
    const long long id = app.session().people()[0].id;
    EXPECT_EQ(app.session().people()[0].name, "Аня");
    EXPECT_EQ(app.session().activePersonId(), id);
    EXPECT_EQ(app.session().activePersonShared().load(), id);
    EXPECT_EQ(app.session().activePerson(), &app.session().people()[0]);
    EXPECT_EQ(app.stores().settings->getInt("active_person_id", -1), id);
    EXPECT_EQ(app.frame().screens.finance.state.groupScope, 5);  // creating keeps the group scopes
    EXPECT_TRUE(app.windows().rangeFrom.empty());   // materialised: the remembered window is forgotten

    // Its series from now on are materialised for the selected day and the next 90 days.
    TaskSeries daily = makeSeries(id, RecurrenceKind::daily);
    app.stores().tasks->createSeries(daily);
    app.session().ui.date = "2024-12-31";
    app.ensureMaterialized();
    EXPECT_EQ(instancesOf(app, id, kToday), 1);
    EXPECT_EQ(instancesOf(app, id, date::addDays(kToday, 90)), 1);
    EXPECT_EQ(instancesOf(app, id, "2024-12-31"), 1);

    h.gui().frame();
    EXPECT_TRUE(h.gui().shows("День")) << h.gui().dump();  // the day screen, no prompt
    EXPECT_FALSE(h.gui().shows("Нет профилей"));
}

TEST_F(AppOnStore, StartUpMaterialisesTheActiveProfilesNextNinetyDays) {
    AppHarness h(storeWith({"Аня", "Борис"}, {{"active_person_id", "2"}, {"language", "en"}}));
    App& app = h.app();
    ASSERT_TRUE(app.fatalError().empty()) << app.fatalError();
    EXPECT_EQ(currentLang(), Lang::En);
    EXPECT_EQ(app.session().activePersonId(), 2);
    EXPECT_EQ(app.session().activePerson()->name, "Борис");
    EXPECT_EQ(instancesOf(app, 2, kToday), 1);
    EXPECT_EQ(instancesOf(app, 2, date::addDays(kToday, 90)), 1);
    EXPECT_EQ(instancesOf(app, 2, date::addDays(kToday, 91)), 0);
}

TEST_F(AppOnStore, AStoredActiveProfileThatIsGoneFallsBackToTheFirstWithoutRewritingIt) {
    AppHarness h(storeWith({"Аня", "Борис"}, {{"active_person_id", "99"}}));
    App& app = h.app();
    EXPECT_EQ(app.session().activePersonId(), 1);
    EXPECT_EQ(app.session().activePersonShared().load(), 1);
    app.refreshPeople();
    EXPECT_EQ(app.session().activePersonId(), 1);
    EXPECT_EQ(app.stores().settings->getInt("active_person_id", -1), 99);
}

TEST_F(AppOnStore, SelectingAProfileStoresItResetsScopesAndMaterialisesItsSelectedDay) {
    AppHarness h(storeWith({"Аня", "Борис"}));
    App& app = h.app();
    app.frame().screens.finance.state.groupScope = 3;
    app.frame().screens.time.state.groupScope = 4;
    app.session().ui.date = "2024-11-20";  // beyond the scheduler's 90 days
    app.selectPerson(2);
    EXPECT_EQ(app.session().activePersonId(), 2);
    EXPECT_EQ(app.session().activePersonShared().load(), 2);
    EXPECT_EQ(app.stores().settings->getInt("active_person_id", -1), 2);
    EXPECT_EQ(app.frame().screens.finance.state.groupScope, -1);
    EXPECT_EQ(app.frame().screens.time.state.groupScope, -1);
    EXPECT_EQ(instancesOf(app, 2, "2024-11-20"), 1);
}

TEST_F(AppOnStore, ARangeIsMaterialisedOnceUntilTheWindowIsForgotten) {
    AppHarness h(storeWith({"Аня"}));
    App& app = h.app();
    const std::string from = "2024-09-01", to = "2024-09-07";  // beyond the scheduler's reach
    app.ensureRangeVisible(from, to);
    ASSERT_EQ(instancesOf(app, 1, from), 1);
    app.stores().db->exec("DELETE FROM task_instance WHERE date >= '2024-09-01'");
    app.ensureRangeVisible(from, to);  // the same window: nothing done
    EXPECT_EQ(instancesOf(app, 1, from), 0);
    app.ensureRangeVisible(from, "2024-09-08");  // another window
    EXPECT_EQ(instancesOf(app, 1, from), 1);
    app.stores().db->exec("DELETE FROM task_instance WHERE date >= '2024-09-01'");
    app.ensureMaterialized();  // forgets the window
    app.ensureRangeVisible(from, "2024-09-08");
    EXPECT_EQ(instancesOf(app, 1, from), 1);
}

TEST_F(AppOnStore, AGroupRangeCoversItsMembersAndAnEmptyGroupIsRemembered) {
    AppHarness h(storeWith({"Аня", "Борис", "Вера"}));
    App& app = h.app();
    const long long family = app.stores().groups->create("Семья").id;
    app.stores().groups->setMembership(family, 1, true);
    app.stores().groups->setMembership(family, 3, true);
    const long long empty = app.stores().groups->create("Пусто").id;

    app.ensureGroupVisible(empty, "2024-10-01", "2024-10-03");
    EXPECT_EQ(app.windows().rangeGroupId, empty);
    EXPECT_EQ(app.windows().groupFrom, "2024-10-01");
    EXPECT_EQ(count(app, "SELECT COUNT(*) FROM task_instance WHERE date >= '2024-10-01'"), 0);

    app.ensureGroupVisible(family, "2024-10-01", "2024-10-03");
    EXPECT_EQ(instancesOf(app, 1, "2024-10-02"), 1);
    EXPECT_EQ(instancesOf(app, 2, "2024-10-02"), 0);
    EXPECT_EQ(instancesOf(app, 3, "2024-10-02"), 1);
}

TEST_F(AppOnStore, ProfileColoursFollowTheListAndWrapAfterSix) {
    AppHarness h(storeWith({"1", "2", "3", "4", "5", "6", "7"}));
    App& app = h.app();
    auto same = [](ImVec4 a, ImVec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; };
    EXPECT_TRUE(same(app.session().personColor(1), theme::rgb(0x6CC070)));
    EXPECT_TRUE(same(app.session().personColor(2), theme::rgb(0xA478D9)));
    EXPECT_TRUE(same(app.session().personColor(6), theme::rgb(0x4FB8B8)));
    EXPECT_TRUE(same(app.session().personColor(7), app.session().personColor(1)));
    EXPECT_TRUE(same(app.session().personColor(42), theme::rgb(0x6CC070)));
}

// The frame takes the bot's notices before the scheduler's: as toasts (the newest lowest) and,
// while notify_windows is on, as desktop notifications in the same order.
TEST_F(AppOnStore, BotNoticesComeBeforeSchedulerNotices) {
    AppHarness h(storeWith({"Аня"}));
    App& app = h.app();
    std::vector<std::string> balloons;
    tray::installSink([&](const std::string& title, const std::string&) { balloons.push_back(title); });
    h.gui().frame();

    app.scheduler()->events.push(GuiEvent{"от планировщика", "через 5 мин", true, 0});
    app.bot()->events.push(GuiEvent{"от бота", "", false, 0});
    h.gui().frame();
    const DrawnText* bot = h.gui().find("от бота");
    const DrawnText* scheduler = h.gui().find("от планировщика");
    ASSERT_NE(bot, nullptr) << h.gui().dump();
    ASSERT_NE(scheduler, nullptr) << h.gui().dump();
    EXPECT_LT(bot->pos.y, scheduler->pos.y);
    EXPECT_EQ(bot->colour, IM_COL32(0xE8, 0xB6, 0xB6, 255));
    EXPECT_EQ(balloons, (std::vector<std::string>{"от бота", "от планировщика"}));

    app.stores().settings->setInt("notify_windows", 0);
    for (int i = 1; i <= 5; ++i) app.scheduler()->events.push(GuiEvent{"notice " + std::to_string(i), "", true, 0});
    h.gui().frame();
    EXPECT_EQ(balloons.size(), 2u);  // no desktop notifications now
    EXPECT_FALSE(h.gui().shows("notice 1"));
    for (int i = 2; i <= 5; ++i) EXPECT_TRUE(h.gui().shows("notice " + std::to_string(i)));

    app.stores().settings->setInt("notify_windows", 1);
    for (int i = 6; i <= 10; ++i) app.bot()->events.push(GuiEvent{"notice " + std::to_string(i), "", true, 0});
    h.gui().frame();
    EXPECT_EQ(balloons.size(), 7u);  // every one of five, though only four stay as toasts
    tray::remove();
}

// The window rests between frames; the bot thread wakes it after handling an update, and what
// the update queued for the window is drawn in the very next frame.
TEST_F(AppOnStore, ANoticeFromTheBotThreadIsDrawnInTheFrameAfterItsWakeUp) {
    FakeBotApi api;
    ScopedEnv url("PLUMTIDE_BOT_API_URL", api.baseUrl());
    AppHarness h(storeWith({"Anna"}));
    App& app = h.app();
    const long long anna = app.session().people().front().id;
    app.stores().persons->setLinkCode(anna, "ABC234", "2099-01-01 00:00");
    api.queueTextMessage(42, "/start ABC234");

    // Set while the bot thread is off; from its first wake on, the test plays the window's loop.
    std::mutex mutex;
    std::condition_variable woken;
    bool linkedAtWake = false;
    app.bot()->wakeWindow = [&] {
        const bool linked = app.stores().persons->get(anna)->telegram_chat_id == 42;
        std::lock_guard lock(mutex);
        linkedAtWake = linkedAtWake || linked;
        woken.notify_all();
    };
    h.gui().frame();
    EXPECT_FALSE(h.gui().shows("Привязано: Anna"));
    app.stores().settings->setInt("telegram_enabled", 1);
    app.stores().settings->set("telegram_bot_token", "123456:test-token");
    h.gui().frame();  // the frame applies the configuration: the bot thread starts

    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(woken.wait_for(lock, testwait::kHangGuard, [&] { return linkedAtWake; }));
    }
    h.gui().frame();
    EXPECT_TRUE(h.gui().shows("Привязано: Anna")) << h.gui().dump();
    app.stores().settings->setInt("telegram_enabled", 0);
    h.gui().frame();  // the thread is joined before the hook's captures go
}

TEST_F(AppOnStore, AStoreFailureDuringAFrameShowsAsARedToastAndTheProgramGoesOn) {
    AppHarness h(storeWith({"Аня"}));
    App& app = h.app();
    app.scheduler()->stop();  // its passes would fail on the same table
    app.stores().db->exec("DROP TABLE app_setting");
    // A schema change moves no row; the next write makes the frame read the store again.
    app.stores().db->exec("UPDATE person SET name = name");
    h.gui().frames(3);
    const DrawnText* toast = h.gui().find("no such table: app_setting", false);
    ASSERT_NE(toast, nullptr) << h.gui().dump();
    EXPECT_EQ(toast->colour, IM_COL32(0xE8, 0xB6, 0xB6, 255));
}

// The steps of a range after its first run on the materializing worker; one that fails there
// shows as the red toast of a store failure, with the engine's reason.
TEST_F(AppOnStore, AMaterialisingStepThatFailsOnTheWorkerShowsAsARedToast) {
    constexpr int kSeries = 100;  // a first step covers a few of them over 91 days
    AppHarness h([](const std::string& programFolder) {
        std::filesystem::create_directories(programFolder + "/data");
        auto db = Db::open(programFolder + "/data/plumtide.db");
        TaskRepository tasks(*db);
        const long long person = insertPerson(*db, "Аня");
        for (int i = 0; i < kSeries; ++i) tasks.createSeries(makeSeries(person, RecurrenceKind::daily));
        // Today's instances come; the later days of the series past the first steps cannot.
        db->exec(std::string("CREATE TRIGGER refuse BEFORE INSERT ON task_instance WHEN NEW.series_id > 60 AND "
                             "NEW.date > '") + kToday + "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    });
    App& app = h.app();
    ASSERT_TRUE(app.fatalError().empty()) << app.fatalError();
    EXPECT_EQ(instancesOf(app, 1, kToday), kSeries);
    h.gui().frame();  // after the worker's steps
    // Titled as what failed: the tasks of the range, not the drawing of the screen.
    const DrawnText* title = h.gui().find("Не все задачи за период удалось создать");
    ASSERT_NE(title, nullptr) << h.gui().dump();
    EXPECT_EQ(title->colour, IM_COL32(0xE8, 0xB6, 0xB6, 255));
    EXPECT_NE(h.gui().find("database or disk is full"), nullptr) << h.gui().dump();
    EXPECT_FALSE(h.gui().shows("Сбой при отрисовке экрана")) << h.gui().dump();
}

// PLUMTIDE_SCREEN is read once, at start-up; without profiles only the templates, profiles and
// settings screens draw, the others show the prompt.
class StartScreen : public AppOnStore {
protected:
    ~StartScreen() override { unsetenv("PLUMTIDE_SCREEN"); }
};

TEST_F(StartScreen, TheExactWordOpensItsScreenWithoutProfilesOrThePrompt) {
    const struct {
        const char* word;
        std::int32_t screen;
        bool prompt;
    } cases[] = {
        {"people", kScreenPeople, false},
        {"settings", kScreenSettings, false},
        {"Week", kScreenDay, true},
        {"finance", kScreenFinance, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        setenv("PLUMTIDE_SCREEN", c.word, 1);
        AppHarness h;
        EXPECT_EQ(h.app().session().ui.screen, c.screen);
        h.gui().frame();
        EXPECT_EQ(h.gui().shows("Нет профилей. Создайте первый профиль."), c.prompt) << h.gui().dump();
    }
}

}  // namespace
