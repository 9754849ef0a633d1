/*
 * Tests GroupRepository over a temporary database, covering three things: profiles joining groups,
 * watch rules that point a watcher at a person or a group with two event flags, and the queries
 * that resolve those rules into profile ids. The helpers create profiles and groups in order, so
 * their ids are 1..n and the tests can name them by number. watchersFor gathers the rules on a
 * profile directly and through each group it belongs to, and it drops duplicates and the profile
 * itself. watchedPersonIds expands group targets without looking at the flags. Later tests check
 * foreign keys, and check which rules and memberships go when a group or profile is removed.
 */
#include "store/group_repository.h"

#include <gtest/gtest.h>

#include "store/db.h"
#include "store/person_repository.h"
#include "support/temp_db.h"

namespace {

using Ids = std::vector<long long>;

class GroupRepositoryTest : public TempDbTest {
protected:
    PersonRepository people{db()};
    GroupRepository groups{db()};

    // Profiles 1..n.
    void makePeople(int n) {
        for (int i = 1; i <= n; ++i) people.create("p" + std::to_string(i));
    }
    // Groups 1..last.
    void makeGroupsUpTo(long long last) {
        for (long long id = 1; id <= last; ++id) groups.create("g" + std::to_string(id));
    }
};

// One upsertWatch call: the watcher profile, the target kind word, the target id, and the overdue
// and status event flags, in that order.
struct Rule {
    long long watcher;
    const char* kind;
    long long target;
    bool overdue;
    bool status;
};

TEST_F(GroupRepositoryTest, WatchersForJoinsDirectAndGroupRulesPerEvent) {
    makePeople(6);
    makeGroupsUpTo(7);
    // Profile 4 is in groups 2 and 7, so group rules on either of them reach it.
    groups.setMembership(2, 4, true);
    groups.setMembership(7, 4, true);
    const Rule rules[] = {
        {1, "person", 4, true, false}, {3, "group", 2, true, true},   {1, "group", 7, true, false},
        {5, "person", 4, false, true}, {4, "group", 2, true, false},  // profile 4 watches its own group
        {6, "team", 2, true, true},                                   // an unknown kind never matches
    };
    for (const Rule& r : rules) groups.upsertWatch(r.watcher, r.kind, r.target, r.overdue, r.status);

    // The overdue rules reaching profile 4 come from 1 (direct), 3 (group 2), 1 (group 7) and 4
    // (group 2); the duplicate 1 and the self-watch by 4 drop, leaving {1, 3}.
    EXPECT_EQ(groups.watchersFor(4, true), (Ids{1, 3}));  // 1 twice, 4 itself left out
    // With the flag false the status rules count instead: 3 through group 2, and 5 directly.
    EXPECT_EQ(groups.watchersFor(4, false), (Ids{3, 5}));
    // The group rules on group 2 reach its members, not profile 2.
    EXPECT_EQ(groups.watchersFor(2, true), Ids{});  // in no group, no rules on it
    EXPECT_EQ(groups.watchersFor(2, false), Ids{});
}

TEST_F(GroupRepositoryTest, WatchedPersonIdsExpandsGroupsAndIgnoresEvents) {
    makePeople(5);
    makeGroupsUpTo(7);
    for (long long member : {1, 3, 5}) groups.setMembership(7, member, true);
    groups.upsertWatch(1, "person", 5, true, false);
    groups.upsertWatch(1, "group", 7, false, true);
    // Watcher 1 reaches 5 directly and 1, 3, 5 through group 7, whatever the flags; after removing
    // the duplicate and itself, {3, 5} remain.
    EXPECT_EQ(groups.watchedPersonIds(1), (Ids{3, 5}));  // 5 twice, 1 itself left out
    EXPECT_EQ(groups.watchedPersonIds(2), Ids{});
}

TEST_F(GroupRepositoryTest, UpsertWatchKeepsOneRowPerTargetAndBothFlagsOffDeletesIt) {
    makePeople(5);
    groups.upsertWatch(1, "person", 5, true, false);
    // A second upsert on the same watcher and target replaces both flags rather than adding a row.
    groups.upsertWatch(1, "person", 5, false, true);
    auto rules = groups.watchesOf(1);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_FALSE(rules[0].evt_overdue);
    EXPECT_TRUE(rules[0].evt_status);
    // With both flags false the rule is deleted outright, not stored as an empty rule.
    groups.upsertWatch(1, "person", 5, false, false);
    EXPECT_TRUE(groups.watchesOf(1).empty());
    groups.upsertWatch(1, "person", 5, false, false);  // deleting a missing rule is no error
}

TEST_F(GroupRepositoryTest, WatchesOfListsGroupRulesFirstThenPersonRulesByTarget) {
    makePeople(4);
    makeGroupsUpTo(3);
    groups.upsertWatch(1, "person", 4, true, false);
    groups.upsertWatch(1, "group", 3, true, false);
    groups.upsertWatch(1, "person", 2, true, true);
    groups.upsertWatch(1, "group", 1, false, true);
    groups.upsertWatch(2, "person", 1, true, false);
    std::vector<std::pair<std::string, long long>> order;
    for (const WatchRule& r : groups.watchesOf(1)) {
        EXPECT_EQ(r.watcher_id, 1);
        order.emplace_back(r.target_kind, r.target_id);
    }
    // Group rules come first, each kind ordered by ascending target id; watcher 2's rule is not
    // listed.
    const decltype(order) expected = {{"group", 1}, {"group", 3}, {"person", 2}, {"person", 4}};
    EXPECT_EQ(order, expected);
}

TEST_F(GroupRepositoryTest, MembershipIsIdempotentAndListsAscend) {
    makePeople(3);
    makeGroupsUpTo(2);
    groups.setMembership(2, 3, true);
    groups.setMembership(2, 1, true);
    // Setting a membership that already exists adds no row, so the table holds three rows, not
    // four.
    groups.setMembership(2, 3, true);
    groups.setMembership(1, 3, true);
    EXPECT_EQ(groups.membersOf(2), (Ids{1, 3}));
    EXPECT_EQ(groups.groupsOf(3), (Ids{1, 2}));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM profile_group_member"), 3);
    groups.setMembership(1, 2, false);  // not a member: nothing happens
    groups.setMembership(2, 3, false);
    EXPECT_EQ(groups.membersOf(2), Ids{1});
}

TEST_F(GroupRepositoryTest, ForeignKeysRefuseUnknownGroupsProfilesAndWatchers) {
    makePeople(1);
    makeGroupsUpTo(1);
    EXPECT_THROW(groups.setMembership(9, 1, true), SqlError);
    EXPECT_THROW(groups.setMembership(1, 9, true), SqlError);
    EXPECT_THROW(groups.upsertWatch(9, "person", 1, true, false), SqlError);
    // Only the watcher is checked against profiles, so a rule may name a profile that does not
    // exist.
    groups.upsertWatch(1, "person", 9, true, false);  // the target is not checked
}

TEST_F(GroupRepositoryTest, CreateAndAllGiveAscendingIdsAndRemovedIdsComeBack) {
    EXPECT_TRUE(groups.all().empty());
    const ProfileGroup a = groups.create("Семья");
    const ProfileGroup b = groups.create("Работа");
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.id, 2);
    EXPECT_EQ(b.name, "Работа");
    groups.remove(b.id);
    // The removed id 2 was the highest, and the next create hands it out again.
    EXPECT_EQ(groups.create("again").id, 2);
    const auto all = groups.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "Семья");
    EXPECT_EQ(all[1].name, "again");
}

