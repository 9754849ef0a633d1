#pragma once
// What the task-category and money-category tables share: rows keyed by a letter and the
// row id ("c9", "f1"), listed by sort then key, each new row placed after the last.

#include <cstdint>
#include <string>
#include <vector>

#include "store/category_def.h"

class Db;

// What tells the two tables apart.
struct CategoryTable {
    const char* name;       // "category" or "finance_category"
    const char* keyPrefix;  // "c" or "f"
    bool hasBuiltin;        // only task categories have built-in rows
};

namespace categorytable {

// Every row, ordered by sort, then key.
std::vector<CategoryDef> all(Db& db, const CategoryTable& table);

// Adds a row after the last one and returns its key: the prefix and the new row id.
// One transaction, so a failure never leaves a row with the empty key behind (it would
// block every later insert on the unique key).
std::string create(Db& db, const CategoryTable& table, const std::string& name, uint32_t color);

void setColor(Db& db, const CategoryTable& table, const std::string& key, uint32_t color);

}  // namespace categorytable
