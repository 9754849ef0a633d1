/*
 * Implements listing, creation and colour changes for the task and money category tables, building
 * each statement's text from the CategoryTable description. create needs three steps in one
 * transaction: read the highest sort, insert a row with an empty key and take its row id, then set
 * the key to the prefix plus that id.
 */
#include "store/category_table.h"

#include "store/db.h"
#include "store/returning_id.h"

namespace categorytable {

std::vector<CategoryDef> all(Db& db, const CategoryTable& table) {
    Statement st(db, std::string("SELECT key, name, color, sort") + (table.hasBuiltin ? ", builtin" : "") +
                         " FROM " + table.name + " ORDER BY sort ASC, key ASC");
    std::vector<CategoryDef> items;
    while (st.step()) {
        CategoryDef item;
        item.key = st.colText(0);
        item.name = st.colText(1);
        // create and setColor store colours masked to 24 bits, so this cast loses nothing for the
        // values they write.
        item.color = static_cast<uint32_t>(st.colInt(2));
        item.sort = static_cast<int32_t>(st.colInt(3));
        // Without a builtin column there is no fifth column, so hasBuiltin must guard the
        // colInt(4) read.
        item.builtin = table.hasBuiltin && st.colInt(4) != 0;
        items.push_back(std::move(item));
    }
    return items;
}

std::string create(Db& db, const CategoryTable& table, const std::string& name, uint32_t color) {
    Transaction tx(db);
    long long lastSort = 0;
    {
        // COALESCE makes an empty table count as sort 0, so its first row gets sort 1.
        Statement st(db, std::string("SELECT COALESCE(MAX(sort), 0) FROM ") + table.name);
        if (st.step()) lastSort = st.colInt(0);
    }
    long long rowId = 0;
    {
        Statement st(db, std::string("INSERT INTO ") + table.name +
                             (table.hasBuiltin ? "(key, name, color, sort, builtin) VALUES('', ?, ?, ?, 0)"
                                               : "(key, name, color, sort) VALUES('', ?, ?, ?)") +
                             " RETURNING rowid");
        st.bind(1, name);
        st.bind(2, static_cast<long long>(color & kCategoryColorMask));
        st.bind(3, lastSort + 1);
        rowId = stepReturningId(st);
    }
    // Example: row id 9 in the task table gives the key "c9".
    const std::string key = table.keyPrefix + std::to_string(rowId);
    {
        Statement st(db, std::string("UPDATE ") + table.name + " SET key=? WHERE rowid=?");
        st.bind(1, key);
        st.bind(2, rowId);
        st.exec();
    }
    tx.commit();
    return key;
}

void setColor(Db& db, const CategoryTable& table, const std::string& key, uint32_t color) {
    Statement st(db, std::string("UPDATE ") + table.name + " SET color=? WHERE key=?");
    st.bind(1, static_cast<long long>(color & kCategoryColorMask));
    st.bind(2, key);
    st.exec();
}

}  // namespace categorytable
