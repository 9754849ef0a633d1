// One scheduler pass at a time, on a test clock: materialisation, reminders, the automatic
// start, end-of-window notices to owners and watchers, and what a failing pass leaves.

#include <functional>
#include <string>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/scheduler_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

// The reminder tail for the default five-minute lead in the window's language. Desktop notices
// always use it, whatever language the profile's bot uses.
constexpr const char* kInFive = "через 5 мин";
// The closing text of an end-of-window notice in the window's language; kCloseEn is the same text
// for an English-speaking bot recipient.
constexpr const char* kCloseRu = "закройте, пропустите или перенесите";
constexpr const char* kCloseEn = "close, skip or reschedule";

// The keyboard of a pending task without planned amount that cannot be moved.
std::string pendingKeyboardRu(long long id) {
    // The exact JSON is compared as a string, so key order and spacing matter. For id 7 the
    // callback data are "s:7", "d:7" and "k:7": start and done on the first row, skip alone on the
    // second.
    const std::string n = std::to_string(id);
    return R"({"inline_keyboard":[[{"callback_data":"s:)" + n + R"(","text":"▶ Начать"},{"callback_data":"d:)" + n +
           R"(","text":"✅ Готово"}],[{"callback_data":"k:)" + n + R"(","text":"⏭ Пропустить"}]]})";
}

class SchedulerPassTest : public SchedulerFixture {};

// --- Materialisation -------------------------------------------------------------------------

TEST_F(SchedulerPassTest, NoProfilesMeansNothingAtAll) {
    // A pass with no profiles must neither throw nor queue anything.
    clock.set("2024-03-01 21:00");
    EXPECT_NO_THROW(scheduler.tick());
    EXPECT_THAT(takeNotices(), IsEmpty());
    // It stores no per-profile report date either.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM app_setting WHERE key LIKE 'last_report_date_%'"), 0);
}

TEST_F(SchedulerPassTest, MaterialisesEveryProfileOncePerLocalDate) {
    // A daily series with every other field left at its default.
    auto daily = [&](long long personId) {
        TaskSeries s;
        s.person_id = personId;
        s.title = "Walk";
        s.recurrence = RecurrenceKind::daily;
        return tasks.createSeries(s);
    };
    auto countFor = [&](long long seriesId) {
        return queryInt("SELECT COUNT(*) FROM task_instance WHERE series_id=" + std::to_string(seriesId));
    };
    const long long annaWalk = daily(addProfile("Anna").id);
    const long long borisWalk = daily(addProfile("Boris").id);

    // At 2024-03-01, today plus 90 days reaches 2024-05-30: March has 30 days left, April 30 and
    // May 30, so each series gets 91 dates.
    scheduler.tick();
    // Today and the next 90 days, for each profile.
    EXPECT_EQ(countFor(annaWalk), 91);
    EXPECT_EQ(countFor(borisWalk), 91);
    EXPECT_EQ(queryInt("SELECT MAX(date)='2024-05-30' FROM task_instance"), 1);

    // Later passes of the same day leave a new series alone...
    const long long late = daily(persons.all()[0].id);
    // 23:59:30 is still the 1st, so this pass does not materialise again.
    clock.set("2024-03-01 23:59:30");
    scheduler.tick();
    EXPECT_EQ(countFor(late), 0);

    // ...until the local date changes.
    clock.advanceMinutes(1);
    // The clock is now 2024-03-02 00:00:30. The new date brings a full 91 days for the late
    // series, and only 2024-05-31 for the older one, which makes 92.
    scheduler.tick();
    EXPECT_EQ(countFor(late), 91);
    EXPECT_EQ(countFor(annaWalk), 92);
    EXPECT_EQ(queryInt("SELECT MAX(date)='2024-05-31' FROM task_instance"), 1);
}

// --- Reminders --------------------------------------------------------------------------------

