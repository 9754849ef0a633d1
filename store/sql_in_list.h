#pragma once
// The one way to write an IN list: one parameter per id, bound in list order.

#include <string>
#include <vector>

#include "store/db.h"

// "?,?,?" for n ids.
inline std::string sqlPlaceholders(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += i ? ",?" : "?";
    return text;
}

// Binds ids to parameters first, first + 1, …; returns the next free parameter number.
inline int bindIds(Statement& st, int first, const std::vector<long long>& ids) {
    for (long long id : ids) st.bind(first++, id);
    return first;
}
