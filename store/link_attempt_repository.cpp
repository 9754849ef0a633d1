/*
 * Keeps a log of wrong link codes by chat and minute. Each wrong code prunes the old rows and adds
 * its own in one transaction, and the two counts read the log back.
 */
#include "store/link_attempt_repository.h"

#include "store/db.h"

void LinkAttemptRepository::noteWrong(long long chatId, long long minute, long long keepMinutes) {
    Transaction tx(*db_);
    Statement forget(*db_, "DELETE FROM bot_wrong_link_code WHERE minute < ?");
    // With minute 1000 and keepMinutes 60, rows from before minute 940 are deleted.
    forget.bind(1, minute - keepMinutes);
    forget.exec();
    Statement note(*db_, "INSERT INTO bot_wrong_link_code(chat_id, minute) VALUES(?, ?)");
    note.bind(1, chatId);
    note.bind(2, minute);
    note.exec();
    tx.commit();
}

long long LinkAttemptRepository::countSince(long long minute) const {
    Statement st(*db_, "SELECT COUNT(*) FROM bot_wrong_link_code WHERE minute >= ?");
    st.bind(1, minute);
    return st.step() ? st.colInt(0) : 0;
}

WrongCodes LinkAttemptRepository::chatSince(long long minute, long long chatId) const {
    // IFNULL turns the MIN and MAX of no rows into 0; COUNT still yields its one row.
    Statement st(*db_,
                 "SELECT COUNT(*), IFNULL(MIN(minute), 0), IFNULL(MAX(minute), 0) FROM bot_wrong_link_code "
                 "WHERE minute >= ? AND chat_id = ?");
    st.bind(1, minute);
    st.bind(2, chatId);
    if (!st.step()) return {};
    return WrongCodes{st.colInt(0), st.colInt(1), st.colInt(2)};
}