TEST_F(SchedulerPassTest, ReminderGoesToTheDesktopAndTheLinkedChat) {
    // The second argument is the profile's linked chat; the channel test passes -1 to leave a
    // profile unlinked.
    const Person anna = addProfile("Anna", 777);
    const long long id = addTask(anna.id);

    // At the fixture's 09:55, the default 10:00 task lies within the five-minute lead.
    scheduler.tick();

    EXPECT_THAT(takeNotices(), ElementsAre(notice("10:00 · Call", kInFive, true, 0)));
    EXPECT_THAT(takeMessages(),
                ElementsAre(message(777, "⏰ 10:00 Call (Работа) — через 5 мин", pendingKeyboardRu(id))));
    EXPECT_TRUE(instance(id).notified);

    // Once only, also when the start comes closer.
    scheduler.tick();
    clock.set("2024-03-01 10:00");
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());
    EXPECT_THAT(takeMessages(), IsEmpty());
}

TEST_F(SchedulerPassTest, TelegramTextIsInTheRecipientsLanguageAndTheDesktopInTheWindows) {
    struct Case {
        std::string botLang;
        std::string category;
        std::string label;
    };
    const Case cases[] = {
        {"ru", "meal", "Питание"},
        {"en", "meal", "Meal"},
        {"en", "garden", "garden"},  // a key no category has any more shows as itself
    };
    // Chat ids 100, 101 and 102, one per case. The check below pairs sent[i] with cases[i], so
    // messages must go out in the order the profiles were made.
    long long chat = 100;
    for (const Case& c : cases) {
        const Person p = addProfile("P" + std::to_string(chat), chat, c.botLang);
        addTask(p.id, NewTask().in(c.category));
        ++chat;
    }
    scheduler.tick();

    const std::vector<bot::OutMessage> sent = outbox.drain();
    ASSERT_THAT(sent, SizeIs(3));
    for (size_t i = 0; i < sent.size(); ++i) {
        const std::string tail = cases[i].botLang == "en" ? "in 5 min" : kInFive;
        EXPECT_EQ(sent[i].text, "⏰ 10:00 Call (" + cases[i].label + ") — " + tail);
    }
    // The desktop text stays in the window's language even for the English profiles.
    for (const GuiEvent& e : scheduler.events.drain()) EXPECT_THAT(e.body, ::testing::EndsWith(kInFive));
}

TEST_F(SchedulerPassTest, EnglishKeyboardOffersMoveAndCustomAmount) {
    const Person anna = addProfile("Anna", 5, "en");
    const long long id = addTask(anna.id, NewTask().withPlan(-150000, true));
    scheduler.tick();
    const std::string n = std::to_string(id);
    // Unlike pendingKeyboardRu, this task's plan adds a custom-amount button ("dc:") to the first
    // row, and its second row offers a move ("p:") instead of a skip.
    EXPECT_THAT(takeMessages(),
                ElementsAre(message(5, "⏰ 10:00 Call (Work) — in 5 min",
                                    R"({"inline_keyboard":[[{"callback_data":"s:)" + n +
                                        R"(","text":"▶ Start"},{"callback_data":"d:)" + n +
                                        R"(","text":"✅ Done"},{"callback_data":"dc:)" + n +
                                        R"(","text":"✏️ Custom amount…"}],[{"callback_data":"p:)" + n +
                                        R"(","text":"↪ Move to tomorrow"}]]})")));
}

TEST_F(SchedulerPassTest, SeveralProfilesNameTheOwnerInDesktopReminders) {
    addTask(addProfile("Anna").id);
    addTask(addProfile("Boris").id, NewTask().at("09:58").titled("Tea"));
    scheduler.tick();
    // With several profiles each body starts with the owner's name. The notices follow profile
    // order, not start time: the 10:00 task comes before the 09:58 one.
    EXPECT_THAT(takeNotices(), ElementsAre(notice("10:00 · Call", std::string("Anna · ") + kInFive, true, 0),
                                           notice("09:58 · Tea", std::string("Boris · ") + kInFive, true, 0)));
}

