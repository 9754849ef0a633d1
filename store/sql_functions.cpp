/*
 * Registers done_minutes on a SQLite connection as a thin wrapper over date::doneMinutes. It
 * converts the two text arguments and the integer argument, and returns the int result.
 */
#include "store/sql_functions.h"

#include <string>

#include <sqlite3.h>

#include "core/stamp_minutes.h"
#include "store/db.h"

namespace {

std::string textArg(sqlite3_value* value) {
    const unsigned char* text = sqlite3_value_text(value);
    // A NULL argument becomes an empty string. The copy takes exactly sqlite3_value_bytes bytes.
    return text ? std::string(reinterpret_cast<const char*>(text), std::size_t(sqlite3_value_bytes(value))) : "";
}

void doneMinutesSql(sqlite3_context* context, int, sqlite3_value** args) {
    sqlite3_result_int(context,
                       date::doneMinutes(textArg(args[0]), textArg(args[1]), sqlite3_value_int(args[2])));
}

}  // namespace

void registerSqlFunctions(sqlite3* handle) {
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function(handle, "done_minutes", 3, kFlags, nullptr, doneMinutesSql, nullptr, nullptr) !=
        SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(handle);
        throw SqlError("register done_minutes: " + reason, sqlite3_extended_errcode(handle), reason);
    }
}
