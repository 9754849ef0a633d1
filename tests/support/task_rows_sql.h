#pragma once
// Task rows written straight in SQL, for tests of the repositories that only point at them
// (money, time entries, profiles), so such a test does not lean on the task repository.

#include <string>

#include "store/db.h"

inline long long insertSeriesRow(Db& db, long long personId, const std::string& title = "task") {
    Statement st(db, "INSERT INTO task_series(person_id, title) VALUES(?, ?) RETURNING id");
    st.bind(1, personId);
    st.bind(2, title);
    st.step();
    return st.colInt(0);
}

inline long long insertInstanceRow(Db& db, long long seriesId, long long personId, const std::string& date,
                                   const std::string& title = "task") {
    Statement st(db,
                 "INSERT INTO task_instance(series_id, person_id, date, title) VALUES(?, ?, ?, ?) RETURNING id");
    st.bind(1, seriesId);
    st.bind(2, personId);
    st.bind(3, date);
    st.bind(4, title);
    st.step();
    return st.colInt(0);
}

// A series with one instance on date; returns the instance id.
inline long long insertTaskRow(Db& db, long long personId, const std::string& date,
                               const std::string& title = "task") {
    return insertInstanceRow(db, insertSeriesRow(db, personId, title), personId, date, title);
}