// start is "HH:MM" on the fixture's date, reminded is the expected notified flag, and body is the
// expected notice body.
struct LeadCase {
    std::string leadSetting;  // "" = not stored
    std::string start;
    bool reminded;
    std::string body;
};

class ReminderLeadTest : public SchedulerFixture, public ::testing::WithParamInterface<LeadCase> {};

TEST_P(ReminderLeadTest, RemindsFromNowToNowPlusTheLead) {
    const LeadCase& c = GetParam();
    // With no stored setting the lead is five minutes, as the default cases show: 10:00 is
    // reminded at 09:55 and 10:01 is not.
    if (!c.leadSetting.empty()) settings.set("reminder_lead_minutes", c.leadSetting);
    const long long id = addTask(addProfile("Anna").id, NewTask().at(c.start));

    scheduler.tick();  // at 09:55

    EXPECT_EQ(instance(id).notified, c.reminded);
    if (c.reminded)
        EXPECT_THAT(takeNotices(), ElementsAre(notice(c.start + " · Call", c.body, true, 0)));
    else
        EXPECT_THAT(takeNotices(), IsEmpty());
}

// With a lead of 10 at 09:55 the window runs from 09:55 to 10:05 inclusive. 09:58 is reminded with
// the text for 10 minutes although only 3 are left, and 10:06 falls outside.
INSTANTIATE_TEST_SUITE_P(Window, ReminderLeadTest,
                         ::testing::Values(LeadCase{"", "09:54", false, ""},  // already begun: never
                                           LeadCase{"", "09:55", true, kInFive},
                                           LeadCase{"", "10:00", true, kInFive},
                                           LeadCase{"", "10:01", false, ""},
                                           // The text names the lead, not the minutes left.
                                           LeadCase{"10", "09:58", true, "через 10 мин"},
                                           LeadCase{"10", "10:05", true, "через 10 мин"},
                                           LeadCase{"10", "10:06", false, ""}),
                         [](const auto& info) {
                             // Test names allow no colon, so "09:55" becomes "0955", giving for
                             // example "leadDefault_at0955" or "lead10_at1006".
                             std::string start = info.param.start;
                             start.erase(2, 1);
                             return "lead" + (info.param.leadSetting.empty() ? "Default" : info.param.leadSetting) +
                                    "_at" + start;
                         });

// The two notify fields are the global settings. withOutbox keeps the scheduler's bot outbox,
// linked gives the profile a chat, profileReminders is the profile's reminder switch, and desktop
// and telegram are the expected outcomes.
struct ChannelCase {
    const char* name;
    int notifyGui;
    int notifyTelegram;
    bool withOutbox;
    bool linked;
    bool profileReminders;
    bool desktop;
    bool telegram;
};

class ReminderChannelTest : public SchedulerFixture, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ReminderChannelTest, EachChannelAsSettingsAndProfileAllow) {
    const ChannelCase& c = GetParam();
    settings.setInt("notify_gui", c.notifyGui);
    settings.setInt("notify_telegram", c.notifyTelegram);
    // Without an outbox the scheduler has no bot to send through.
    if (!c.withOutbox) scheduler.outbox = nullptr;
    const Person anna = addProfile("Anna", c.linked ? 42 : -1);
    // Only the reminder switch varies; the profile's other two switches stay on.
    persons.setNotifyFlags(anna.id, c.profileReminders, true, true);
    const long long id = addTask(anna.id);

    scheduler.tick();

