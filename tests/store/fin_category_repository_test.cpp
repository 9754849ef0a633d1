/*
 * Exercises the finance category repository and the fincatcache snapshot built from it. Keys come
 * from create and count up from f1. Lists are ordered by sort, then key. Colours keep their low 24
 * bits. Removing a category moves tasks that used it to the empty category in one atomic step,
 * while recorded transactions keep their category text. The cache reflects repository changes only
 * after reload, and finCategoryLabel reads names from that cache.
 */
#include "store/fin_category_repository.h"

#include <gtest/gtest.h>

#include "domain/fin_category_label.h"
#include "store/db.h"
#include "store/fin_category_cache.h"
#include "store/finance_repository.h"
#include "support/task_rows_sql.h"
#include "support/temp_db.h"

namespace {

class FinCategoryRepositoryTest : public TempDbTest {
protected:
    FinCategoryRepository repo{db()};
    // Each test starts with one person inserted through RETURNING. The member is initialised after
    // repo, in declaration order.
    long long person = queryInt("INSERT INTO person(name) VALUES('A') RETURNING id");

    std::vector<std::string> keysOf(const std::vector<CategoryDef>& items) {
        std::vector<std::string> keys;
        for (const CategoryDef& c : items) keys.push_back(c.key);
        return keys;
    }
    long long withMoneyCategory(const std::string& table, const std::string& key) {
        return queryInt("SELECT COUNT(*) FROM " + table + " WHERE finance_category='" + key + "'");
    }
};

TEST_F(FinCategoryRepositoryTest, ANewDatabaseHasNoneAndKeysCountFromF1) {
    EXPECT_TRUE(repo.all().empty());
    EXPECT_EQ(repo.create("Еда", 0xFF112233), "f1");
    EXPECT_EQ(repo.create("Такси", 0x445566), "f2");
    const auto all = repo.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "Еда");
    EXPECT_EQ(all[0].color, 0x112233u);  // the top byte dropped
    EXPECT_EQ(all[0].sort, 1);
    EXPECT_EQ(all[1].sort, 2);
    EXPECT_FALSE(all[0].builtin);
}

TEST_F(FinCategoryRepositoryTest, ListIsBySortThenKeyAndEveryKeyCanBeRenamed) {
    const std::string a = repo.create("a", 0);
    const std::string b = repo.create("b", 0);
    const std::string c = repo.create("c", 0);
    db().exec("UPDATE finance_category SET sort=1");
    db().exec("UPDATE finance_category SET sort=0 WHERE key='" + c + "'");
    // c has sort 0 and comes first. a and b tie at sort 1 and fall back to key order, f1 before
    // f2.
    EXPECT_EQ(keysOf(repo.all()), (std::vector<std::string>{c, a, b}));
    repo.rename(b, "");
    repo.setColor(b, 0xABCDEF01);
    repo.rename("f99", "nobody");  // unknown key: nothing, no error
    const auto all = repo.all();
    EXPECT_EQ(all[2].name, "");
    // 0xABCDEF01 keeps its low three bytes and becomes 0xCDEF01.
    EXPECT_EQ(all[2].color, 0xCDEF01u);
}

