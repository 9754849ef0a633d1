#pragma once
// Task categories (table category): eight built-in rows that every database has, and the
// user's own, keyed "c" + row id. Labels and colours are read through catcache, never here.

#include <cstdint>
#include <string>
#include <vector>

#include "store/category_def.h"

class Db;

class CategoryRepository {
public:
    explicit CategoryRepository(Db& db) : db_(&db) {}

    // Ordered by sort, then key.
    std::vector<CategoryDef> all() const;
    // The new key, "c" + row id; the row goes after the last one. The name is kept as given.
    std::string create(const std::string& name, uint32_t color);
    // User categories only: a built-in or unknown key changes nothing.
    void rename(const std::string& key, const std::string& name);
    // Built-ins take a new colour like any other.
    void setColor(const std::string& key, uint32_t color);
    // Moves every series, instance and template item of a user category to "general" and
    // deletes the row, in one transaction; a built-in key changes nothing.
    void removeWithFallback(const std::string& key);

private:
    Db* db_;
};

// The key that rows of a removed category move to.
inline constexpr const char* kFallbackCategory = "general";

