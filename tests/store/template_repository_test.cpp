/*
 * Exercises TemplateRepository against the fixture's database through create, update, get, items,
 * all, findByName and remove. Small helpers build bare templates and items and pull titles or
 * names out of results, so a whole list compares in one assertion. Several cases make a write fail
 * on purpose, through a SQL trigger or a taken name, and then count rows to show that create and
 * update leave nothing half-written. Direct SQL sets states the repository itself does not write,
 * such as a built-in row or an unknown recurrence word.
 */
#include "store/template_repository.h"

#include <gtest/gtest.h>

#include "store/db.h"
#include "support/temp_db.h"

namespace {

// Only name and description are set; every other field keeps Template's defaults.
Template named(const std::string& name, const std::string& description = "") {
    Template tpl;
    tpl.name = name;
    tpl.description = description;
    return tpl;
}

// The sortOrder given here does not survive create or update: the tests below show that the stored
// order is each item's position in the list.
TemplateItem titled(const std::string& title, int32_t sortOrder = 0) {
    TemplateItem item;
    item.title = title;
    item.sort_order = sortOrder;
    return item;
}

std::vector<std::string> titlesOf(const std::vector<TemplateItem>& items) {
    std::vector<std::string> titles;
    for (const TemplateItem& item : items) titles.push_back(item.title);
    return titles;
}

std::vector<std::string> namesOf(const std::vector<Template>& templates) {
    std::vector<std::string> names;
    for (const Template& tpl : templates) names.push_back(tpl.name);
    return names;
}

// repo is built on the fixture's db() connection, the same one the tests query and alter directly.
class TemplateRepositoryTest : public TempDbTest {
protected:
    TemplateRepository repo{db()};

    // Makes every item insert with this title fail, as a full disk or a broken row would.
    void failItemInsertsTitled(const std::string& title) {
        // The title is spliced into the SQL text as it stands, so it must not contain a quote.
        // RAISE(ABORT) fails that INSERT, which the repository reports as SqlError in the tests
        // below.
        db().exec("CREATE TRIGGER fail_item BEFORE INSERT ON template_item WHEN NEW.title='" + title +
                  "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
};

TEST_F(TemplateRepositoryTest, CreateStoresEveryFieldAndOrdersItemsByListPosition) {
    TemplateItem full;
    // The id and template_id given here are replaced: the stored item gets a fresh id and the new
    // template's id.
    full.id = 77;
    full.template_id = 99;
    full.title = "Пробежка";
    full.category = "sport";
    full.start_time = "07:30";
    full.duration_min = 45;
    full.recurrence = RecurrenceKind::custom;
    full.weekday_mask = 0b1010101;
    full.monthly_day = 12;
    // Stored as 0, its list position, just as "second" and "third" become 1 and 2 despite 3 and 9.
    full.sort_order = 7;
    full.reschedulable = true;
    // A negative amount round-trips unchanged.
    full.planned_amount_minor = -250000;
    full.checklist = "shoes\nwater";
    // The length constructor keeps the embedded NUL and all 10 bytes, which a plain C string would
    // cut at "nul". The test shows the bytes survive the round trip.
    full.notes = std::string("nul\0inside", 10);

    const long long id = repo.create(named("Morning", "desc"), {full, titled("second", 3), titled("third", 9)});

    const std::vector<TemplateItem> items = repo.items(id);
    ASSERT_EQ(titlesOf(items), (std::vector<std::string>{"Пробежка", "second", "third"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].sort_order, i);
        EXPECT_EQ(items[i].template_id, id);
    }
    const TemplateItem& got = items[0];
    EXPECT_NE(got.id, 77);
    EXPECT_EQ(got.category, "sport");
    EXPECT_EQ(got.start_time, "07:30");
    EXPECT_EQ(got.duration_min, 45);
    EXPECT_EQ(got.recurrence, RecurrenceKind::custom);
    EXPECT_EQ(got.weekday_mask, 0b1010101);
    EXPECT_EQ(got.monthly_day, 12);
    EXPECT_TRUE(got.reschedulable);
    EXPECT_EQ(got.planned_amount_minor, -250000);
    EXPECT_EQ(got.checklist, "shoes\nwater");
    EXPECT_EQ(got.notes, full.notes);

    const std::optional<Template> tpl = repo.get(id);
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->name, "Morning");
    EXPECT_EQ(tpl->description, "desc");
    EXPECT_FALSE(tpl->is_builtin);
}

// Cast 9 is none of the kinds and is written as 'once'. The count is 2 because "b" also has the
// default recurrence. A stored word the reader does not know, here 'Weekly' with a capital letter,
// also reads back as once.
TEST_F(TemplateRepositoryTest, RecurrenceWordsOutsideTheSixReadAsOnce) {
    TemplateItem odd = titled("odd");
    odd.recurrence = static_cast<RecurrenceKind>(9);
    const long long id = repo.create(named("t"), {odd, titled("b")});
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM template_item WHERE recurrence='once'"), 2);

    db().exec("UPDATE template_item SET recurrence='Weekly' WHERE title='b'");
    for (const TemplateItem& item : repo.items(id)) EXPECT_EQ(item.recurrence, RecurrenceKind::once);
}

// With every sort_order equal, items come back in insertion order a, b, c, which is their id
// order.
TEST_F(TemplateRepositoryTest, EqualSortOrdersComeInIdOrder) {
    const long long id = repo.create(named("t"), {titled("a"), titled("b"), titled("c")});
    db().exec("UPDATE template_item SET sort_order=0");
    EXPECT_EQ(titlesOf(repo.items(id)), (std::vector<std::string>{"a", "b", "c"}));
}

// Byte order puts 'Z' (0x5A) before 'a' (0x61), and UTF-8 Cyrillic lead bytes sort above both, so
// 'яблоко' comes last. The built-in row is listed first even though its name would sort last.
TEST_F(TemplateRepositoryTest, AllListsBuiltInFirstThenByteOrder) {
    repo.create(named("яблоко"), {});
    repo.create(named("apple"), {});
    repo.create(named("Zebra"), {});
    db().exec("INSERT INTO template(name, is_builtin) VALUES('zz built-in', 1)");
    EXPECT_EQ(namesOf(repo.all()), (std::vector<std::string>{"zz built-in", "Zebra", "apple", "яблоко"}));
    EXPECT_TRUE(repo.all().front().is_builtin);
}

// Names differing only in case or in a trailing space coexist, and lookup matches exact bytes
// only.
TEST_F(TemplateRepositoryTest, NamesAreComparedByteForByte) {
    repo.create(named("Week"), {});
    repo.create(named("week"), {});
    repo.create(named("Week "), {});
    EXPECT_TRUE(repo.findByName("Week "));
    EXPECT_FALSE(repo.findByName("WEEK"));
    EXPECT_EQ(repo.all().size(), 3u);
}

// Only the first create's template and its single item remain; neither "b" nor "c" is written.
TEST_F(TemplateRepositoryTest, CreateWithATakenNameStoresNothing) {
    repo.create(named("Week"), {titled("a")});
    EXPECT_THROW(repo.create(named("Week"), {titled("b"), titled("c")}), SqlError);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM template"), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM template_item"), 1);
}

