// Colours of stored values, category keys and task statuses.
#include <gtest/gtest.h>

#include <imgui.h>

#include "store/category_cache.h"
#include "store/category_repository.h"
#include "support/temp_db.h"
#include "ui/theme.h"

namespace {

// Each channel must equal its byte of rgb divided by 255, and alpha is always 1.
void expectColour(const ImVec4& c, std::uint32_t rgb) {
    EXPECT_FLOAT_EQ(c.x, float((rgb >> 16) & 0xFF) / 255.f);
    EXPECT_FLOAT_EQ(c.y, float((rgb >> 8) & 0xFF) / 255.f);
    EXPECT_FLOAT_EQ(c.z, float(rgb & 0xFF) / 255.f);
    EXPECT_FLOAT_EQ(c.w, 1.f);
}

// The task-category cache is process-wide; each test fills it from its own database.
class ThemeCategoryColor : public TempDbTest {
protected:
    // The cache is process-wide, so each test reloads it from its own database before looking
    // colours up.
    void reloadCache() { catcache::reload(CategoryRepository(db())); }
};

TEST(ThemeRgb, TakesTheLow24BitsAsRedGreenBlue) {
    expectColour(theme::rgb(0x000000), 0x000000);
    expectColour(theme::rgb(0x5E93D9), 0x5E93D9);
    // Bits above the low 24 are ignored: 0xFF123456 gives the same colour as 0x123456.
    expectColour(theme::rgb(0xFF123456), 0x123456);
}

TEST_F(ThemeCategoryColor, UncachedKeysTakeTheBuiltInTableByExactKeyElseGrey) {
    // With every stored category deleted, lookups fall through to the built-in table.
    db().exec("DELETE FROM category");
    reloadCache();
    const struct {
        const char* key;
        std::uint32_t colour;
    } cases[] = {
        {"work", 0x5E93D9},    {"meal", 0xE0A458},    {"time", 0xA478D9},  {"workout", 0xD96868},
        {"cooking", 0xD9C05E}, {"finance", 0x69C46F}, {"sleep", 0x7E97D9}, {"general", 0x8A919E},
        {"Work", 0x8A919E},    {"work ", 0x8A919E},   {"", 0x8A919E},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        expectColour(theme::categoryColor(c.key), c.colour);
    }
}

TEST_F(ThemeCategoryColor, ACachedCategoryKeepsItsStoredColourOverTheBuiltInOne) {
    CategoryRepository repository(db());
    // A stored colour on a built-in key overrides the table, and create returns the key that the
    // new category is looked up by.
    repository.setColor("work", 0xFF0000);
    const std::string own = repository.create("Garden", 0x123456);
    reloadCache();
    expectColour(theme::categoryColor("work"), 0xFF0000);
    expectColour(theme::categoryColor(own), 0x123456);
}

TEST(ThemeStatusColor, EachStatusHasItsTextColour) {
    expectColour(theme::statusColor(TaskStatus::pending), 0xE8EAEF);
    expectColour(theme::statusColor(TaskStatus::in_progress), 0x6CC070);
    expectColour(theme::statusColor(TaskStatus::done), 0x6CC070);
    expectColour(theme::statusColor(TaskStatus::skipped), 0x5A5F6C);
    expectColour(theme::statusColor(TaskStatus::postponed), 0x969CAB);
    // An out-of-range status, 99, takes the same colour as pending.
    expectColour(theme::statusColor(TaskStatus(99)), 0xE8EAEF);
}

}  // namespace