    EXPECT_THAT(takeNotices(), SizeIs(c.desktop ? 1 : 0));
    EXPECT_THAT(takeMessages(), SizeIs(c.telegram ? 1 : 0));
    // Marked whether or not anything went out, so a suppressed reminder is never made up.
    EXPECT_TRUE(instance(id).notified);
    // With every switch turned back on, a later pass must still stay silent because the instance
    // was already marked.
    persons.setNotifyFlags(anna.id, true, true, true);
    settings.setInt("notify_gui", 1);
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Channels, ReminderChannelTest,
    ::testing::Values(ChannelCase{"all_on", 1, 1, true, true, true, true, true},
                      ChannelCase{"desktop_off", 0, 1, true, true, true, false, true},
                      ChannelCase{"telegram_off", 1, 0, true, true, true, true, false},
                      ChannelCase{"no_bot", 1, 1, false, true, true, true, false},
                      ChannelCase{"not_linked", 1, 1, true, false, true, true, false},
                      ChannelCase{"profile_reminders_off", 1, 1, true, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerPassTest, NoReminderWindowReachesPastMidnight) {
    const Person anna = addProfile("Anna");
    settings.set("day_report_time", "");  // no day report among the notices
    // At 23:57 the five-minute window would run to 00:02. No task is reminded, not even the 23:59
    // one that falls before midnight.
    clock.set("2024-03-01 23:57");
    const long long lastOfDay = addTask(anna.id, NewTask().at("23:59"));
    const long long firstOfNext = addTask(anna.id, NewTask().at("00:01").on("2024-03-02"));

    scheduler.tick();
    clock.set("2024-03-01 23:59");
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());
    EXPECT_FALSE(instance(lastOfDay).notified);
    EXPECT_FALSE(instance(firstOfNext).notified);

    // After midnight the next day's task is reminded as usual.
    clock.set("2024-03-02 00:00");
    // From 00:00 the window is 00:00 to 00:05, within one day, so the 00:01 task is reminded.
    scheduler.tick();
    EXPECT_THAT(takeNotices(), ElementsAre(notice("00:01 · Call", kInFive, true, 0)));
}

// --- Task windows ---------------------------------------------------------------------------

struct StartCase {
    std::string now;
    TaskStatus status;
    std::string startedAt;
};

class AutoStartTest : public SchedulerFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(AutoStartTest, PendingTaskStartsWithinItsWindowStampedWithItsPlannedStart) {
    // Its window is 09:00 to 09:30, 30 minutes from the start.
    const long long id = addTask(addProfile("Anna").id, NewTask().at("09:00", 30));
    clock.set("2024-03-01 " + GetParam().now);
    scheduler.tick();
    EXPECT_EQ(instance(id).status, GetParam().status);
    EXPECT_EQ(instance(id).started_at, GetParam().startedAt);
}

// From 09:00 to 09:30 inclusive the task is started and stamped with its planned start of 09:00,
// not with the pass's time. At 09:31 the window is already over.
INSTANTIATE_TEST_SUITE_P(Window, AutoStartTest,
                         ::testing::Values(StartCase{"08:59", TaskStatus::pending, ""},
                                           StartCase{"09:00", TaskStatus::in_progress, "2024-03-01 09:00"},
                                           StartCase{"09:10", TaskStatus::in_progress, "2024-03-01 09:00"},
                                           StartCase{"09:30", TaskStatus::in_progress, "2024-03-01 09:00"},
                                           // A window wholly past at start-up: not started, only told.
                                           StartCase{"09:31", TaskStatus::pending, ""}),
                         [](const auto& info) {
                             // The colon is dropped for the test name, so "09:10" gives "at0910".
                             std::string now = info.param.now;
                             now.erase(2, 1);
                             return "at" + now;
                         });

TEST_F(SchedulerPassTest, EndedWindowIsToldToTheOwnerOnce) {
    const Person anna = addProfile("Anna", 777);
    const long long id = addTask(anna.id, NewTask().at("09:00", 30));
    clock.set("2024-03-01 09:10");
    scheduler.tick();  // started
    // The start-time notices are drained so that only the end-of-window ones are checked below.
    takeNotices();
    takeMessages();

    // One minute after the 09:30 end.
    clock.set("2024-03-01 09:31");
    scheduler.tick();
    const std::string n = std::to_string(id);
    EXPECT_THAT(takeNotices(), ElementsAre(notice("09:00 · Call", kCloseRu, false, 15)));
    // The keyboard of the task as it is now: in progress.
    EXPECT_THAT(takeMessages(),
                ElementsAre(message(777, std::string("⌛ 09:00 Call (Работа) — ") + kCloseRu,
                                    R"({"inline_keyboard":[[{"callback_data":"d:)" + n +
                                        R"(","text":"✅ Готово"}],[{"callback_data":"k:)" + n +
                                        R"(","text":"⏭ Пропустить"}]]})")));
    EXPECT_TRUE(instance(id).window_end_notified);
    // Telling the end of the window leaves the status as it was.
    EXPECT_EQ(instance(id).status, TaskStatus::in_progress);

    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());

    // Put back to pending after its window: told again, not started again.
    tasks.resetToPending(id);
    scheduler.tick();
    EXPECT_THAT(takeNotices(), SizeIs(1));
    EXPECT_EQ(instance(id).status, TaskStatus::pending);
}

