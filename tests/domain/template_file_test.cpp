/*
 * Tests the template file format. exportJson writes a template and its items as JSON with sorted
 * keys, two-space indent and only the members an item uses. importJson validates a whole text and
 * returns a normalised template with zero ids, or nothing. importInto stores an accepted file in a
 * TemplateRepository under a free name. The tables of whole files pin down which inputs are
 * accepted.
 */
#include "domain/template_file.h"

#include "core/money.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/temp_db.h"

namespace {

// An item with only a title and recurrence set; every other field keeps its default.
TemplateItem item(const std::string& title, RecurrenceKind recurrence = RecurrenceKind::once) {
    TemplateItem it;
    it.title = title;
    it.recurrence = recurrence;
    return it;
}

// One of every shape the writer knows: bare, weekly with everything optional, monthly,
// weekly without weekdays, daily carrying a mask and a day that are not written.
std::pair<Template, std::vector<TemplateItem>> sampleTemplate() {
    // The id is not written, so an import gets id 0.
    Template tpl;
    tpl.id = 5;
    tpl.name = "Утро \"дома\"";
    tpl.description = "line1\nline2";

    // Weekly with every optional field set, so every optional member appears in the output.
    TemplateItem run = item("Run", RecurrenceKind::weekly);
    run.category = "sport";
    run.start_time = "07:05";
    run.duration_min = 30;
    run.weekday_mask = 0x85;  // Monday, Wednesday and bit 7, which has no word
    run.reschedulable = true;
    run.planned_amount_minor = -150000;
    run.checklist = "a\nb";
    run.notes = "Заметка";

    // A positive amount, shown to be written as is.
    TemplateItem rent = item("Pay rent", RecurrenceKind::monthly);
    rent.category = "bills";
    rent.duration_min = 15;
    rent.monthly_day = 31;
    rent.planned_amount_minor = 2500;

    TemplateItem daily = item("Daily", RecurrenceKind::daily);
    daily.weekday_mask = 5;
    daily.monthly_day = 9;

    // The item order must survive, since the expected file and the read-back test index items by
    // position.
    return {tpl, {item("Wake up"), run, rent, item("Start day", RecurrenceKind::weekly), daily}};
}

// Expected output for sampleTemplate(). An item without a category gets "general". start_time,
// duration_min and category always appear. reschedulable, planned_amount_minor, checklist and
// notes appear only in Run, the item that sets them. weekdays appears on both weekly items, even
// empty, and monthly_day only on the monthly one.
constexpr const char* kSampleFile = R"json({
  "description": "line1\nline2",
  "format": "plumtide.template",
  "items": [
    {
      "category": "general",
      "duration_min": 0,
      "recurrence": "once",
      "start_time": "",
      "title": "Wake up"
    },
    {
      "category": "sport",
      "checklist": "a\nb",
      "duration_min": 30,
      "notes": "Заметка",
      "planned_amount_minor": -150000,
      "recurrence": "weekly",
      "reschedulable": true,
      "start_time": "07:05",
      "title": "Run",
      "weekdays": [
        "Mon",
        "Wed"
      ]
    },
    {
      "category": "bills",
      "duration_min": 15,
      "monthly_day": 31,
      "planned_amount_minor": 2500,
      "recurrence": "monthly",
      "start_time": "",
      "title": "Pay rent"
    },
    {
      "category": "general",
      "duration_min": 0,
      "recurrence": "weekly",
      "start_time": "",
      "title": "Start day",
      "weekdays": []
    },
    {
      "category": "general",
      "duration_min": 0,
      "recurrence": "daily",
      "start_time": "",
      "title": "Daily"
    }
  ],
  "name": "Утро \"дома\"",
  "version": 1
})json";

TEST(TemplateFileExport, WritesSortedKeysIndentTwoAndOnlyTheMembersThatCarrySomething) {
    const auto [tpl, items] = sampleTemplate();
    EXPECT_EQ(tplsvc::exportJson(tpl, items), kSampleFile);
}

// An empty template still writes every top-level member and reads back with no items.
TEST(TemplateFileExport, ATemplateWithoutItemsHasAnEmptyArray) {
    Template tpl;
    tpl.name = "Empty";
    const std::string text = tplsvc::exportJson(tpl, {});
    EXPECT_EQ(text,
              "{\n  \"description\": \"\",\n  \"format\": \"plumtide.template\",\n  \"items\": [],\n"
              "  \"name\": \"Empty\",\n  \"version\": 1\n}");
    const auto back = tplsvc::importJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->first.name, "Empty");
    EXPECT_TRUE(back->second.empty());
}

