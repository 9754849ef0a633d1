// The GUI thread changes categories and reloads the cache while the scheduler and bot
// threads read labels and colours: no reader may see a torn entry, and the cache mutex and
// the store lock must never wait on each other.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/text_format.h"
#include "store/category_cache.h"
#include "store/category_repository.h"
#include "support/temp_db.h"
#include "domain/category_text.h"

namespace {

class CategoryCacheConcurrencyTest : public TempDbTest {};

TEST_F(CategoryCacheConcurrencyTest, ReadersDuringReloadsSeeWholeEntries) {
    CategoryRepository repo(db());
    catcache::reload(repo);
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!done.load()) {
                for (const CategoryDef& c : catcache::all()) {
                    const auto found = catcache::find(c.key);
                    if (found) {
                        EXPECT_EQ(found->key, c.key);
                    }
                    // A user category is named after its own key below, whatever the reload.
                    if (!c.builtin) {
                        EXPECT_EQ(c.name, "name " + c.key);
                    }
                }
                EXPECT_EQ(catcache::find("work")->sort, 1);
                EXPECT_FALSE(widgets::categoryLabel("c9").empty());
                // A reader that also holds the store lock, as the scheduler's queries do.
                Statement st(db(), "SELECT COUNT(*) FROM category");
                st.step();
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        const std::string key = repo.create("", 0x123456);
        repo.rename(key, "name " + key);
        catcache::reload(repo);
        if (i % 2 == 1) {
            repo.removeWithFallback(key);
            catcache::reload(repo);
        }
    }
    done = true;
    for (std::thread& r : readers) r.join();
    EXPECT_EQ(catcache::all().size(), 8u + 100u);
}

}  // namespace
