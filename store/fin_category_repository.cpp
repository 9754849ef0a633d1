#include "store/fin_category_repository.h"

#include <array>

#include "store/category_table.h"
#include "store/db.h"

namespace {

constexpr CategoryTable kMoneyCategories{"finance_category", "f", false};

// Every table whose rows name a money category by key (template items name none).
constexpr std::array<const char*, 2> kTablesWithMoneyCategory = {"task_series", "task_instance"};

}  // namespace

std::vector<CategoryDef> FinCategoryRepository::all() const { return categorytable::all(*db_, kMoneyCategories); }

std::string FinCategoryRepository::create(const std::string& name, uint32_t color) {
    return categorytable::create(*db_, kMoneyCategories, name, color);
}

void FinCategoryRepository::rename(const std::string& key, const std::string& name) {
    Statement st(*db_, "UPDATE finance_category SET name=? WHERE key=?");
    st.bind(1, name);
    st.bind(2, key);
    st.exec();
}

void FinCategoryRepository::setColor(const std::string& key, uint32_t color) {
    categorytable::setColor(*db_, kMoneyCategories, key, color);
}

void FinCategoryRepository::removeWithFallback(const std::string& key) {
    // One transaction: a reader never sees a task still naming a category that is gone.
    Transaction tx(*db_);
    for (const char* table : kTablesWithMoneyCategory) {
        Statement st(*db_, std::string("UPDATE ") + table + " SET finance_category='' WHERE finance_category=?");
        st.bind(1, key);
        st.exec();
    }
    {
        Statement st(*db_, "DELETE FROM finance_category WHERE key=?");
        st.bind(1, key);
        st.exec();
    }
    tx.commit();
}
