/*
 * Keeps profile groups, their members and watch rules, under which a watcher follows one profile,
 * or every member of a group, for overdue or status events. Each method runs its own Statement
 * under the store lock; only group removal spans two statements, inside one Transaction. The two
 * lookups, watchersFor and watchedPersonIds, resolve group rules through memberships within a
 * single query each, drop the profile itself and return ids in ascending order.
 */
#include "store/group_repository.h"

#include <fmt/format.h>

#include "store/db.h"
#include "store/returning_id.h"

namespace {

// Each lookup is one statement, so it sees the rules and memberships of one moment even
// while another thread edits them; UNION gives each id once. {0} is the event's flag column.
constexpr const char* kWatchersFor = R"SQL(
SELECT watcher_id FROM (
  SELECT watcher_id FROM watch WHERE target_kind='person' AND target_id=?1 AND {0}<>0
  UNION
  SELECT w.watcher_id FROM watch w JOIN profile_group_member m ON m.group_id=w.target_id
   WHERE w.target_kind='group' AND m.person_id=?1 AND w.{0}<>0)
WHERE watcher_id<>?1 ORDER BY watcher_id)SQL";

// A rule of any kind but "person" names a group, whatever its events.
constexpr const char* kWatchedPersonIds = R"SQL(
SELECT id FROM (
  SELECT target_id AS id FROM watch WHERE watcher_id=?1 AND target_kind='person'
  UNION
  SELECT m.person_id FROM watch w JOIN profile_group_member m ON m.group_id=w.target_id
   WHERE w.watcher_id=?1 AND w.target_kind<>'person')
WHERE id<>?1 ORDER BY id)SQL";

}  // namespace

// Binds only parameter 1. Every query passed here names its one id as ?1 or as a single ?, so the
// SQL may use the id more than once.
std::vector<long long> GroupRepository::idList(const std::string& sql, long long id) const {
    Statement st(*db_, sql);
    st.bind(1, id);
    std::vector<long long> result;
    while (st.step()) result.push_back(st.colInt(0));
    return result;
}

std::vector<ProfileGroup> GroupRepository::all() const {
    Statement st(*db_, "SELECT id, name FROM profile_group ORDER BY id");
    std::vector<ProfileGroup> groups;
    while (st.step()) groups.push_back({st.colInt(0), st.colText(1)});
    return groups;
}

ProfileGroup GroupRepository::create(const std::string& name) {
    // RETURNING gives the new id from the insert itself; the returned name is the argument,
    // unchanged.
    Statement st(*db_, "INSERT INTO profile_group(name) VALUES(?) RETURNING id");
    st.bind(1, name);
    return {stepReturningId(st), name};
}

void GroupRepository::rename(long long groupId, const std::string& name) {
    Statement st(*db_, "UPDATE profile_group SET name=? WHERE id=?");
    st.bind(1, name);
    st.bind(2, groupId);
    st.exec();
}

// Drops the rules aimed at the target before the row itself, so no rule is left pointing at a
// missing id. It opens no transaction of its own, so the caller wraps both deletes in one. table
// is pasted into the SQL text and must be a fixed table name.
void deleteWatchTarget(Db& db, const std::string& kind, const std::string& table, long long id) {
    {
        Statement rules(db, "DELETE FROM watch WHERE target_kind=? AND target_id=?");
        rules.bind(1, kind);
        rules.bind(2, id);
        rules.exec();
    }
    Statement row(db, "DELETE FROM " + table + " WHERE id=?");
    row.bind(1, id);
    row.exec();
}

void GroupRepository::remove(long long groupId) {
    // A throw between the two deletes rolls both back when tx is destroyed without commit.
    Transaction tx(*db_);
    deleteWatchTarget(*db_, "group", "profile_group", groupId);
    tx.commit();
}

std::vector<long long> GroupRepository::membersOf(long long groupId) const {
    return idList("SELECT person_id FROM profile_group_member WHERE group_id=? ORDER BY person_id", groupId);
}

std::vector<long long> GroupRepository::groupsOf(long long personId) const {
    return idList("SELECT group_id FROM profile_group_member WHERE person_id=? ORDER BY group_id", personId);
}

void GroupRepository::setMembership(long long groupId, long long personId, bool member) {
    // INSERT OR IGNORE makes adding an existing member a no-op. Both statements take the group at
    // 1 and the profile at 2, so one binding serves either.
    Statement st(*db_, member ? "INSERT OR IGNORE INTO profile_group_member(group_id, person_id) VALUES(?, ?)"
                              : "DELETE FROM profile_group_member WHERE group_id=? AND person_id=?");
    st.bind(1, groupId);
    st.bind(2, personId);
    st.exec();
}

// Reads columns in the order watchesOf selects them; each flag is true for any nonzero value.
WatchRule GroupRepository::rowToWatch(const Statement& st) {
    return {st.colInt(0), st.colText(1), st.colInt(2), st.colInt(3) != 0, st.colInt(4) != 0};
}

void GroupRepository::upsertWatch(long long watcherId, const std::string& targetKind, long long targetId,
                                  bool evtOverdue, bool evtStatus) {
    // A rule with neither event would never fire, so clearing both flags deletes the rule instead
    // of storing it.
    if (!evtOverdue && !evtStatus) {
        Statement st(*db_, "DELETE FROM watch WHERE watcher_id=? AND target_kind=? AND target_id=?");
        st.bind(1, watcherId);
        st.bind(2, targetKind);
        st.bind(3, targetId);
        st.exec();
        return;
    }
    // SQLite requires a unique index on the three conflict columns. An existing rule keeps its row
    // and takes the new flags.
    Statement st(*db_,
                 "INSERT INTO watch(watcher_id, target_kind, target_id, evt_overdue, evt_status) "
                 "VALUES(?, ?, ?, ?, ?) ON CONFLICT(watcher_id, target_kind, target_id) "
                 "DO UPDATE SET evt_overdue=excluded.evt_overdue, evt_status=excluded.evt_status");
    st.bind(1, watcherId);
    st.bind(2, targetKind);
    st.bind(3, targetId);
    st.bind(4, static_cast<long long>(evtOverdue));
    st.bind(5, static_cast<long long>(evtStatus));
    st.exec();
}

std::vector<WatchRule> GroupRepository::watchesOf(long long watcherId) const {
    Statement st(*db_,
                 "SELECT watcher_id, target_kind, target_id, evt_overdue, evt_status FROM watch "
                 "WHERE watcher_id=? ORDER BY target_kind, target_id");
    st.bind(1, watcherId);
    std::vector<WatchRule> rules;
    while (st.step()) rules.push_back(rowToWatch(st));
    return rules;
}

std::vector<long long> GroupRepository::watchersFor(long long personId, bool overdue) const {
    // overdue picks the evt_overdue column, otherwise evt_status. The column name goes into the
    // SQL text through {0}, while the profile id is bound.
    return idList(fmt::format(kWatchersFor, overdue ? "evt_overdue" : "evt_status"), personId);
}

std::vector<long long> GroupRepository::watchedPersonIds(long long watcherId) const {
    return idList(kWatchedPersonIds, watcherId);
}
