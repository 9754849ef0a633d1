/*
 * Tests the stored history of template applies. encodeBatches writes a compact JSON array with
 * sorted keys, and decodeBatches reads it back, keeping every record it can read. appendBatch
 * keeps only the newest kMaxApplyBatches records. loadBatches reads a profile's history from the
 * settings under batchesKey. If that key is absent, it first moves the old comma-separated value
 * under legacyApplyKey into it.
 */
#include "domain/apply_history.h"

#include <gtest/gtest.h>

#include "store/settings_repository.h"
#include "support/scoped_lang.h"
#include "support/temp_db.h"

namespace {

using tplsvc::ApplyBatch;

// The expected text orders members alphabetically (date, name, series, tpl), not in ApplyBatch
// field order. The second record checks that a quote and a backslash are escaped. The last call
// shows that a lone 0xFF byte in a name is written as the replacement character.
TEST(ApplyHistoryFormat, WritesCompactSortedKeysAndReadsItBack) {
    const std::vector<ApplyBatch> history = {{7, "Morning", "2025-03-02", {41, 42}},
                                             {0, "Кавычка \" и \\ слеш", "", {5}}};
    const std::string text = tplsvc::encodeBatches(history);
    EXPECT_EQ(text,
              R"([{"date":"2025-03-02","name":"Morning","series":[41,42],"tpl":7},)"
              R"({"date":"","name":"Кавычка \" и \\ слеш","series":[5],"tpl":0}])");
    EXPECT_EQ(tplsvc::decodeBatches(text), history);
    EXPECT_EQ(tplsvc::encodeBatches({}), "[]");
    EXPECT_EQ(tplsvc::encodeBatches({{1, "bad \xFF", "", {1}}}),
              R"([{"date":"","name":"bad )" "\xEF\xBF\xBD" R"(","series":[1],"tpl":1}])");
}

// Each text is decoded on its own. A record with a wrong-typed member is dropped while its
// neighbours stay, and a record whose series keeps no integer id is dropped too.
TEST(ApplyHistoryFormat, ReadsWhatItCanAndDropsTheRest) {
    const struct {
        const char* text;
        std::vector<ApplyBatch> read;
    } cases[] = {
        {"", {}},
        {"not json", {}},
        {"{\"tpl\":1,\"series\":[1]}", {}},  // not an array
        {"[]", {}},
        {R"([{"tpl":3,"series":[]},{"tpl":3},{"tpl":3,"series":["1",2.5]}])", {}},  // no ids left
        {R"([{"tpl":3,"series":[1,2.5,"x",4]}])", {{3, "", "", {1, 4}}}},
        {R"([{"series":[9]}])", {{0, "", "", {9}}}},  // no tpl: offered for every template
        {R"([{"tpl":2.9,"series":[1]}])", {{2, "", "", {1}}}},
        // Values our writer never makes: the record is skipped, the others stay.
        {R"([1,{"tpl":"x","series":[1]},{"name":5,"series":[1]},{"date":[],"series":[1]},{"tpl":1e300,"series":[1]},)"
         R"({"tpl":4,"name":"ok","date":"2025","series":[18446744073709551615,3]}])",
         {{4, "ok", "2025", {3}}}},
    };
    // Note the asymmetry: a fractional tpl such as 2.9 is truncated to 2, but 2.5 inside series is
    // dropped. An id past the long long range, or a tpl of 1e300, drops that id or that record.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tplsvc::decodeBatches(c.text), c.read);
    }
}

// Pieces are trimmed and may carry a sign. Empty pieces, pieces with trailing letters and pieces
// too large for a long long are skipped.
TEST(ApplyHistoryFormat, LegacyValueIsCommaSeparatedIntegers) {
    EXPECT_EQ(tplsvc::parseLegacySeries("12, 13,,x,14"), (std::vector<long long>{12, 13, 14}));
    EXPECT_EQ(tplsvc::parseLegacySeries(" -3 ,+4,5x,99999999999999999999"), (std::vector<long long>{-3, 4}));
    EXPECT_TRUE(tplsvc::parseLegacySeries("").empty());
}

// With twelve appends the size grows to the cap and then stays there. The oldest records go first,
// so tpl 1 and 2 are gone.
TEST(ApplyHistoryFormat, KeepsTheTenNewestRecords) {
    std::vector<ApplyBatch> history;
    for (long long n = 1; n <= 12; ++n) {
        tplsvc::appendBatch(history, {n, "", "", {n}});
        EXPECT_EQ(history.size(), std::min<std::size_t>(n, tplsvc::kMaxApplyBatches));
    }
    EXPECT_EQ(history.front().tpl, 3);
    EXPECT_EQ(history.back().tpl, 12);
}

// English is set because the moved legacy record is named in the current language ("Previous
// apply").
class ApplyHistoryStore : public TempDbTest {
protected:
    SettingsRepository settings{db()};
    ScopedLang lang{Lang::En};
};

TEST_F(ApplyHistoryStore, KeysCarryTheProfileId) {
    EXPECT_EQ(tplsvc::batchesKey(12), "apply_batches_12");
    EXPECT_EQ(tplsvc::batchesKey(-1), "apply_batches_-1");
    EXPECT_EQ(tplsvc::legacyApplyKey(12), "last_apply_series_12");
}

// The first load parses the legacy text into one record with tpl 0, stores it under the new key
// and empties the old one. The second load reads the new key. For profile 6 no id survives, so the
// new key is not written, but the old key is still emptied.
TEST_F(ApplyHistoryStore, TheLegacyValueMovesOnceIntoTheHistory) {
    settings.set("last_apply_series_5", "12, 13,,x,14");
    const std::vector<ApplyBatch> moved = {{0, "Previous apply", "", {12, 13, 14}}};
    EXPECT_EQ(tplsvc::loadBatches(settings, 5), moved);
    EXPECT_EQ(settings.get("last_apply_series_5", "?"), "");
    EXPECT_EQ(settings.get("apply_batches_5", ""), tplsvc::encodeBatches(moved));
    EXPECT_EQ(tplsvc::loadBatches(settings, 5), moved);  // read again from the new key

    settings.set("last_apply_series_6", "x, y");  // nothing to move: the old key is emptied only
    EXPECT_TRUE(tplsvc::loadBatches(settings, 6).empty());
    EXPECT_EQ(settings.get("last_apply_series_6", "?"), "");
    EXPECT_EQ(settings.get("apply_batches_6", "none"), "none");
}

// Any stored new key wins, even "[]" or undecodable text: the legacy key is neither read nor
// cleared, and the stored text stays as it is. Profile 0 never reads its legacy key.
TEST_F(ApplyHistoryStore, AStoredHistoryHidesTheLegacyValueAndProfileZeroHasNone) {
    settings.set("apply_batches_5", "[]");
    settings.set("last_apply_series_5", "1");
    EXPECT_TRUE(tplsvc::loadBatches(settings, 5).empty());
    EXPECT_EQ(settings.get("last_apply_series_5", ""), "1");

    settings.set("apply_batches_7", "garbage");
    EXPECT_TRUE(tplsvc::loadBatches(settings, 7).empty());
    EXPECT_EQ(settings.get("apply_batches_7", ""), "garbage");

    settings.set("last_apply_series_0", "1");
    EXPECT_TRUE(tplsvc::loadBatches(settings, 0).empty());
    EXPECT_EQ(settings.get("last_apply_series_0", ""), "1");
}

}  // namespace
