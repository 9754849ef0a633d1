#pragma once
// A temporary database with one profile, the task repository and the materializer over
// it, and small readers that look under the repository.

#include <string>
#include <vector>

#include "store/db.h"
#include "store/materializer.h"
#include "store/task_repository.h"
#include "support/temp_db.h"

// A profile row, made with plain SQL so the task tests need no profile repository.
inline long long insertPerson(Db& db, const std::string& name) {
    Statement st(db, "INSERT INTO person(name) VALUES(?) RETURNING id");
    st.bind(1, name);
    st.step();
    return st.colInt(0);
}

inline TaskSeries makeSeries(long long personId, RecurrenceKind kind, const std::string& validFrom = "",
                             const std::string& validUntil = "") {
    TaskSeries s;
    s.person_id = personId;
    s.title = "task";
    s.recurrence = kind;
    s.valid_from = validFrom;
    s.valid_until = validUntil;
    return s;
}

class TaskStoreTest : public TempDbTest {
protected:
    // Creates the series and returns it with its new id.
    TaskSeries create(TaskSeries s) {
        s.id = tasks.createSeries(s);
        return s;
    }

    std::vector<std::string> datesOf(long long seriesId) {
        Statement st(db(), "SELECT date FROM task_instance WHERE series_id=? ORDER BY date");
        st.bind(1, seriesId);
        std::vector<std::string> dates;
        while (st.step()) dates.push_back(st.colText(0));
        return dates;
    }

    std::vector<std::string> checkTitles(long long instanceId) {
        std::vector<std::string> titles;
        for (const CheckItem& item : tasks.checkItemsForInstance(instanceId)) titles.push_back(item.title);
        return titles;
    }

    // Writes any text into one column of an instance, for rows only a damaged file holds.
    void setInstanceColumn(long long id, const std::string& column, const std::string& value) {
        Statement st(db(), "UPDATE task_instance SET " + column + "=? WHERE id=?");
        st.bind(1, value);
        st.bind(2, id);
        st.exec();
    }

    TaskRepository tasks{db()};
    Materializer materializer{db(), tasks};
    long long person = insertPerson(db(), "A");
};
