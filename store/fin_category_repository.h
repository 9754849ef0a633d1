#pragma once
// Money categories (table finance_category), all made by the user and keyed "f" + row id. A
// task series or instance may name one besides its task category; the label of the money
// transaction recorded on completion comes from it. Read through fincatcache, never here.

#include <cstdint>
#include <string>
#include <vector>

#include "store/category_def.h"

class Db;

class FinCategoryRepository {
public:
    explicit FinCategoryRepository(Db& db) : db_(&db) {}

    // Ordered by sort, then key; builtin is always false.
    std::vector<CategoryDef> all() const;
    // The new key, "f" + row id; the row goes after the last one. The name is kept as given.
    std::string create(const std::string& name, uint32_t color);
    void rename(const std::string& key, const std::string& name);
    void setColor(const std::string& key, uint32_t color);
    // Every series and instance of the category falls back to its task category (the empty
    // money category), then the row goes, in one transaction. Recorded transactions keep their
    // label.
    void removeWithFallback(const std::string& key);

private:
    Db* db_;
};
