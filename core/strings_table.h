#pragma once
// The rows of the text table, for the lookup and for the checks over every row.

#include <span>

struct StrRow {
    int id;
    const char* ru;
    const char* en;
};

// Every row, in strictly ascending id order.
std::span<const StrRow> strTable();