TEST_F(FinCategoryRepositoryTest, RemoveFallsBackOnTasksAndKeepsRecordedMoney) {
    const std::string food = repo.create("Еда", 0);
    const std::string taxi = repo.create("Такси", 0);
    const long long series = insertSeriesRow(db(), person);
    const long long past = insertInstanceRow(db(), series, person, "2020-01-01");
    const long long future = insertInstanceRow(db(), series, person, "2099-01-01");
    // Every series and both food instances point at food. Only the taxi instance should keep a
    // category after the remove.
    db().exec("UPDATE task_series SET finance_category='" + food + "'");
    db().exec("UPDATE task_instance SET finance_category='" + food + "' WHERE id IN (" + std::to_string(past) +
              "," + std::to_string(future) + ")");
    const long long other = insertTaskRow(db(), person, "2024-01-01");
    db().exec("UPDATE task_instance SET finance_category='" + taxi + "' WHERE id=" + std::to_string(other));
    FinanceTransaction t;
    t.person_id = person;
    t.category = "Еда";
    t.amount_minor = 100;
    t.date = "2020-01-01";
    FinanceRepository(db()).add(t);

    repo.removeWithFallback(food);

    EXPECT_EQ(keysOf(repo.all()), std::vector<std::string>{taxi});
    EXPECT_EQ(withMoneyCategory("task_series", food), 0);
    EXPECT_EQ(withMoneyCategory("task_instance", food), 0);
    // The two food instances, past and future alike, move to the empty category ''.
    EXPECT_EQ(withMoneyCategory("task_instance", ""), 2);
    EXPECT_EQ(withMoneyCategory("task_instance", taxi), 1);
    // The finance transaction holds the category name 'Еда', not the key, and it stays untouched.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM finance_transaction WHERE category='Еда'"), 1);
    repo.removeWithFallback("f99");  // unknown: nothing changes
    EXPECT_EQ(repo.all().size(), 1u);
}

TEST_F(FinCategoryRepositoryTest, AFailedRemoveLeavesTheTasksOnTheirCategory) {
    const std::string food = repo.create("Еда", 0);
    insertTaskRow(db(), person, "2024-01-01");
    db().exec("UPDATE task_instance SET finance_category='" + food + "'");
    // The trigger aborts the delete, so the test expects the task reassignment to be undone with
    // it.
    db().exec("CREATE TRIGGER refuse BEFORE DELETE ON finance_category BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(repo.removeWithFallback(food), SqlError);
    EXPECT_EQ(withMoneyCategory("task_instance", food), 1);
}

TEST_F(FinCategoryRepositoryTest, TheCacheShowsChangesOnlyAfterAReload) {
    const std::string food = repo.create("Еда", 0x00FF00);
    fincatcache::reload(repo);
    const std::string later = repo.create("Позже", 0);
    // The cache was reloaded before 'Позже' existed, so it does not know the new key until the
    // next reload.
    EXPECT_FALSE(fincatcache::find(later));
    EXPECT_EQ(fincatcache::find(food)->color, 0x00FF00u);
    fincatcache::reload(repo);
    EXPECT_EQ(fincatcache::all().size(), 2u);
    EXPECT_EQ(fincatcache::find(later)->name, "Позже");
}

TEST_F(FinCategoryRepositoryTest, FindByNameTakesTheFirstInListOrder) {
    const std::string first = repo.create("Дом", 0);
    const std::string second = repo.create("Дом", 0);
    const std::string unnamed = repo.create("", 0);
    // Moving the first "Дом" to sort 9 puts the second ahead of it in list order, so findByName
    // returns the second.
    db().exec("UPDATE finance_category SET sort=9 WHERE key='" + first + "'");
    fincatcache::reload(repo);
    EXPECT_EQ(fincatcache::findByName("Дом")->key, second);
    EXPECT_EQ(fincatcache::findByName("")->key, unnamed);
    // The lookup is exact: lower-case "дом" matches neither entry.
    EXPECT_FALSE(fincatcache::findByName("дом"));
}

TEST_F(FinCategoryRepositoryTest, TheLabelIsTheCachedNameOrNothing) {
    const std::string named = repo.create("Еда", 0);
    const std::string unnamed = repo.create("", 0);
    const std::string deleted = repo.create("Старое", 0);
    repo.removeWithFallback(deleted);
    // A row whose key is '' gets a name, yet the case for key "" still expects an empty label.
    db().exec("INSERT INTO finance_category(key, name) VALUES('', 'Без ключа')");
    fincatcache::reload(repo);
    const std::pair<std::string, std::string> cases[] = {
        {named, "Еда"}, {unnamed, ""}, {deleted, ""}, {"", ""}, {"general", ""},
    };
    for (const auto& [key, label] : cases) EXPECT_EQ(widgets::finCategoryLabel(key), label) << '"' << key << '"';
}

}  // namespace
