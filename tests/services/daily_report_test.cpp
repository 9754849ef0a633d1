// The day report: due at the first pass at or after `day_report_time`, once per profile and
// day, recorded in `last_report_date_<id>` before anything is counted or sent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/daily_report.h"
#include "support/scheduler_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The reply markup every report message carries: one inline button with callback data "m:today".
// The Russian and English constants differ only in the button text, which follows the profile's
// language.
constexpr const char* kTodayButtonRu = R"({"inline_keyboard":[[{"callback_data":"m:today","text":"📋 Сегодня"}]]})";
constexpr const char* kTodayButtonEn = R"({"inline_keyboard":[[{"callback_data":"m:today","text":"📋 Today"}]]})";

// Each test sets the fixture's clock, runs one scheduler pass with tick() and then reads the
// notices, messages and settings that pass produced.
class DailyReportTest : public SchedulerFixture {
protected:
    // Untimed tasks, so no reminder or window notice mixes in.
    long long addDayTask(long long personId, const std::string& date = "") {
        return addTask(personId, NewTask().at("", 0).titled("Chore").on(date));
    }
    // Reads the profile's last-report date from settings; the fallback "none" tells an unset key
    // apart from any real date.
    std::string reportDate(long long personId) { return settings.get(sched::lastReportDateKey(personId), "none"); }
};

TEST_F(DailyReportTest, SentAtTheReportTimeOncePerDay) {
    const Person anna = addProfile("Anna", 777);
    // One task done and one skipped give the counters done 1 and skipped 1.
    tasks.completeInstance(addDayTask(anna.id), 0, false, "gui", "2024-03-01 12:00");
    tasks.setSkipped(addDayTask(anna.id));
    addDayTask(anna.id);  // pending: counted in the total, not shown

    // One minute before the report time nothing goes out and no date is written. With no
    // day_report_time set here, the report falls due at 21:00.
    clock.set("2024-03-01 20:59");
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());
    EXPECT_EQ(reportDate(anna.id), "none");

    clock.set("2024-03-01 21:00");
    scheduler.tick();
    const std::string counters = "завершено 1 · в процессе 0 · пропущено 1 · перенесено 0";
    // The same report goes to both channels. The desktop notice carries the title and the
    // counters. The message to chat 777 carries the moon heading, the compact weekday and date,
    // the counters and the Today button.
    EXPECT_THAT(takeNotices(), ElementsAre(notice("Отчёт дня", counters, true, 0)));
    EXPECT_THAT(takeMessages(), ElementsAre(message(777, "🌙 Отчёт дня, пт 01.03\n" + counters, kTodayButtonRu)));
    EXPECT_EQ(reportDate(anna.id), "2024-03-01");

    // A later pass on the same day finds that day's date already recorded and stays silent.
    clock.set("2024-03-01 23:30");
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());

    // The next day brings the next report.
    addDayTask(anna.id, "2024-03-02");
    // No pass ran at 21:00 on this day, so the 22:30 pass is the first at or after the report time
    // and reports. The day's only task is pending, so all four counters are 0.
    clock.set("2024-03-02 22:30");
    scheduler.tick();
    EXPECT_THAT(takeNotices(),
                ElementsAre(notice("Отчёт дня", "завершено 0 · в процессе 0 · пропущено 0 · перенесено 0", true, 0)));
    EXPECT_EQ(reportDate(anna.id), "2024-03-02");
}

// The report names its day, so it is the one message that may go out after a long outage.
TEST_F(DailyReportTest, OnlyTheReportKeepsItsDayInTheOutbox) {
    const Person anna = addProfile("Anna", 777);
    addDayTask(anna.id);
    addTask(anna.id, NewTask().at("21:03", 30).titled("Call"));
    clock.set("2024-03-01 21:00");
    scheduler.tick();
    // One pass queues both the report and the notice for the 21:03 task. Only the message whose
    // text starts with the moon sign may have keepsItsDay set.
    const std::vector<bot::OutMessage> queued = outbox.drain();
    ASSERT_EQ(queued.size(), 2u);
    for (const bot::OutMessage& m : queued) EXPECT_EQ(m.keepsItsDay, m.text.starts_with("🌙")) << m.text;
}

