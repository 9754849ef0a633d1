/*
 * Carries out the task-category operations on the category table. Listing, creation and colour
 * changes go to the shared categorytable functions with this table's description, while rename and
 * removal are handled here. Both rename and delete filter on builtin=0, so the SQL also protects
 * built-in rows.
 */
#include "store/category_repository.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "store/category_table.h"
#include "store/db.h"
#include "core/builtin_categories.h"

namespace {

constexpr CategoryTable kTaskCategories{"category", "c", true};

// Every table whose rows name a task category by key.
constexpr std::array<const char*, 3> kTablesWithCategory = {"task_series", "task_instance", "template_item"};

}  // namespace

std::vector<CategoryDef> CategoryRepository::all() const { return categorytable::all(*db_, kTaskCategories); }

std::string CategoryRepository::create(const std::string& name, uint32_t color) {
    return categorytable::create(*db_, kTaskCategories, name, color);
}

void CategoryRepository::rename(const std::string& key, const std::string& name) {
    Statement st(*db_, "UPDATE category SET name=? WHERE key=? AND builtin=0");
    st.bind(1, name);
    st.bind(2, key);
    st.exec();
}

void CategoryRepository::setColor(const std::string& key, uint32_t color) {
    categorytable::setColor(*db_, kTaskCategories, key, color);
}

void CategoryRepository::removeWithFallback(const std::string& key) {
    if (isBuiltinCategory(key)) return;
    // One transaction: a reader never sees a task still naming a category that is gone.
    Transaction tx(*db_);
    for (const char* table : kTablesWithCategory) {
        // Rows are moved to the fallback before the delete, so no row in these tables still names
        // the key once it is gone. If any statement throws, the Transaction destructor rolls
        // everything back.
        Statement st(*db_, std::string("UPDATE ") + table + " SET category='" + kFallbackCategory +
                               "' WHERE category=?");
        st.bind(1, key);
        st.exec();
    }
    {
        Statement st(*db_, "DELETE FROM category WHERE key=? AND builtin=0");
        st.bind(1, key);
        st.exec();
    }
    tx.commit();
}