TEST(TemplateFileExport, BytesThatAreNotUtf8BecomeTheReplacementCharacter) {
    Template tpl;
    tpl.name = "bad\xff\xfe name";
    tpl.description = "ok ё \x01";
    TemplateItem broken = item("half \xd0");
    std::string text;
    ASSERT_NO_THROW(text = tplsvc::exportJson(tpl, {broken}));
    EXPECT_NE(text.find("\"bad\xEF\xBF\xBD\xEF\xBF\xBD name\""), std::string::npos);
    EXPECT_NE(text.find("\"half \xEF\xBF\xBD\""), std::string::npos);
    EXPECT_NE(text.find("\"ok ё \\u0001\""), std::string::npos);
    EXPECT_TRUE(tplsvc::importJson(text));
}

// A file around one item whose members follow "title".
std::string fileWithItem(const std::string& members) {
    // Every item starts with "title" and the other members are appended after it, so a case can
    // vary one member alone.
    return R"({"format": "plumtide.template", "name": "T", "items": [{"title": "x")" +
           (members.empty() ? "" : ", " + members) + "}]}";
}

// A file with these top-level members.
std::string fileWith(const std::string& members) {
    return "{" + members + "}";
}

// The two required top-level members besides name.
constexpr const char* kFormatAndItems = R"("format": "plumtide.template", "items": [])";

struct FileCase {
    const char* what;
    std::string text;
    bool valid;
};

