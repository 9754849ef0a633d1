/*
 * Tests CategoryRepository on a temporary database. It covers the eight built-in categories a
 * fresh database holds, how create picks keys and sort positions, and which rows rename, setColor
 * and removeWithFallback change. It also checks that a failing create or remove leaves nothing
 * half done. The fixture reads state back through repo.all() or direct SQL. addTasksIn puts one
 * series, two instances and one template item in a category, so a removal can be checked against
 * every table that stores a category key.
 */
#include "store/category_repository.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/db.h"
#include "support/temp_db.h"
#include "core/builtin_categories.h"

namespace {

class CategoryRepositoryTest : public TempDbTest {
protected:
    CategoryRepository repo{db()};

    std::vector<std::string> keys() {
        std::vector<std::string> result;
        for (const CategoryDef& c : repo.all()) result.push_back(c.key);
        return result;
    }

    // Records a failure and returns an empty definition, so the test goes on instead of stopping.
    CategoryDef row(const std::string& key) {
        for (const CategoryDef& c : repo.all())
            if (c.key == key) return c;
        ADD_FAILURE() << "no category " << key;
        return {};
    }

    long long count(const std::string& sqlWithKey, const std::string& key) {
        Statement st(db(), sqlWithKey);
        st.bind(1, key);
        // -1 marks a query that gave no row, which a COUNT never does.
        return st.step() ? st.colInt(0) : -1;
    }

    // One series, two instances (past and future) and a template item in category key.
    void addTasksIn(const std::string& key) {
        // OR IGNORE lets addTasksIn run more than once per test, reusing person 1 and template 1.
        db().exec("INSERT OR IGNORE INTO person(id, name) VALUES(1, 'Anna')");
        db().exec("INSERT OR IGNORE INTO template(id, name) VALUES(1, 'Morning')");
        Statement series(db(), "INSERT INTO task_series(person_id, title, category) VALUES(1, 't', ?) RETURNING id");
        series.bind(1, key);
        series.step();
        // RETURNING makes step yield the new series id.
        const long long seriesId = series.colInt(0);
        // One date long past and one far ahead, so removal is seen to move instances on both sides
        // of today.
        for (const char* date : {"2020-01-01", "2099-12-31"}) {
            Statement st(db(), "INSERT INTO task_instance(series_id, person_id, date, title, category) "
                               "VALUES(?, 1, ?, 't', ?)");
            st.bind(1, seriesId);
            st.bind(2, std::string(date));
            st.bind(3, key);
            st.exec();
        }
        Statement item(db(), "INSERT INTO template_item(template_id, title, category) VALUES(1, 't', ?)");
        item.bind(1, key);
        item.exec();
    }

    long long tasksIn(const std::string& key) {
        // ?1 binds the one key into all three subqueries. After a single addTasksIn the sum is 1 +
        // 2 + 1 = 4.
        return count("SELECT (SELECT COUNT(*) FROM task_series WHERE category=?1)"
                     " + (SELECT COUNT(*) FROM task_instance WHERE category=?1)"
                     " + (SELECT COUNT(*) FROM template_item WHERE category=?1)",
                     key);
    }
};

TEST_F(CategoryRepositoryTest, NewDatabaseListsTheEightBuiltins) {
    const struct {
        const char* key;
        uint32_t color;
    } builtins[] = {
        {"general", 0x8A919E}, {"work", 0x5E93D9},    {"meal", 0xE0A458}, {"workout", 0xD96868},
        {"cooking", 0xD9C05E}, {"finance", 0x69C46F}, {"time", 0xA478D9}, {"sleep", 0x7E97D9},
    };
    const std::vector<CategoryDef> all = repo.all();
    // repo.all() lists rows by sort, so index i must match the table's i-th entry with sort i.
    ASSERT_EQ(all.size(), std::size(builtins));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].key, builtins[i].key);
        EXPECT_EQ(all[i].name, "");
        EXPECT_EQ(all[i].color, builtins[i].color) << all[i].key;
        EXPECT_EQ(all[i].sort, static_cast<int32_t>(i));
        EXPECT_TRUE(all[i].builtin);
        EXPECT_TRUE(isBuiltinCategory(all[i].key));
    }
    EXPECT_FALSE(isBuiltinCategory("General"));
    EXPECT_FALSE(isBuiltinCategory(""));
    EXPECT_FALSE(isBuiltinCategory("c9"));
}

