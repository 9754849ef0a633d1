#include "store/setting_peek.h"

#include <sqlite3.h>

namespace {

constexpr int kBusyWaitMs = 200;

}  // namespace

// Opens the file read-only without the create flag and waits up to kBusyWaitMs for a lock. It
// reads one app_setting row, and any failed step leaves the result at nullopt.
std::optional<std::string> peekSetting(const std::string& path, const std::string& key) {
    sqlite3* handle = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, kBusyWaitMs);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM app_setting WHERE key=?", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            // A NULL value gives an empty string, not nullopt, so an existing row always yields a
            // value.
            value = text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
        }
        sqlite3_finalize(statement);
    }
    // Runs even when the open failed, since sqlite3_open_v2 can hand back a handle then.
    sqlite3_close(handle);
    return value;
}