// Whole-file rules, as the cases show. There must be one JSON object and nothing after it except
// white space, and no comments. format is exactly plumtide.template or tracker.template, name is a
// non-blank string, and each item needs a non-blank title. version and unknown members are
// ignored. A category is 1 to 32 bytes and refuses capitals and hyphens. start_time is five bytes,
// with a blank allowed as the first hour digit. duration is 0 to 1440 and fractions are truncated.
// monthly_day of 1 to 31 is checked only for monthly items. custom needs a weekday, and amounts
// stay within ±1000000000000000.
TEST(TemplateFileImport, AcceptsAndRejectsWholeFiles) {
    const std::string minimal = fileWith(std::string(kFormatAndItems) + R"(, "name": "T")");
    const FileCase cases[] = {
        {"minimal", minimal, true},
        {"empty text", "", false},
        {"truncated", minimal.substr(0, minimal.size() - 1), false},
        {"byte-order mark", "\xEF\xBB\xBF" + minimal, true},
        {"trailing white space", minimal + "\n \t\r\n", true},
        {"text after the value", minimal + " x", false},
        {"a second value", minimal + "{}", false},
        {"line comment", minimal + " // note", false},
        {"block comment", "/* note */" + minimal, false},
        {"an array", "[" + minimal + "]", false},
        {"a string", "\"plumtide.template\"", false},
        {"older format name", fileWith(R"("format": "tracker.template", "items": [], "name": "T")"), true},
        {"format in capitals", fileWith(R"("format": "Plumtide.template", "items": [], "name": "T")"), false},
        {"format missing", fileWith(R"("items": [], "name": "T")"), false},
        {"format a number", fileWith(R"("format": 1, "items": [], "name": "T")"), false},
        {"version 7", fileWith(std::string(kFormatAndItems) + R"(, "name": "T", "version": 7)"), true},
        {"version a string", fileWith(std::string(kFormatAndItems) + R"(, "name": "T", "version": "2")"), true},
        {"extra members", fileWith(std::string(kFormatAndItems) + R"(, "name": "T", "author": {"x": [1]})"), true},
        {"items missing", fileWith(R"("format": "plumtide.template", "name": "T")"), false},
        {"items an object", fileWith(R"("format": "plumtide.template", "name": "T", "items": {})"), false},
        {"name missing", fileWith(kFormatAndItems), false},
        {"name of blanks", fileWith(std::string(kFormatAndItems) + R"(, "name": "  \t ")"), false},
        {"name a number", fileWith(std::string(kFormatAndItems) + R"(, "name": 5)"), false},
        {"name null", fileWith(std::string(kFormatAndItems) + R"(, "name": null)"), false},
        {"name an array", fileWith(std::string(kFormatAndItems) + R"(, "name": ["T"])"), false},
        {"description null", fileWith(std::string(kFormatAndItems) + R"(, "name": "T", "description": null)"),
         false},
        {"description an object", fileWith(std::string(kFormatAndItems) + R"(, "name": "T", "description": {})"),
         false},
        {"an item that is no object", R"({"format": "plumtide.template", "name": "T", "items": [5]})", false},
        {"item without title", R"({"format": "plumtide.template", "name": "T", "items": [{}]})", false},
        {"item title of blanks", R"({"format": "plumtide.template", "name": "T", "items": [{"title": " "}]})",
         false},
        {"item title a number", R"({"format": "plumtide.template", "name": "T", "items": [{"title": 1}]})", false},
        {"item with extra members", fileWithItem(R"("colour": "red", "id": 9)"), true},
        {"category of 32 bytes", fileWithItem(R"("category": "abcdefghijklmnopqrstuvwxyz_01234")"), true},
        {"category of 33 bytes", fileWithItem(R"("category": "abcdefghijklmnopqrstuvwxyz_012345")"), false},
        {"category empty", fileWithItem(R"("category": "")"), false},
        {"category with a capital", fileWithItem(R"("category": "Sport")"), false},
        {"category with a hyphen", fileWithItem(R"("category": "a-b")"), false},
        {"category null", fileWithItem(R"("category": null)"), false},
        {"recurrence in capitals", fileWithItem(R"("recurrence": "Weekly")"), false},
        {"recurrence unknown", fileWithItem(R"("recurrence": "yearly")"), false},
        {"recurrence a number", fileWithItem(R"("recurrence": 3)"), false},
        {"start 23:59", fileWithItem(R"("start_time": "23:59")"), true},
        {"start with a blank hour digit", fileWithItem(R"("start_time": " 9:30")"), true},
        {"start hour 24", fileWithItem(R"("start_time": "24:00")"), false},
        {"start minute 60", fileWithItem(R"("start_time": "12:60")"), false},
        {"start of 4 bytes", fileWithItem(R"("start_time": "9:30")"), false},
        {"start with a sign", fileWithItem(R"("start_time": "+9:30")"), false},
        {"start with a letter", fileWithItem(R"("start_time": "9a:30")"), false},
        {"start without colon", fileWithItem(R"("start_time": "12-30")"), false},
        {"start of blanks", fileWithItem(R"("start_time": "  :  ")"), false},
        {"start a number", fileWithItem(R"("start_time": 930)"), false},
        {"duration 1440", fileWithItem(R"("duration_min": 1440)"), true},
        {"duration 1440.9", fileWithItem(R"("duration_min": 1440.9)"), true},
        {"duration 1441", fileWithItem(R"("duration_min": 1441)"), false},
        {"duration -1", fileWithItem(R"("duration_min": -1)"), false},
        {"duration past 32 bits", fileWithItem(R"("duration_min": 4294967306)"), false},
        {"duration 1e300", fileWithItem(R"("duration_min": 1e300)"), false},
        {"duration true", fileWithItem(R"("duration_min": true)"), false},
        {"duration a string", fileWithItem(R"("duration_min": "10")"), false},
        {"duration null", fileWithItem(R"("duration_min": null)"), false},
        {"monthly day 31", fileWithItem(R"("recurrence": "monthly", "monthly_day": 31)"), true},
        {"monthly day 0", fileWithItem(R"("recurrence": "monthly", "monthly_day": 0)"), false},
        {"monthly day 32", fileWithItem(R"("recurrence": "monthly", "monthly_day": 32)"), false},
        {"monthly day false", fileWithItem(R"("recurrence": "monthly", "monthly_day": false)"), false},
        {"day of a daily item", fileWithItem(R"("recurrence": "daily", "monthly_day": 40)"), true},
        {"weekdays of a daily item", fileWithItem(R"("recurrence": "daily", "weekdays": "Funday")"), true},
        {"weekly without weekdays", fileWithItem(R"("recurrence": "weekly", "weekdays": [])"), true},
        {"custom without weekdays", fileWithItem(R"("recurrence": "custom", "weekdays": [])"), false},
        {"custom without the member", fileWithItem(R"("recurrence": "custom")"), false},
        {"custom with null", fileWithItem(R"("recurrence": "custom", "weekdays": null)"), false},
        {"weekday in small letters", fileWithItem(R"("recurrence": "weekly", "weekdays": ["mon"])"), false},
        {"weekday a number", fileWithItem(R"("recurrence": "weekly", "weekdays": [1])"), false},
        {"weekday unknown", fileWithItem(R"("recurrence": "custom", "weekdays": "Funday")"), false},
        {"reschedulable 1", fileWithItem(R"("reschedulable": 1)"), false},
        {"reschedulable a string", fileWithItem(R"("reschedulable": "true")"), false},
        {"reschedulable false", fileWithItem(R"("reschedulable": false)"), true},
        {"amount past 64 bits", fileWithItem(R"("planned_amount_minor": 9223372036854775808)"), false},
        {"amount the most negative int64", fileWithItem(R"("planned_amount_minor": -9223372036854775808)"), false},
        {"amount just past the money range", fileWithItem(R"("planned_amount_minor": 1000000000000001)"), false},
        {"amount just below the money range", fileWithItem(R"("planned_amount_minor": -1000000000000001)"), false},
        {"amount at the money range", fileWithItem(R"("planned_amount_minor": -1000000000000000)"), true},
        {"amount 1e19", fileWithItem(R"("planned_amount_minor": 1e19)"), false},
        {"amount -1e19", fileWithItem(R"("planned_amount_minor": -1e19)"), false},
        {"amount true", fileWithItem(R"("planned_amount_minor": true)"), false},
        {"checklist a number", fileWithItem(R"("checklist": 5)"), false},
        {"notes null", fileWithItem(R"("notes": null)"), false},
        {"a broken UTF-8 string", fileWithItem("\"notes\": \"\xd0\""), false},
    };
    // ASSERT_NO_THROW makes a throwing parse fail the test, not just a missing result.
    for (const FileCase& c : cases) {
        std::optional<std::pair<Template, std::vector<TemplateItem>>> result;
        ASSERT_NO_THROW(result = tplsvc::importJson(c.text)) << c.what;
        EXPECT_EQ(result.has_value(), c.valid) << c.what << ": " << c.text;
    }
}

