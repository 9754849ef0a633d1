#pragma once
// Reads the id of the row that an "INSERT … RETURNING id" statement has just inserted, so
// another thread's insert on the shared connection can never be mistaken for ours.

#include "store/db.h"

inline long long stepReturningId(Statement& st) {
    if (!st.step()) throw SqlError("exec: expected the new row id");
    return st.colInt(0);
}
