/*
 * Tests widgets::categoryLabel against the category cache loaded from a temporary database. A
 * built-in key is named from the current language's text table, and a user category by its stored
 * name. Unknown keys, including ones that differ from a built-in only in case, come back as given.
 * The cache must be reloaded after any direct change to the table.
 */
#include "core/text_format.h"

#include <gtest/gtest.h>

#include "store/category_cache.h"
#include "store/category_repository.h"
#include "support/scoped_lang.h"
#include "support/temp_db.h"
#include "domain/category_text.h"

namespace {

class CategoryLabelTest : public TempDbTest {
protected:
    CategoryRepository repo{db()};
};

// Renaming the built-in 'work' row to 'Job' shows the stored name of a built-in is ignored.
TEST_F(CategoryLabelTest, BuiltinsUserCategoriesAndUnknownKeys) {
    const std::string named = repo.create("Дача", 0);
    const std::string unnamed = repo.create("", 0);
    const std::string deleted = repo.create("Старое", 0);
    repo.removeWithFallback(deleted);
    // A built-in's stored name is never read: the text table names it.
    db().exec("UPDATE category SET name='Job' WHERE key='work'");
    catcache::reload(repo);

    const struct {
        std::string key;
        const char* ru;
        const char* en;
    } cases[] = {
        {"work", "Работа", "Work"}, {"general", "Общее", "General"}, {"sleep", "Сон", "Sleep"},
        {named, "Дача", "Дача"},    {unnamed, "", ""},               {deleted, "c11", "c11"},
        {"Work", "Work", "Work"},   {"", "", ""},
    };
    for (Lang lang : {Lang::Ru, Lang::En}) {
        ScopedLang scoped(lang);
        for (const auto& c : cases)
            EXPECT_EQ(widgets::categoryLabel(c.key), lang == Lang::Ru ? c.ru : c.en) << '"' << c.key << '"';
    }
}

// The empty key gets a name as soon as a cached row carries it.
TEST_F(CategoryLabelTest, ACachedRowWithTheEmptyKeyNamesTheEmptyKey) {
    db().exec("INSERT INTO category(key, name, color, sort, builtin) VALUES('', 'Без ключа', 0, 99, 0)");
    catcache::reload(repo);
    EXPECT_EQ(widgets::categoryLabel(""), "Без ключа");
}

}  // namespace