// Every proper prefix of the sample file is cut off somewhere, so each must be refused without an
// exception. The full text must still pass.
TEST(TemplateFileImport, EveryPrefixOfAValidFileIsRefusedWithoutThrowing) {
    const std::string text = kSampleFile;
    for (size_t n = 0; n < text.size(); ++n) {
        std::optional<std::pair<Template, std::vector<TemplateItem>>> result;
        ASSERT_NO_THROW(result = tplsvc::importJson(text.substr(0, n))) << n;
        EXPECT_FALSE(result) << n;
    }
    EXPECT_TRUE(tplsvc::importJson(text));
}

// Round trip of the sample: fields come back, and ids, template ids and sort orders are reset to
// 0.
TEST(TemplateFileImport, ReadsBackWhatWasWritten) {
    const auto [tpl, items] = sampleTemplate();
    const auto back = tplsvc::importJson(tplsvc::exportJson(tpl, items));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->first.id, 0);
    EXPECT_EQ(back->first.name, tpl.name);
    EXPECT_EQ(back->first.description, tpl.description);
    ASSERT_EQ(back->second.size(), items.size());

    const TemplateItem& run = back->second[1];
    EXPECT_EQ(run.weekday_mask, 0x05);  // bit 7 has no word, so it does not come back
    EXPECT_EQ(run.category, "sport");
    EXPECT_EQ(run.start_time, "07:05");
    EXPECT_EQ(run.duration_min, 30);
    EXPECT_TRUE(run.reschedulable);
    EXPECT_EQ(run.planned_amount_minor, -150000);
    EXPECT_EQ(run.checklist, "a\nb");
    EXPECT_EQ(run.notes, "Заметка");
    EXPECT_EQ(back->second[2].monthly_day, 31);
    // The daily item's mask and day were never written, so they come back as 0 and the default day
    // 1.
    const TemplateItem& daily = back->second[4];
    EXPECT_EQ(daily.recurrence, RecurrenceKind::daily);
    EXPECT_EQ(daily.weekday_mask, 0);
    EXPECT_EQ(daily.monthly_day, 1);
    for (const TemplateItem& it : back->second) {
        EXPECT_EQ(it.id, 0);
        EXPECT_EQ(it.template_id, 0);
        EXPECT_EQ(it.sort_order, 0);
    }
}