// Runs `act` once, on the pass's own thread, right after the first statement whose text holds
// `marker` has finished: what another thread may do between the pass's read and its write.
class AfterStatement {
public:
    // Registers a profile trace on the connection. SQLite calls onTrace after each statement
    // finishes, on the thread that ran it, here the pass's own thread.
    AfterStatement(Db& db, std::string marker, std::function<void()> act)
        : db_(db), marker_(std::move(marker)), act_(std::move(act)) {
        sqlite3_trace_v2(db_.handle(), SQLITE_TRACE_PROFILE, &AfterStatement::onTrace, this);
    }
    // Removes the trace with an empty mask. The object must therefore outlive the tick it watches.
    ~AfterStatement() { sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr); }
    bool fired() const { return fired_; }

private:
    // fired_ is set before act_ runs. act_ runs its own SQL on the same connection and re-enters
    // this callback, which would otherwise fire again. The return value is ignored for traces.
    static int onTrace(unsigned, void* self, void* stmt, void*) {
        auto* me = static_cast<AfterStatement*>(self);
        // sqlite3_sql gives the statement's prepared text, which is what the marker is matched
        // against.
        if (!me->fired_ && std::string(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))).find(me->marker_) !=
                               std::string::npos) {
            me->fired_ = true;
            me->act_();
        }
        return 0;
    }

    Db& db_;
    std::string marker_;
    std::function<void()> act_;
    bool fired_ = false;
};

TEST_F(SchedulerPassTest, TaskClosedAfterThePassReadItIsNotStarted) {
    const long long id = addTask(addProfile("Anna").id, NewTask().at("09:00", 30));
    clock.set("2024-03-01 09:10");
    // The marker is the pass's filter on open tasks, so the completion lands between the pass
    // reading the task and writing to it.
    AfterStatement userCompletes(db(), "status IN ('pending','in_progress')",
                                 [&] { tasks.completeInstance(id, 0, false, "gui", "2024-03-01 09:10"); });
    scheduler.tick();
    ASSERT_TRUE(userCompletes.fired());
    // The pass's later write leaves the completed task alone: its status is still done and its
    // completion time is the user's.
    EXPECT_EQ(instance(id).status, TaskStatus::done);
    EXPECT_EQ(instance(id).completed_at, "2024-03-01 09:10");
}

TEST_F(SchedulerPassTest, PassThatSpansMidnightKeepsTheDayItBeganIn) {
    const Person anna = addProfile("Anna");
    const long long early = addTask(anna.id, NewTask().at("00:00", 30));
    clock.set("2024-03-01 23:59:59");
    // Midnight comes while the pass is under way.
    AfterStatement midnight(db(), "FROM person", [&] { clock.advanceSeconds(1); });
    scheduler.tick();
    ASSERT_TRUE(midnight.fired());
    // Still 23:59 of the 1st for the whole pass: the morning task's window ended long ago.
    EXPECT_EQ(instance(early).status, TaskStatus::pending);
    EXPECT_TRUE(instance(early).window_end_notified);
}

