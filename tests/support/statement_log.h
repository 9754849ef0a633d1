#pragma once
// The statements one thread runs on a connection while the log lives (the connection is shared:
// the other threads' statements are left out), by their SQL text.

#include <sqlite3.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/db.h"

class StatementLog {
public:
    explicit StatementLog(Db& db) : db_(db) { sqlite3_trace_v2(db_.handle(), SQLITE_TRACE_STMT, onStatement, this); }
    ~StatementLog() { sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // This thread's statements whose text holds part.
    std::vector<std::string> containing(const std::string& part) {
        std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (const std::string& sql : statements_) {
            if (sql.find(part) != std::string::npos) found.push_back(sql);
        }
        return found;
    }

private:
    static int onStatement(unsigned, void* self, void* stmt, void*) {
        auto* log = static_cast<StatementLog*>(self);
        if (std::this_thread::get_id() != log->owner_) return 0;
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        std::lock_guard lock(log->mutex_);
        log->statements_.emplace_back(sql ? sql : "");
        return 0;
    }

    Db& db_;
    std::thread::id owner_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::vector<std::string> statements_;
};