// Names and titles are trimmed, but descriptions are kept as is. A leading blank in a time becomes
// 0. Durations are truncated toward zero, so -0.5 gives 0. Weekdays may be a string, an array or
// an object's values, and duplicates merge. A null weekdays on a weekly item gives an empty mask.
TEST(TemplateFileImport, NormalisesWhatItAccepts) {
    const std::string text = R"({
      "format": "tracker.template", "name": "  Week  ", "description": "  as is  ",
      "items": [
        {"title": "  Trim me \t"},
        {"title": "t", "start_time": " 9:05", "duration_min": 29.9, "recurrence": "weekly",
         "weekdays": {"first": "Sun", "again": "Sun", "third": "Tue"}},
        {"title": "t", "start_time": "09: 5", "duration_min": -0.5, "recurrence": "custom", "weekdays": "Fri",
         "planned_amount_minor": -1000000000000000},
        {"title": "t", "planned_amount_minor": 12.75, "recurrence": "weekly", "weekdays": null}
      ]})";
    const auto back = tplsvc::importJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->first.name, "Week");
    EXPECT_EQ(back->first.description, "  as is  ");
    EXPECT_FALSE(back->first.is_builtin);
    const std::vector<TemplateItem>& items = back->second;
    ASSERT_EQ(items.size(), 4u);

    EXPECT_EQ(items[0].title, "Trim me");
    EXPECT_EQ(items[0].category, "general");
    EXPECT_EQ(items[0].recurrence, RecurrenceKind::once);
    EXPECT_EQ(items[0].start_time, "");
    EXPECT_EQ(items[0].monthly_day, 1);
    EXPECT_FALSE(items[0].reschedulable);

    EXPECT_EQ(items[1].start_time, "09:05");
    EXPECT_EQ(items[1].duration_min, 29);
    // Sun and Tue set bits 6 and 1. Each weekday maps to one bit, counting from Monday at bit 0.
    EXPECT_EQ(items[1].weekday_mask, (1 << 6) | (1 << 1));

    EXPECT_EQ(items[2].start_time, "09:05");
    EXPECT_EQ(items[2].duration_min, 0);
    EXPECT_EQ(items[2].weekday_mask, 1 << 4);
    // The boundary value is accepted unchanged; it equals -kMaxAbsMinor.
    EXPECT_EQ(items[2].planned_amount_minor, -money::kMaxAbsMinor);

    // 12.75 is truncated to 12.
    EXPECT_EQ(items[3].planned_amount_minor, 12);
    EXPECT_EQ(items[3].weekday_mask, 0);
}

class TemplateFileStoreTest : public TempDbTest {
protected:
    TemplateRepository repo{db()};
};

// The import keeps the content but needs a name not yet taken. The first copy gets " (2)" and the
// next " (3)". Items get new ids and sort orders 0, 1, 2 and so on.
TEST_F(TemplateFileStoreTest, ImportingAnExportIntoTheSameDatabaseAddsACopyUnderAFreeName) {
    const auto [tpl, items] = sampleTemplate();
    const long long original = repo.create(tpl, items);
    const std::string file = tplsvc::exportJson(*repo.get(original), repo.items(original));

    const std::optional<long long> copy = tplsvc::importInto(repo, file);
    ASSERT_TRUE(copy);
    EXPECT_NE(*copy, original);
    const std::optional<Template> stored = repo.get(*copy);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, tpl.name + " (2)");
    EXPECT_EQ(stored->description, tpl.description);

    const std::vector<TemplateItem> before = repo.items(original);
    const std::vector<TemplateItem> after = repo.items(*copy);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].title, before[i].title);
        EXPECT_EQ(after[i].sort_order, static_cast<int32_t>(i));
        EXPECT_NE(after[i].id, before[i].id);
    }
    // Same items in the same order: the two export alike but for the name.
    Template renamed = *stored;
    // With the original name restored, the copy exports byte for byte like the original file.
    renamed.name = tpl.name;
    EXPECT_EQ(tplsvc::exportJson(renamed, after), file);

    EXPECT_EQ(repo.get(*tplsvc::importInto(repo, file))->name, tpl.name + " (3)");
}

// " 7:30" is stored as "07:30"; the count confirms the stored text is five characters long.
TEST_F(TemplateFileStoreTest, ImportStoresATimeInItsFiveByteForm) {
    const auto id = tplsvc::importInto(repo, fileWithItem(R"("start_time": " 7:30")"));
    ASSERT_TRUE(id);
    EXPECT_EQ(repo.items(*id).at(0).start_time, "07:30");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM template_item WHERE length(start_time) = 5"), 1);
}

// Both a value out of range and broken JSON must leave the template table empty.
TEST_F(TemplateFileStoreTest, AnInvalidFileStoresNothing) {
    EXPECT_FALSE(tplsvc::importInto(repo, fileWithItem(R"("duration_min": 4294967306)")));
    EXPECT_FALSE(tplsvc::importInto(repo, "{"));
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM template"), 0);
}

}  // namespace
