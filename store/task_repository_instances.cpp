// The operations of TaskRepository on one instance: read, edit, delete, the status
// setters, the copy to another date and the scheduler's notice flags.
//
// The setters are unconditional: which action is offered when is the callers' rule.

#include <string>

#include "core/money.h"
#include "store/db.h"
#include "store/task_repository.h"
#include "store/task_rows.h"

namespace {

// One prepared update, run for every id of the list in one transaction.
void execForEachId(Db& db, const char* sql, const std::vector<long long>& ids) {
    // With an empty list no transaction is opened and nothing runs.
    if (ids.empty()) return;
    Transaction tx(db);
    {
        // One prepared statement serves every id. The inner scope ends it before the commit.
        Statement st(db, sql);
        for (long long id : ids) {
            // Clears the previous run so the statement can be bound and run again.
            st.reset();
            st.bind(1, id);
            st.exec();
        }
    }
    tx.commit();
}

}  // namespace

std::optional<TaskInstance> TaskRepository::instance(long long id) const {
    Statement st(*db_, std::string("SELECT ") + kInstanceColumns + " FROM task_instance WHERE id=?");
    st.bind(1, id);
    return readInstance(st);
}

void TaskRepository::updateInstanceFields(const TaskInstance& instance) {
    // The amount is checked before anything is written.
    money::requireInRange(instance.planned_amount_minor);
    Statement st(*db_, std::string("UPDATE task_instance SET ") + kCopiedFieldsSet + " WHERE id=?");
    // bindCopiedFields returns the next free parameter index, which is where the id goes.
    st.bind(bindCopiedFields(st, 1, instance), instance.id);
    st.exec();
}

void TaskRepository::deleteInstance(long long id) {
    // The user deleted this day of the series: the materializer must not make it again. The
    // mark goes with the row in one transaction, and with the series or profile by the schema.
    Transaction tx(*db_);
    // The mark is read from the row itself, so it must be taken before the delete: in the other
    // order the SELECT would find nothing. OR IGNORE keeps a date that is already marked from
    // failing. An unknown id touches neither table.
    execWithId(*db_,
               "INSERT OR IGNORE INTO task_deleted_date(series_id, person_id, date) "
               "SELECT series_id, person_id, date FROM task_instance WHERE id=?",
               id);
    execWithId(*db_, "DELETE FROM task_instance WHERE id=?", id);
    tx.commit();
}

void TaskRepository::startInstance(long long id, const std::string& startedAt) {
    // Starting clears any earlier completion, so an instance that was done and is started again
    // carries no completed_at or completed_via.
    Statement st(*db_,
                 "UPDATE task_instance SET status='in_progress', started_at=?, completed_at='', completed_via='' "
                 "WHERE id=?");
    st.bind(1, startedAt);
    st.bind(2, id);
    st.exec();
}

void TaskRepository::completeInstance(long long id, long long actualMinor, bool adjusted, const std::string& via,
                                      const std::string& at) {
    money::requireInRange(actualMinor);
    Statement st(*db_,
                 "UPDATE task_instance SET status='done', completed_at=?, completed_via=?, actual_amount_minor=?, "
                 "amount_adjusted=? WHERE id=?");
    st.bind(1, at);
    st.bind(2, via);
    st.bind(3, actualMinor);
    st.bind(4, adjusted ? 1LL : 0LL);
    st.bind(5, id);
    st.exec();
}

void TaskRepository::setSkipped(long long id) {
    execWithId(*db_,
               "UPDATE task_instance SET status='skipped', completed_at='', completed_via='', started_at='' WHERE id=?",
               id);
}

void TaskRepository::setPostponed(long long id, const std::string& toDate) {
    Statement st(*db_,
                 "UPDATE task_instance SET status='postponed', postponed_to_date=?, completed_at='', "
                 "completed_via='', started_at='' WHERE id=?");
    st.bind(1, toDate);
    st.bind(2, id);
    st.exec();
}

// Undoes every field the status setters and the window-end notice write. The notified flag is left
// as it is.
void TaskRepository::resetToPending(long long id) {
    execWithId(*db_,
               "UPDATE task_instance SET status='pending', completed_at='', completed_via='', started_at='', "
               "actual_amount_minor=0, amount_adjusted=0, postponed_to_date='', window_end_notified=0 WHERE id=?",
               id);
}

long long TaskRepository::copyInstanceToDate(long long id, const std::string& date) {
    Transaction tx(*db_);
    long long target = 0;
    {
        // Only the listed fields are copied, so status, timestamps and flags take the table's
        // column defaults. If the insert is refused as a duplicate, it is skipped and the target
        // date keeps its existing row.
        Statement copy(*db_,
                       "INSERT OR IGNORE INTO task_instance(series_id, person_id, date, title, notes, category, "
                       "start_time, duration_min, reschedulable, planned_amount_minor, finance_category) "
                       "SELECT series_id, person_id, ?, title, notes, category, start_time, duration_min, "
                       "reschedulable, planned_amount_minor, finance_category FROM task_instance WHERE id=?");
        copy.bind(1, date);
        copy.bind(2, id);
        copy.exec();
    }
    {
        // Finds the target through the source's series, whether it was just inserted or already
        // existed.
        Statement find(
            *db_,
            "SELECT n.id, EXISTS(SELECT 1 FROM task_checkitem c WHERE c.instance_id=n.id) "
            "FROM task_instance n JOIN task_instance s ON s.id=? WHERE n.series_id=s.series_id AND n.date=?");
        find.bind(1, id);
        find.bind(2, date);
        if (!find.step()) return 0;  // no source: nothing was inserted, the rollback is empty
        target = find.colInt(0);
        const bool targetHasItems = find.colInt(1) != 0;
        // A target that already has lines keeps them. An empty target gets the source's lines,
        // with their checked state and order.
        if (!targetHasItems) {
            Statement items(*db_,
                            "INSERT INTO task_checkitem(series_id, instance_id, title, checked, sort_order) "
                            "SELECT series_id, ?, title, checked, sort_order FROM task_checkitem "
                            "WHERE instance_id=? ORDER BY sort_order, id");
            items.bind(1, target);
            items.bind(2, id);
            items.exec();
        }
    }
    tx.commit();
    return target;
}

long long TaskRepository::postponeInstance(long long id, const std::string& toDate) {
    // Marking the source and making the copy share this transaction. The return value is the
    // copy's id, or 0 when the source does not exist.
    Transaction tx(*db_);
    setPostponed(id, toDate);
    long long target = copyInstanceToDate(id, toDate);
    tx.commit();
    return target;
}

void TaskRepository::markNotified(const std::vector<long long>& ids) {
    execForEachId(*db_, "UPDATE task_instance SET notified=1 WHERE id=?", ids);
}

void TaskRepository::markWindowEndNotified(const std::vector<long long>& ids) {
    execForEachId(*db_, "UPDATE task_instance SET window_end_notified=1 WHERE id=?", ids);
}

std::optional<TaskInstance> TaskRepository::runningInstance(long long personId) const {
    Statement st(*db_, std::string("SELECT ") + kInstanceColumns +
                           " FROM task_instance WHERE person_id=? AND status='in_progress' "
                           "ORDER BY started_at DESC, id DESC LIMIT 1");
    st.bind(1, personId);
    return readInstance(st);
}