TEST_F(CategoryRepositoryTest, CreateKeysByRowIdAndPlacesAfterTheLast) {
    // After the eight built-in rows the first key made is c9. Its sort is 8, one past the last
    // built-in sort of 7.
    EXPECT_EQ(repo.create("Дача", 0xFF123456), "c9");
    EXPECT_EQ(repo.create("Дача", 0x00ABCDEF), "c10");  // duplicate names are kept
    const CategoryDef first = row("c9");
    EXPECT_EQ(first.name, "Дача");
    EXPECT_EQ(first.color, 0x123456u);  // the top byte is cleared
    EXPECT_EQ(first.sort, 8);
    EXPECT_FALSE(first.builtin);
    EXPECT_EQ(row("c10").sort, 9);
    EXPECT_EQ(row("c10").name, "Дача");

    // The newest row's id is given again once it is gone, and so is its key.
    repo.removeWithFallback("c10");
    EXPECT_EQ(repo.create("", 0), "c10");
    EXPECT_EQ(row("c10").name, "");

    // Order is by sort, then key: equal sorts fall back to byte order of the keys.
    db().exec("UPDATE category SET sort=1 WHERE key IN ('c9', 'c10')");
    // general keeps sort 0 and leads. c10 precedes c9 because the byte '1' sorts before '9'.
    EXPECT_EQ(keys(), (std::vector<std::string>{"general", "c10", "c9", "work", "meal", "workout", "cooking",
                                                "finance", "time", "sleep"}));
}

TEST_F(CategoryRepositoryTest, FailedCreateLeavesNoRowBehind) {
    // Refuse the key update, the last step of create.
    db().exec("CREATE TEMP TRIGGER refuse_key BEFORE UPDATE OF key ON category BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(repo.create("lost", 0x112233), SqlError);
    // Neither a row with an empty key nor the named row survives the abort.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM category WHERE key='' OR name='lost'"), 0);
    db().exec("DROP TRIGGER refuse_key");
    // c9 is given again, since the aborted create left no row holding that id.
    EXPECT_EQ(repo.create("kept", 0x112233), "c9");
    EXPECT_EQ(repo.create("next", 0x112233), "c10");
}

TEST_F(CategoryRepositoryTest, RenameOnlyUserCategoriesAndRecolourAny) {
    const std::string key = repo.create("old", 0);
    repo.rename(key, "new");
    // Renaming a built-in and renaming an unknown key both leave every row as it was, without
    // throwing.
    repo.rename("work", "Job");
    repo.rename("missing", "x");
    EXPECT_EQ(row(key).name, "new");
    EXPECT_EQ(row("work").name, "");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM category"), 9);

    // Any category's colour can change, and the top byte is cleared as on create.
    repo.setColor("work", 0xAB010203);
    repo.setColor(key, 0x00FFFFFF);
    repo.setColor("missing", 0x010101);
    EXPECT_EQ(row("work").color, 0x010203u);
    EXPECT_EQ(row(key).color, 0xFFFFFFu);
}

TEST_F(CategoryRepositoryTest, RemoveMovesEveryTaskToGeneral) {
    const std::string key = repo.create("Дача", 0x336699);
    const std::string other = repo.create("Сад", 0x336699);
    addTasksIn(key);
    addTasksIn(other);
    ASSERT_EQ(tasksIn(key), 4);

    repo.removeWithFallback(key);
    EXPECT_EQ(tasksIn(key), 0);
    // general held no tasks before, so all 4 counted here came from key.
    EXPECT_EQ(tasksIn("general"), 4);  // past and future instances alike
    EXPECT_EQ(tasksIn(other), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM category WHERE key=?", key), 0);

    // An unknown key throws nothing. The count is the 8 built-ins plus other.
    repo.removeWithFallback("missing");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM category"), 9);
}

TEST_F(CategoryRepositoryTest, RemoveNeverTouchesABuiltin) {
    for (const char* key : {"general", "work", "meal", "workout", "cooking", "finance", "time", "sleep"}) {
        addTasksIn(key);
        repo.removeWithFallback(key);
        EXPECT_EQ(count("SELECT COUNT(*) FROM category WHERE key=?", key), 1) << key;
        EXPECT_EQ(tasksIn(key), 4) << key;
    }
}

TEST_F(CategoryRepositoryTest, FailedRemoveChangesNothing) {
    const std::string key = repo.create("Дача", 0);
    addTasksIn(key);
    // Aborting the delete must also undo moving the tasks, so the key keeps all 4 of them.
    db().exec("CREATE TEMP TRIGGER refuse_delete BEFORE DELETE ON category BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(repo.removeWithFallback(key), SqlError);
    EXPECT_EQ(tasksIn(key), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM category WHERE key=?", key), 1);
}

}  // namespace