TEST_F(GroupRepositoryTest, RenameChangesOnlyThatGroupsName) {
    makePeople(1);
    makeGroupsUpTo(2);
    groups.setMembership(1, 1, true);
    groups.upsertWatch(1, "group", 1, true, true);
    groups.rename(1, "Дом");
    // Renaming a missing group neither throws nor touches the others; memberships and rules on
    // group 1 survive the rename.
    groups.rename(7, "nobody");  // a group that does not exist: nothing happens
    const auto all = groups.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "Дом");
    EXPECT_EQ(all[1].name, "g2");
    EXPECT_EQ(groups.membersOf(1), Ids{1});
    EXPECT_EQ(groups.watchesOf(1).size(), 1u);
}

TEST_F(GroupRepositoryTest, RemovingAGroupTakesItsRulesAndMembershipsOnly) {
    makePeople(3);
    makeGroupsUpTo(2);
    groups.setMembership(1, 2, true);
    groups.setMembership(2, 2, true);
    groups.upsertWatch(1, "group", 1, true, true);
    groups.upsertWatch(1, "group", 2, true, true);
    groups.upsertWatch(1, "person", 3, true, true);
    groups.upsertWatch(3, "person", 1, true, true);  // person 1 as a target: not the group 1

    // Three of the four rules remain: group 1's rule goes, but the group 2 rule and both person
    // rules stay, even the one targeting person id 1.
    groups.remove(1);

    EXPECT_EQ(groups.groupsOf(2), Ids{2});
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM watch WHERE target_kind='group' AND target_id=1"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM watch"), 3);
    EXPECT_EQ(groups.watchersFor(2, false), Ids{1});  // still through group 2
    groups.remove(1);                                 // again: no error
}

TEST_F(GroupRepositoryTest, AFailedGroupRemoveKeepsItsRules) {
    makePeople(2);
    makeGroupsUpTo(1);
    groups.setMembership(1, 2, true);
    groups.upsertWatch(1, "group", 1, true, false);
    // The trigger makes the group delete fail; the rule on group 1 still resolving afterwards
    // shows it was not removed ahead of the failed delete.
    db().exec("CREATE TRIGGER refuse BEFORE DELETE ON profile_group BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(groups.remove(1), SqlError);
    EXPECT_EQ(groups.watchersFor(2, true), Ids{1});
}

TEST_F(GroupRepositoryTest, RulesOnARemovedProfileGoButRulesOnItsGroupsStay) {
    makePeople(3);
    makeGroupsUpTo(1);
    groups.setMembership(1, 2, true);
    groups.setMembership(1, 3, true);
    groups.upsertWatch(1, "person", 2, true, true);
    groups.upsertWatch(1, "group", 1, true, true);
    groups.upsertWatch(2, "person", 3, true, true);

    // Profile 2 leaves group 1, its own rule on 3 goes, and so does watcher 1's rule on it; the
    // group rule stays and now reaches only 3.
    people.remove(2);

    EXPECT_EQ(groups.membersOf(1), Ids{3});
    EXPECT_EQ(groups.watchersFor(3, true), Ids{1});  // 2's own rule went with it
    ASSERT_EQ(groups.watchesOf(1).size(), 1u);
    EXPECT_EQ(groups.watchesOf(1)[0].target_kind, "group");
    EXPECT_EQ(groups.watchedPersonIds(1), Ids{3});
}

}  // namespace