TEST_F(SchedulerPassTest, ClosedTaskIsNeitherStartedNorTold) {
    const long long id = addTask(addProfile("Anna").id, NewTask().at("09:00", 30));
    // Completed before its window opened.
    tasks.completeInstance(id, 0, false, "gui", "2024-03-01 08:50");
    // One pass inside the 09:00 to 09:30 window and one after it.
    for (const char* now : {"2024-03-01 09:10", "2024-03-01 09:40"}) {
        clock.set(now);
        scheduler.tick();
    }
    EXPECT_EQ(instance(id).status, TaskStatus::done);
    EXPECT_THAT(takeNotices(), IsEmpty());
}

TEST_F(SchedulerPassTest, TasksWithoutAWindowAreSilent) {
    const Person anna = addProfile("Anna", 1);
    // No start time means no window.
    const long long untimed = addTask(anna.id, NewTask().at("", 30).titled("Untimed"));
    // Zero duration means no window.
    const long long noDuration = addTask(anna.id, NewTask().at("09:00", 0).titled("Instant"));
    // 23:30 plus 60 minutes ends at 00:30 on the next day.
    const long long overMidnight = addTask(anna.id, NewTask().at("23:30", 60).titled("Late"));
    for (const char* now : {"2024-03-01 09:00", "2024-03-01 12:00", "2024-03-01 23:59"}) {
        clock.set(now);
        scheduler.tick();
    }
    for (long long id : {untimed, noDuration}) {
        EXPECT_EQ(instance(id).status, TaskStatus::pending);
        EXPECT_FALSE(instance(id).window_end_notified);
    }
    // Started when its window began; its end lies in the next day, so no notice today.
    EXPECT_EQ(instance(overMidnight).status, TaskStatus::in_progress);
    EXPECT_FALSE(instance(overMidnight).window_end_notified);
    // Every notice the passes queued is an ok one; none of them is an end-of-window notice.
    for (const GuiEvent& e : scheduler.events.drain()) EXPECT_TRUE(e.ok) << e.title << " " << e.body;
}

// Anna's task ends; Boris watches her directly, Clara and Eva through a group, Dmitri only
// for status changes.
class WatcherNoticeTest : public SchedulerFixture {
protected:
    // Chat 200 has an English bot and the third profile has no chat. The fourth profile's watch
    // has its two flags set the other way round from the rest.
    WatcherNoticeTest() {
        anna = addProfile("Anna", 100);
        boris = addProfile("Boris", 200, "en");
        clara = addProfile("Clara");
        dmitri = addProfile("Dmitri", 400);
        eva = addProfile("Eva", 500);
        const ProfileGroup team = groups.create("Team");
        groups.setMembership(team.id, anna.id, true);
        groups.upsertWatch(boris.id, "person", anna.id, true, false);
        groups.upsertWatch(clara.id, "group", team.id, true, false);
        groups.upsertWatch(eva.id, "group", team.id, true, false);
        groups.upsertWatch(dmitri.id, "person", anna.id, false, true);
        // The watchers' own switches play no part in what they hear about Anna.
        for (const Person& w : {boris, clara, eva}) persons.setNotifyFlags(w.id, false, false, false);
        addTask(anna.id, NewTask().at("09:00", 30));
        // 09:31 is one minute after the 09:00 to 09:30 window.
        clock.set("2024-03-01 09:31");
    }
    Person anna, boris, clara, dmitri, eva;
};

