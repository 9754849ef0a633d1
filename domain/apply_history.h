#pragma once
// The per-profile history of template applications, so that an application can be taken back
// later: which template, under which name, from which date, and which series it made.
//
// Stored as one compact JSON array per profile in the setting "apply_batches_<id>", oldest
// first, e.g. [{"date":"2025-03-02","name":"Morning","series":[41,42],"tpl":7}]. An older build
// kept only the series of the last application as "12,13,14" under "last_apply_series_<id>";
// the first read moves that into the history once and empties the old key.

#include <cstddef>
#include <string>
#include <vector>

class SettingsRepository;

namespace tplsvc {

struct ApplyBatch {
    long long tpl = 0;                // the applied template; 0 for the record moved from the old key
    std::string name;                 // the template's name when it was applied
    std::string date;                 // the start date; "" for the moved record
    std::vector<long long> series;    // the series it created, in item order

    bool operator==(const ApplyBatch&) const = default;
};

// The history keeps the newest applications only.
inline constexpr std::size_t kMaxApplyBatches = 10;

std::string batchesKey(long long personId);
std::string legacyApplyKey(long long personId);

// The stored text of a history (keys sorted, no spaces; text bytes that are not UTF-8 become
// U+FFFD).
std::string encodeBatches(const std::vector<ApplyBatch>& history);
// A stored text read back. Text that is not JSON or not an array reads as no history; an
// element that is not an object, or whose tpl is not a number or whose name or date is not
// text, is skipped; non-integer series ids are skipped, and a record left without ids too.
std::vector<ApplyBatch> decodeBatches(const std::string& text);
// The integers of an old comma-separated value; blank and non-numeric pieces are skipped.
std::vector<long long> parseLegacySeries(const std::string& text);
// Appends the record and drops the oldest ones beyond kMaxApplyBatches.
void appendBatch(std::vector<ApplyBatch>& history, ApplyBatch batch);

// The profile's history (none for profile 0, the "no profile" id), moving the old key's value
// over on first read; the move runs in one transaction.
std::vector<ApplyBatch> loadBatches(SettingsRepository& settings, long long personId);
void saveBatches(SettingsRepository& settings, long long personId, const std::vector<ApplyBatch>& history);

}  // namespace tplsvc
