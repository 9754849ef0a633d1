/*
 * Tests a category cache in two forms. CategoryCache's replace swaps in a whole list, and its
 * lookups copy the first matching entry in list order. The catcache functions hold a list that
 * only reload fills from a CategoryRepository. Between reloads they keep showing the old list
 * however the repository changes, and a reload that throws keeps the previous list.
 */
#include "store/category_cache.h"

#include <gtest/gtest.h>

#include "store/category_repository.h"
#include "support/temp_db.h"

namespace {

CategoryDef def(const char* key, const char* name) {
    CategoryDef c;
    c.key = key;
    c.name = name;
    return c;
}

TEST(CategoryCache, EmptyUntilFilled) {
    CategoryCache cache;
    EXPECT_TRUE(cache.all().empty());
    EXPECT_FALSE(cache.find("general"));
    EXPECT_FALSE(cache.findByName(""));
}

TEST(CategoryCache, LookupsCopyTheFirstMatchInListOrder) {
    CategoryCache cache;
    // c9 appears twice, so find returns the earlier entry named "Дом", not "later".
    // findByName("Дом") gives c9 because c9 comes before c10.
    cache.replace({def("c9", "Дом"), def("c10", "Дом"), def("c11", ""), def("c9", "later")});
    EXPECT_EQ(cache.find("c9")->name, "Дом");
    EXPECT_EQ(cache.findByName("Дом")->key, "c9");
    EXPECT_EQ(cache.findByName("")->key, "c11");
    EXPECT_FALSE(cache.find("C9"));  // keys compare byte for byte
    // Names also compare as exact bytes, so a change of letter case misses.
    EXPECT_FALSE(cache.findByName("дом"));

    cache.replace({def("c10", "Сад")});
    EXPECT_FALSE(cache.find("c9"));
    ASSERT_EQ(cache.all().size(), 1u);
    EXPECT_EQ(cache.all()[0].name, "Сад");
}

class CatCacheTest : public TempDbTest {
protected:
    CategoryRepository repo{db()};
};

TEST_F(CatCacheTest, ChangesShowOnlyAfterTheNextReload) {
    catcache::reload(repo);
    ASSERT_EQ(catcache::all().size(), 8u);
    EXPECT_EQ(catcache::find("workout")->color, 0xD96868u);

    const std::string key = repo.create("Дача", 0x102030);
    repo.setColor("work", 0x010203);
    // The repository already holds the new row and colour, but the cache keeps the list from the
    // last reload.
    EXPECT_FALSE(catcache::find(key));
    EXPECT_EQ(catcache::find("work")->color, 0x5E93D9u);

    catcache::reload(repo);
    EXPECT_EQ(catcache::find(key)->name, "Дача");
    EXPECT_EQ(catcache::find("work")->color, 0x010203u);
    EXPECT_EQ(catcache::all().back().key, key);

    repo.rename(key, "Сад");
    repo.removeWithFallback(key);
    EXPECT_EQ(catcache::find(key)->name, "Дача");
    catcache::reload(repo);
    EXPECT_FALSE(catcache::find(key));
}

TEST_F(CatCacheTest, FailedReloadKeepsThePreviousList) {
    const std::string key = repo.create("Дача", 0);
    catcache::reload(repo);
    db().exec("DROP TABLE category");
    // Dropping the table makes reload's query throw. The nine entries loaded before stay in place.
    EXPECT_THROW(catcache::reload(repo), SqlError);
    EXPECT_EQ(catcache::all().size(), 9u);
    EXPECT_EQ(catcache::find(key)->name, "Дача");
}

}  // namespace