TEST_F(WatcherNoticeTest, WatchersHearByTelegramAndTheActiveOneOnTheDesktop) {
    persons.setNotifyFlags(anna.id, true, false, true);  // the owner's switch limits only the owner
    activePerson = clara.id;

    scheduler.tick();

    // The single desktop notice is the active watcher's, and it names the owner; the owner gets
    // none because of the switch set above. Telegram goes to the two watchers with a chat and the
    // window-end flag set, each in its own language, with no keyboard.
    EXPECT_THAT(takeNotices(), ElementsAre(notice("09:00 · Call", std::string("Anna · ") + kCloseRu, false, 15)));
    EXPECT_THAT(takeMessages(), ElementsAre(message(200, std::string("⌛ Anna: 09:00 Call — ") + kCloseEn, ""),
                                            message(500, std::string("⌛ Anna: 09:00 Call — ") + kCloseRu, "")));
}

TEST_F(WatcherNoticeTest, NoWatcherDesktopNoticeWithoutTheActiveProfile) {
    persons.setNotifyFlags(anna.id, true, false, true);
    // With no active profile and no bot, and the owner's switch off, nothing reaches the desktop.
    scheduler.activePerson = nullptr;
    scheduler.outbox = nullptr;
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());
}

TEST_F(WatcherNoticeTest, OwnerIsToldBeforeTheWatchers) {
    activePerson = boris.id;
    settings.setInt("notify_telegram", 0);
    scheduler.tick();
    // The owner's notice comes first, then the active direct watcher's, with the same text.
    EXPECT_THAT(takeNotices(), ElementsAre(notice("09:00 · Call", std::string("Anna · ") + kCloseRu, false, 15),
                                           notice("09:00 · Call", std::string("Anna · ") + kCloseRu, false, 15)));
    EXPECT_THAT(takeMessages(), IsEmpty());
}

// --- A failing pass ---------------------------------------------------------------------------

TEST_F(SchedulerPassTest, FailedMarkKeepsWhatWasMarkedBefore) {
    const long long annaTask = addTask(addProfile("Anna").id);
    const Person boris = addProfile("Boris");
    const long long borisTask = addTask(boris.id);
    // Only updates of the second profile's instance are refused.
    db().exec("CREATE TRIGGER refuse BEFORE UPDATE OF notified ON task_instance WHEN NEW.person_id=" +
              std::to_string(boris.id) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");

    // The first profile's mark survives the failure, so marks are not all rolled back together.
    EXPECT_THROW(scheduler.tick(), SqlError);
    EXPECT_TRUE(instance(annaTask).notified);
    EXPECT_FALSE(instance(borisTask).notified);
    // Both reminders were queued, each before its mark was attempted.
    EXPECT_THAT(takeNotices(), SizeIs(2));

    // Boris's reminder, queued but never marked, comes again with the next pass.
    db().exec("DROP TRIGGER refuse");
    // The unmarked reminder is queued once more, and this time it is marked.
    scheduler.tick();
    EXPECT_THAT(takeNotices(), ElementsAre(notice("10:00 · Call", std::string("Boris · ") + kInFive, true, 0)));
    EXPECT_TRUE(instance(borisTask).notified);
}

TEST_F(SchedulerPassTest, WindowEndMarkedBeforeAFailureIsNotToldTwice) {
    const long long id = addTask(addProfile("Anna").id, NewTask().at("09:00", 30));
    clock.set("2024-03-01 09:31");
    // The owner's step runs before the watcher lookup, which now fails.
    db().exec("ALTER TABLE watch RENAME TO watch_away");  // the watcher lookup fails

    EXPECT_THROW(scheduler.tick(), SqlError);
    // The flag and the owner's notice both came before the failure, so the next pass does not tell
    // the owner again.
    EXPECT_TRUE(instance(id).window_end_notified);
    EXPECT_THAT(takeNotices(), SizeIs(1));  // the owner's, queued before the failure

    db().exec("ALTER TABLE watch_away RENAME TO watch");
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());
}

}  // namespace
