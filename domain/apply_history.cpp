/*
 * Keeps each person's history of template applications as a JSON array stored under one setting,
 * and moves the older comma-separated key into it. encodeBatches and decodeBatches convert between
 * ApplyBatch lists and that text, dropping malformed elements on the way in. appendBatch caps the
 * list at kMaxApplyBatches by dropping the oldest entries. loadBatches reads the new key first.
 * Only when it is empty does it reread it inside a transaction, turn the legacy series into one
 * batch, clear the old key and save the new one.
 */
#include "domain/apply_history.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/string_util.h"
#include "core/strings.h"
#include "store/db.h"
#include "store/settings_repository.h"

namespace tplsvc {

namespace {

using nlohmann::json;

// A JSON number as an int64: integers as they are, fractions cut toward zero; none for
// anything else or a value outside the int64 range.
std::optional<long long> numberAsId(const json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<json::number_unsigned_t>();
        // An unsigned value above the int64 maximum would turn negative when cast, so it is
        // refused.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (value.is_number_integer()) return value.get<json::number_integer_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is exact as a double; the comparison also refuses NaN.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
        // The range test makes this cast defined: it cuts toward zero, so 2.9 becomes 2 and -2.9
        // becomes -2.
        return static_cast<long long>(d);
    }
    return std::nullopt;
}

// A text member: "" when absent, none when present but not text.
std::optional<std::string> textMember(const json& object, const char* key) {
    const auto it = object.find(key);
    // An absent member reads as empty, so partial records still load; a member of the wrong kind
    // discards the whole element.
    if (it == object.end()) return std::string();
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<ApplyBatch> readBatch(const json& element) {
    if (!element.is_object()) return std::nullopt;
    ApplyBatch batch;
    // Without "tpl", batch.tpl keeps its initial ApplyBatch value; a "tpl" that is not a number in
    // range discards the element.
    if (const auto tpl = element.find("tpl"); tpl != element.end()) {
        const std::optional<long long> id = numberAsId(*tpl);
        if (!id) return std::nullopt;
        batch.tpl = *id;
    }
    auto name = textMember(element, "name");
    auto date = textMember(element, "date");
    if (!name || !date) return std::nullopt;
    batch.name = std::move(*name);
    batch.date = std::move(*date);
    if (const auto series = element.find("series"); series != element.end() && series->is_array()) {
        for (const json& id : *series) {
            if (!id.is_number_integer()) continue;  // fractions and other kinds are no ids
            if (const std::optional<long long> value = numberAsId(id)) batch.series.push_back(*value);
        }
    }
    // An element whose series gives no integer ids is dropped entirely, e.g. {"series":[1.5,"x"]}.
    if (batch.series.empty()) return std::nullopt;
    return batch;
}

// A whole piece in base 10 with an optional sign, inside the int64 range.
std::optional<long long> wholeInteger(const std::string& piece) {
    if (piece.empty()) return std::nullopt;
    // errno is cleared first because strtoll sets it only on failure. The space test refuses " 5",
    // which strtoll would accept by skipping leading white space.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(piece.c_str(), &end, 10);
    if (errno == ERANGE || end != piece.c_str() + piece.size() || su::isSpace(piece[0])) return std::nullopt;
    return value;
}

}  // namespace

std::string batchesKey(long long personId) { return "apply_batches_" + std::to_string(personId); }

std::string legacyApplyKey(long long personId) { return "last_apply_series_" + std::to_string(personId); }

std::string encodeBatches(const std::vector<ApplyBatch>& history) {
    json out = json::array();
    for (const ApplyBatch& batch : history) {
        out.push_back({{"date", batch.date}, {"name", batch.name}, {"series", batch.series}, {"tpl", batch.tpl}});
    }
    // The replace handler writes U+FFFD for invalid UTF-8 in a name or date, so dump does not
    // throw.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::vector<ApplyBatch> decodeBatches(const std::string& text) {
    const json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/false);
    std::vector<ApplyBatch> history;
    if (!parsed.is_array()) return history;  // a parse failure is "discarded", not an array
    for (const json& element : parsed) {
        if (std::optional<ApplyBatch> batch = readBatch(element)) history.push_back(std::move(*batch));
    }
    return history;
}

std::vector<long long> parseLegacySeries(const std::string& text) {
    std::vector<long long> ids;
    std::size_t begin = 0;
    // The <= lets a trailing comma yield one last empty piece. "3, x,,7" gives 3 and 7: the pieces
    // "x" and "" are skipped.
    while (begin <= text.size()) {
        std::size_t end = text.find(',', begin);
        if (end == std::string::npos) end = text.size();
        if (const auto id = wholeInteger(su::trim(text.substr(begin, end - begin)))) ids.push_back(*id);
        begin = end + 1;
    }
    return ids;
}

void appendBatch(std::vector<ApplyBatch>& history, ApplyBatch batch) {
    history.push_back(std::move(batch));
    // Keeps the newest kMaxApplyBatches entries at the end. With one entry too many, only the
    // first is erased.
    if (history.size() > kMaxApplyBatches)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(kMaxApplyBatches));
}

std::vector<ApplyBatch> loadBatches(SettingsRepository& settings, long long personId) {
    // For person 0, nothing is read or migrated, and the history is empty.
    if (personId == 0) return {};
    // Read every frame: the common case needs no transaction.
    if (std::string text = settings.get(batchesKey(personId), ""); !text.empty()) return decodeBatches(text);
    Transaction tx(settings.db());
    // The reread under the transaction returns a history saved after the first read, so it is not
    // overwritten by a second migration.
    if (std::string text = settings.get(batchesKey(personId), ""); !text.empty()) return decodeBatches(text);

    const std::string legacy = settings.get(legacyApplyKey(personId), "");
    if (legacy.empty()) return {};
    ApplyBatch moved;
    // The name is taken in the interface language at the moment of migration and is then stored as
    // plain text.
    moved.name = tr(txt::PreviousApply);
    moved.series = parseLegacySeries(legacy);
    // The legacy key is cleared even when no id parsed, so an unreadable old value is not migrated
    // again on every load.
    settings.set(legacyApplyKey(personId), "");
    std::vector<ApplyBatch> history;
    if (!moved.series.empty()) {
        history.push_back(std::move(moved));
        saveBatches(settings, personId, history);
    }
    tx.commit();
    return history;
}

void saveBatches(SettingsRepository& settings, long long personId, const std::vector<ApplyBatch>& history) {
    settings.set(batchesKey(personId), encodeBatches(history));
}

}  // namespace tplsvc
