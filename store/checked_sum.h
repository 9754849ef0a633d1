#pragma once
// Money sums that SQLite adds exactly and that never fail a statement. SQLite's SUM stops the
// whole statement with "integer overflow" when one sum leaves 64 bits; a screen must show that
// one sum as no number instead. So a column is summed as two halves (value / 2^32 and value
// % 2^32), whose sums cannot overflow below 2^31 rows, and the halves are joined here.

#include <cstdint>
#include <optional>
#include <string>

#include "store/db.h"

// A sum in kopecks; empty when the exact sum does not fit 64 bits.
using CheckedSum = std::optional<long long>;

// The two aggregate columns of the exact sum of the SQL expression expr (NULLs add nothing).
inline std::string checkedSumSql(const std::string& expr) {
    return "SUM((" + expr + ")/4294967296), SUM((" + expr + ")%4294967296)";
}

// The sum read from the two columns that checkedSumSql gives, the first at col.
inline CheckedSum readCheckedSum(const Statement& st, int col) {
    const __int128 sum = static_cast<__int128>(st.colInt(col)) * 4294967296 + st.colInt(col + 1);
    if (sum > INT64_MAX || sum < INT64_MIN) return std::nullopt;
    return static_cast<long long>(sum);
}