TEST_F(DailyReportTest, DayWithoutTasksIsRecordedButNotReported) {
    const Person anna = addProfile("Anna", 777);
    // With no tasks the pass still writes the date. So the task added afterwards cannot bring a
    // report on the same day.
    clock.set("2024-03-01 21:00");
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());
    EXPECT_THAT(takeMessages(), IsEmpty());
    EXPECT_EQ(reportDate(anna.id), "2024-03-01");

    // A task added later that day does not bring a report.
    addDayTask(anna.id);
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());
}

TEST_F(DailyReportTest, ProfileSwitchOffStillMovesTheDate) {
    const Person anna = addProfile("Anna", 777);
    addDayTask(anna.id);
    // The third flag switches the report off for this profile. The date moves anyway, so switching
    // it back on later that day brings no late report.
    persons.setNotifyFlags(anna.id, true, true, false);
    clock.set("2024-03-01 21:00");
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());
    EXPECT_THAT(takeMessages(), IsEmpty());
    EXPECT_EQ(reportDate(anna.id), "2024-03-01");

    persons.setNotifyFlags(anna.id, true, true, true);
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());
}

TEST_F(DailyReportTest, BothChannelsOffStillMoveTheDate) {
    const Person anna = addProfile("Anna", 777);
    addDayTask(anna.id);
    // Turning off both the desktop and the Telegram channel suppresses all output, but the day is
    // still marked as reported.
    settings.setInt("notify_gui", 0);
    settings.setInt("notify_telegram", 0);
    clock.set("2024-03-01 21:00");
    scheduler.tick();
    EXPECT_THAT(takeNotices(), IsEmpty());
    EXPECT_THAT(takeMessages(), IsEmpty());
    EXPECT_EQ(reportDate(anna.id), "2024-03-01");
}

TEST_F(DailyReportTest, UnreadableReportTimeSwitchesTheReportOff) {
    const Person anna = addProfile("Anna");
    addDayTask(anna.id);
    clock.set("2024-03-01 23:59");
    // Each value is refused: a one-digit hour, hour 24, minute 60, an empty string and a dash
    // separator. At 23:59 any valid time is already due, so silence and an unmoved date show the
    // setting was refused and not merely not yet reached.
    for (const char* time : {"9:00", "24:00", "21:60", "", "21-00"}) {
        settings.set("day_report_time", time);
        scheduler.tick();
        EXPECT_THAT(takeNotices(), IsEmpty()) << '"' << time << '"';
        EXPECT_EQ(reportDate(anna.id), "none") << '"' << time << '"';
    }
    // 08:00 is readable and long past at 23:59, so this same pass records the date.
    settings.set("day_report_time", "08:00");
    scheduler.tick();
    EXPECT_EQ(reportDate(anna.id), "2024-03-01");
}

TEST_F(DailyReportTest, SeveralProfilesEachInTheirOwnLanguage) {
    const Person anna = addProfile("Anna");
    const Person boris = addProfile("Boris", 200, "en");
    addDayTask(anna.id);
    // Boris's only task is started, so his counters show one task in progress.
    tasks.startInstance(addDayTask(boris.id), "2024-03-01 10:00");
    clock.set("2024-03-01 21:00");

    // Only Boris gets a message, since Anna was added without a chat id. With two profiles, each
    // notice title carries the profile name.
    scheduler.tick();

    EXPECT_THAT(takeNotices(),
                ElementsAre(notice("Отчёт дня · Anna", "завершено 0 · в процессе 0 · пропущено 0 · перенесено 0", true, 0),
                            notice("Отчёт дня · Boris", "завершено 0 · в процессе 1 · пропущено 0 · перенесено 0", true,
                                   0)));
    // English text; the weekday of the compact date follows the window's language.
    EXPECT_THAT(takeMessages(),
                ElementsAre(message(200, "🌙 Day report, пт 01.03\ndone 0 · in progress 1 · skipped 0 · postponed 0",
                                    kTodayButtonEn)));
}

}  // namespace