// The failure on the second item also undoes the first item and the template row.
TEST_F(TemplateRepositoryTest, CreateThatFailsOnAnItemLeavesNoTemplate) {
    failItemInsertsTitled("bad");
    EXPECT_THROW(repo.create(named("Week"), {titled("a"), titled("bad"), titled("c")}), SqlError);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM template"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM template_item"), 0);
}

// The built-in flag is set by SQL and stays set although the update passes false. Items are
// replaced in list order: "b" (given 5) comes before "a" (given 1), and "a" is stored with
// sort_order 1, its position. An empty list then clears all items.
TEST_F(TemplateRepositoryTest, UpdateRewritesNameDescriptionAndItemsButNotTheBuiltInFlag) {
    db().exec("INSERT INTO template(name, is_builtin) VALUES('old', 1)");
    const long long id = repo.findByName("old")->id;

    Template changed = named("new", "about");
    changed.id = id;
    changed.is_builtin = false;
    repo.update(changed, {titled("b", 5), titled("a", 1)});

    const std::optional<Template> got = repo.get(id);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name, "new");
    EXPECT_EQ(got->description, "about");
    EXPECT_TRUE(got->is_builtin);
    const std::vector<TemplateItem> items = repo.items(id);
    EXPECT_EQ(titlesOf(items), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(items[1].sort_order, 1);

    repo.update(changed, {});
    EXPECT_TRUE(repo.items(id).empty());
}

// Two failures follow: an item insert refused by the trigger, then a rename to a taken name.
// Neither changes the name, the description or the old items "a" and "b".
TEST_F(TemplateRepositoryTest, UpdateThatFailsPartWayLeavesTheTemplateAsItWas) {
    const long long id = repo.create(named("Week", "before"), {titled("a"), titled("b")});
    repo.create(named("Taken"), {});
    failItemInsertsTitled("bad");

    Template changed = named("Renamed", "after");
    changed.id = id;
    EXPECT_THROW(repo.update(changed, {titled("new"), titled("bad")}), SqlError);
    changed.name = "Taken";
    EXPECT_THROW(repo.update(changed, {titled("new")}), SqlError);

    EXPECT_EQ(repo.get(id)->name, "Week");
    EXPECT_EQ(repo.get(id)->description, "before");
    EXPECT_EQ(titlesOf(repo.items(id)), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TemplateRepositoryTest, UpdateOfAMissingTemplateChangesNothing) {
    Template ghost = named("ghost");
    ghost.id = 42;
    EXPECT_THROW(repo.update(ghost, {titled("a")}), SqlError);  // the item has no template to belong to
    // With no items there is nothing to fail, and the update of an unknown id inserts no template.
    repo.update(ghost, {});
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM template") + queryInt("SELECT COUNT(*) FROM template_item"), 0);
}

// The items of the removed template go with it, and the other template keeps its own. Removing an
// unknown id does not throw, and get(0) finds nothing.
TEST_F(TemplateRepositoryTest, RemoveTakesTheItemsAlong) {
    const long long id = repo.create(named("t"), {titled("a"), titled("b")});
    const long long other = repo.create(named("u"), {titled("c")});
    repo.remove(id);
    repo.remove(12345);
    EXPECT_FALSE(repo.get(id));
    EXPECT_TRUE(repo.items(id).empty());
    EXPECT_EQ(titlesOf(repo.items(other)), (std::vector<std::string>{"c"}));
    EXPECT_FALSE(repo.get(0));
}

}  // namespace
