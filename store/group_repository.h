#pragma once
// Profile groups, their members and the watch rules by which one profile hears about
// another's tasks (directly or through a group).

#include <string>
#include <vector>

class Db;
class Statement;

// Deletes a profile ("person", table person) or a group ("group", table profile_group) and
// first the watch rules that target it: a rule's target has no foreign key to take them.
// Both texts are the program's own constants. Runs in the caller's transaction.
void deleteWatchTarget(Db& db, const std::string& kind, const std::string& table, long long id);

struct ProfileGroup {
    long long id = 0;
    std::string name;
};

struct WatchRule {
    long long watcher_id = 0;
    std::string target_kind;  // "person" or "group"
    long long target_id = 0;
    bool evt_overdue = true;
    bool evt_status = false;
};

class GroupRepository {
public:
    explicit GroupRepository(Db& db) : db_(&db) {}

    std::vector<ProfileGroup> all() const;
    ProfileGroup create(const std::string& name);
    void rename(long long groupId, const std::string& name);
    // Deletes the group and the rules that target it; its memberships go by cascade.
    void remove(long long groupId);

    std::vector<long long> membersOf(long long groupId) const;
    std::vector<long long> groupsOf(long long personId) const;
    void setMembership(long long groupId, long long personId, bool member);

    static WatchRule rowToWatch(const Statement& st);
    // Both flags false deletes the rule: a stored rule always covers some event.
    void upsertWatch(long long watcherId, const std::string& targetKind, long long targetId, bool evtOverdue,
                     bool evtStatus);
    // Group rules first, then person rules, each by target id.
    std::vector<WatchRule> watchesOf(long long watcherId) const;

    // Who hears about personId's overdue tasks (overdue) or status changes (!overdue), directly
    // or through one of its groups; ascending, each once, never personId itself.
    std::vector<long long> watchersFor(long long personId, bool overdue) const;
    // Every profile that watcherId watches for any event, groups expanded to their members;
    // ascending, each once, never watcherId itself.
    std::vector<long long> watchedPersonIds(long long watcherId) const;

private:
    // Column 0 of every row of a statement whose parameters all name one id (?1).
    std::vector<long long> idList(const std::string& sql, long long id) const;

    Db* db_;
};
