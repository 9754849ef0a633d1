#include "store/task_autostart.h"

#include "store/db.h"

bool startInstanceIfPending(Db& db, long long instanceId, const std::string& startedAt) {
    // One statement: the status test and the write cannot be split by another thread.
    Statement st(db,
                 "UPDATE task_instance SET status='in_progress', started_at=?, completed_at='', completed_via='' "
                 "WHERE id=? AND status='pending' RETURNING id");
    st.bind(1, startedAt);
    st.bind(2, instanceId);
    return st.step();
}
