/*
 * Carries out status changes that apply only while a task is still in one of the given statuses.
 * Each one builds "UPDATE … WHERE id=? AND status IN (…) RETURNING id" and binds its own fields
 * first, then the id, then the allowed status words. A row coming back from step() shows that the
 * update matched. statusCondition and bindStatuses both walk kAllStatuses in the same order, so
 * the number of placeholders and the bound words agree.
 */
#include "store/task_transitions.h"

#include "core/money.h"
#include "store/db.h"

namespace {

// Both helpers iterate this array, so a status left out of it could never be matched, even if a
// set contained it.
constexpr TaskStatus kAllStatuses[] = {TaskStatus::pending, TaskStatus::in_progress, TaskStatus::done,
                                       TaskStatus::skipped, TaskStatus::postponed};

// " AND status IN (?,…) RETURNING id" with one parameter per status of the set.
std::string statusCondition(StatusSet from) {
    // For example, {pending, in_progress} gives " AND status IN (?,?) RETURNING id".
    std::string sql = " AND status IN (";
    bool first = true;
    for (TaskStatus s : kAllStatuses) {
        if (!from.has(s)) continue;
        sql += first ? "?" : ",?";
        first = false;
    }
    // IN (NULL) is never true in SQL, so no row is updated and step() returns false.
    if (first) sql += "NULL";  // an empty set matches nothing
    return sql + ") RETURNING id";
}

// Binds the set's status words from parameter `index` on.
void bindStatuses(Statement& st, int index, StatusSet from) {
    // The index moves one step per bound word: startInstanceIf with kOpenStatuses binds "pending"
    // at 3 and "in_progress" at 4.
    for (TaskStatus s : kAllStatuses)
        if (from.has(s)) st.bind(index++, std::string(taskStatusWord(s)));
}

}  // namespace

bool startInstanceIf(Db& db, long long id, const std::string& startedAt, StatusSet from) {
    Statement st(db,
                 "UPDATE task_instance SET status='in_progress', started_at=?, completed_at='', completed_via='' "
                 "WHERE id=?" + statusCondition(from));
    st.bind(1, startedAt);
    st.bind(2, id);
    bindStatuses(st, 3, from);
    // step() is true only when RETURNING produced a row, which means the status test passed and
    // the row was changed.
    return st.step();
}

bool completeInstanceIf(Db& db, long long id, long long actualMinor, bool adjusted, const std::string& via,
                        const std::string& at, StatusSet from) {
    money::requireInRange(actualMinor);  // nothing stored beyond the money range
    Statement st(db,
                 "UPDATE task_instance SET status='done', completed_at=?, completed_via=?, actual_amount_minor=?, "
                 "amount_adjusted=? WHERE id=?" + statusCondition(from));
    st.bind(1, at);
    st.bind(2, via);
    st.bind(3, actualMinor);
    st.bind(4, adjusted ? 1LL : 0LL);
    st.bind(5, id);
    bindStatuses(st, 6, from);
    return st.step();
}

bool skipInstanceIf(Db& db, long long id, StatusSet from) {
    Statement st(db,
                 "UPDATE task_instance SET status='skipped', completed_at='', completed_via='', started_at='' "
                 "WHERE id=?" + statusCondition(from));
    st.bind(1, id);
    bindStatuses(st, 2, from);
    return st.step();
}

// The target date is stored here, and resetToPendingIf clears it again.
bool postponeInstanceIf(Db& db, long long id, const std::string& toDate, StatusSet from) {
    Statement st(db,
                 "UPDATE task_instance SET status='postponed', postponed_to_date=?, completed_at='', "
                 "completed_via='', started_at='' WHERE id=?" + statusCondition(from));
    st.bind(1, toDate);
    st.bind(2, id);
    bindStatuses(st, 3, from);
    return st.step();
}

// window_end_notified goes back to 0, so markWindowEndNotifiedIfOpen can mark the row again once
// it is open.
bool resetToPendingIf(Db& db, long long id, StatusSet from) {
    // Keeps notified, so an undone task is not reminded again.
    Statement st(db,
                 "UPDATE task_instance SET status='pending', completed_at='', completed_via='', started_at='', "
                 "actual_amount_minor=0, amount_adjusted=0, postponed_to_date='', window_end_notified=0 "
                 "WHERE id=?" + statusCondition(from));
    st.bind(1, id);
    bindStatuses(st, 2, from);
    return st.step();
}

std::vector<long long> markWindowEndNotifiedIfOpen(Db& db, const std::vector<long long>& ids) {
    std::vector<long long> marked;
    if (ids.empty()) return marked;
    Transaction tx(db);
    {
        // The window_end_notified=0 test makes each id count once. A second call, or an id
        // repeated in the list, finds the flag already set and is not returned again.
        Statement st(db, "UPDATE task_instance SET window_end_notified=1 WHERE id=? AND window_end_notified=0" +
                             statusCondition(kOpenStatuses));
        for (long long id : ids) {
            // The same prepared statement is reset and bound again for each id: parameter 1 is the
            // id, and 2-3 are the open statuses.
            st.reset();
            st.bind(1, id);
            bindStatuses(st, 2, kOpenStatuses);
            if (st.step()) marked.push_back(id);
        }
    }
    tx.commit();
    return marked;
}
