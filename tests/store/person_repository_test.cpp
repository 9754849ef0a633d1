/*
 * Tests PersonRepository on a temporary store: creating profiles with their defaults, listing,
 * per-column setters, Telegram link codes and chat ids, and removal. Removal tests add related
 * rows through GroupRepository, FinanceRepository, TimeEntryRepository and SettingsRepository,
 * then count rows per table to show what goes with the profile and what stays.
 */
#include "store/person_repository.h"

#include <gtest/gtest.h>

#include "store/db.h"
#include "store/finance_repository.h"
#include "store/group_repository.h"
#include "store/settings_repository.h"
#include "store/time_entry_repository.h"
#include "support/task_rows_sql.h"
#include "support/temp_db.h"

namespace {

class PersonRepositoryTest : public TempDbTest {
protected:
    PersonRepository people{db()};
    GroupRepository groups{db()};
    SettingsRepository settings{db()};

    // where is pasted into the SQL as is; passing "1" counts the whole table.
    long long count(const std::string& table, const std::string& where) {
        return queryInt("SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }
};

// Each default is checked on both the returned Person and the row read back, so a default set only
// in C++ or only in the schema fails.
TEST_F(PersonRepositoryTest, CreateGivesDefaultsThatTheRowHoldsToo) {
    const Person made = people.create("Аня");
    EXPECT_EQ(made.id, 1);
    const auto read = people.get(1);
    ASSERT_TRUE(read);
    for (const Person& p : {made, *read}) {
        EXPECT_EQ(p.name, "Аня");
        EXPECT_EQ(p.telegram_chat_id, -1);
        EXPECT_EQ(p.telegram_link_code, "");
        EXPECT_EQ(p.telegram_link_expires_at, "");
        EXPECT_EQ(p.bot_lang, "ru");
        EXPECT_TRUE(p.notify_reminders && p.notify_overdue && p.notify_report);
    }
    // An id that was never created gives an empty result.
    EXPECT_FALSE(people.get(2));
}

// all() orders by id, not by name: "b" was created first and comes first.
TEST_F(PersonRepositoryTest, AllIsEmptyThenAscendingById) {
    EXPECT_TRUE(people.all().empty());
    people.create("b");
    people.create("a");
    people.create("c");
    const auto all = people.all();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "b");
    EXPECT_EQ(all[2].id, 3);
}

// Only the empty string is read as ru; case is not folded, so "EN" stays "EN".
TEST_F(PersonRepositoryTest, BotLangReadsTheEmptyTextAsRussianAndAnythingElseUnchanged) {
    const long long id = people.create("x").id;
    const std::pair<const char*, const char*> cases[] = {{"", "ru"}, {"en", "en"}, {"EN", "EN"}, {"de", "de"}};
    for (const auto& [stored, read] : cases) {
        people.setBotLang(id, stored);
        EXPECT_EQ(people.get(id)->bot_lang, read) << "stored '" << stored << "'";
    }
}

// Each case turns one flag off at a time and then all three, so a setter that writes the wrong
// column, or touches the name, shows here.
TEST_F(PersonRepositoryTest, SettersWriteOnlyTheirOwnColumns) {
    const long long id = people.create("old").id;
    people.rename(id, "new");
    const bool flagCases[][3] = {{false, true, true}, {true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& f : flagCases) {
        people.setNotifyFlags(id, f[0], f[1], f[2]);
        const Person p = *people.get(id);
        EXPECT_EQ(p.notify_reminders, f[0]);
        EXPECT_EQ(p.notify_overdue, f[1]);
        EXPECT_EQ(p.notify_report, f[2]);
        EXPECT_EQ(p.name, "new");
    }
    people.rename(99, "nobody");  // no such profile: no error, nothing written
    EXPECT_EQ(people.all().size(), 1u);
}

// The expiry in 2000 is long past, yet the code is still found, so this lookup ignores expiry; it
// is also case-sensitive.
TEST_F(PersonRepositoryTest, LinkCodeIsFoundWhateverItsExpiryButNeverWhenEmpty) {
    const long long a = people.create("a").id;
    people.create("b");
    EXPECT_FALSE(people.findByLinkCode(""));  // every profile has the empty code
    people.setLinkCode(a, "K7Q2ZX", "2000-01-01 00:00");
    const auto found = people.findByLinkCode("K7Q2ZX");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, a);
    EXPECT_EQ(found->telegram_link_expires_at, "2000-01-01 00:00");
    EXPECT_FALSE(people.findByLinkCode("k7q2zx"));
    EXPECT_FALSE(people.findByLinkCode(""));
}

// Linking clears the code and its expiry; linking with -1, the default chat id, unlinks, and the
// old chat id then finds nobody.
TEST_F(PersonRepositoryTest, LinkingConsumesTheCodeAndUnlinkingKeepsItEmpty) {
    const long long id = people.create("a").id;
    people.setLinkCode(id, "ABC123", "2024-03-01 10:15");
    people.linkTelegram(id, 12345);
    Person p = *people.get(id);
    EXPECT_EQ(p.telegram_chat_id, 12345);
    EXPECT_EQ(p.telegram_link_code, "");
    EXPECT_EQ(p.telegram_link_expires_at, "");
    EXPECT_EQ(people.findByChatId(12345)->id, id);
    EXPECT_FALSE(people.findByLinkCode("ABC123"));

    people.linkTelegram(id, -1);
    p = *people.get(id);
    EXPECT_EQ(p.telegram_chat_id, -1);
    EXPECT_EQ(p.telegram_link_code, "");
    EXPECT_FALSE(people.findByChatId(12345));
}

// Third is linked before second, yet the shared chat finds second, the lower id.
TEST_F(PersonRepositoryTest, ChatIdsAreSigned64BitAndTheLowestIdWinsASharedChat) {
    const long long big = -1001234567890123LL;  // a Telegram group chat id
    people.create("first");
    const long long second = people.create("second").id;
    const long long third = people.create("third").id;
    people.linkTelegram(third, big);
    people.linkTelegram(second, big);
    EXPECT_EQ(people.findByChatId(big)->id, second);
}

// Surrounds the removed profile with every kind of related row: memberships, watch rules that
// target it, that it holds and that target its group, its task with a checkitem, and another
// profile's finance row and time entry that point at its task.
TEST_F(PersonRepositoryTest, RemoveTakesEverythingOfTheProfileAndNothingOfOthers) {
    const long long gone = people.create("gone").id;
    const long long stays = people.create("stays").id;
    const long long watcher = people.create("watcher").id;
    const long long group = groups.create("family").id;
    groups.setMembership(group, gone, true);
    groups.setMembership(group, stays, true);
    groups.upsertWatch(watcher, "person", gone, true, true);   // targets it: goes
    groups.upsertWatch(watcher, "group", group, true, false);  // on its group: stays
    groups.upsertWatch(gone, "person", stays, true, false);    // it watches: goes
    groups.upsertWatch(watcher, "person", stays, true, false);

    const long long goneTask = insertTaskRow(db(), gone, "2024-03-01");
    // Only gone's task exists at this point, so the single checkitem belongs to it.
    db().exec("INSERT INTO task_checkitem(series_id, instance_id, title) SELECT series_id, id, 'c' FROM task_instance");
    insertTaskRow(db(), stays, "2024-03-01");
    FinanceRepository finance(db());
    FinanceTransaction own;
    own.person_id = gone;
    own.amount_minor = 100;
    own.date = "2024-03-01";
    own.instance_id = goneTask;
    finance.add(own);
    FinanceTransaction other = own;  // another profile's money on the removed profile's task
    other.person_id = stays;
    finance.add(other);
    TimeEntryRepository times(db());
    times.start(gone, goneTask, "mine");
    times.start(stays, goneTask, "theirs");

    people.remove(gone);

    EXPECT_FALSE(people.get(gone));
    EXPECT_EQ(count("task_series", "person_id=" + std::to_string(gone)), 0);
    EXPECT_EQ(count("task_instance", "person_id=" + std::to_string(gone)), 0);
    EXPECT_EQ(count("task_checkitem", "1"), 0);
    EXPECT_EQ(count("profile_group_member", "1"), 1);
    EXPECT_EQ(groups.membersOf(group), std::vector<long long>{stays});
    EXPECT_EQ(count("watch", "1"), 2);  // the group rule and the rule on "stays"
    EXPECT_EQ(count("watch", "target_kind='group'"), 1);
    EXPECT_EQ(count("finance_transaction", "1"), 1);
    // The other profile's transaction stays but loses its link to the removed task.
    EXPECT_EQ(count("finance_transaction", "person_id=" + std::to_string(stays) + " AND instance_id IS NULL"), 1);
    EXPECT_EQ(count("time_entry", "1"), 1);
    // stays' time entry is still running, now without a task.
    EXPECT_FALSE(times.running(stays)->task_instance_id);
    EXPECT_EQ(count("task_instance", "person_id=" + std::to_string(stays)), 1);
    people.remove(gone);  // again: nothing to do, no error
}

// Settings keys carry the profile id and ids are given again after a removal, so remove must clear
// every key of perProfileSettingKeys for that id while the kept profile's keys keep their values.
TEST_F(PersonRepositoryTest, ANewProfileWithARemovedProfilesIdStartsWithoutItsSettings) {
    const long long kept = people.create("kept").id;
    const long long gone = people.create("gone").id;
    for (long long id : {kept, gone}) {
        settings.set("apply_batches_" + std::to_string(id), R"([{"series":[1,2]}])");
        settings.set("last_apply_series_" + std::to_string(id), "1,2");
        settings.set("last_report_date_" + std::to_string(id), "2024-03-01");
    }
    people.remove(gone);
    const long long reborn = people.create("new").id;
    ASSERT_EQ(reborn, gone);  // ids are given again
    // For the reused id each key reads as the empty string, not as the fallback "none" given to
    // get.
    for (const std::string& key : perProfileSettingKeys(reborn)) EXPECT_EQ(settings.get(key, "none"), "") << key;
    for (const std::string& key : perProfileSettingKeys(kept)) EXPECT_NE(settings.get(key, ""), "") << key;
}

// A trigger makes the person delete abort; remove must throw SqlError and the watch rule on the
// target must still be there, so the rule cleanup must not be committed apart from the failed
// delete.
TEST_F(PersonRepositoryTest, AFailedRemoveLeavesTheRulesOnTheProfileInPlace) {
    const long long target = people.create("target").id;
    const long long watcher = people.create("watcher").id;
    groups.upsertWatch(watcher, "person", target, true, false);
    db().exec("CREATE TRIGGER refuse BEFORE DELETE ON person BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(people.remove(target), SqlError);
    EXPECT_TRUE(people.get(target));
    EXPECT_EQ(groups.watchersFor(target, true), std::vector<long long>{watcher});
}

}  // namespace
