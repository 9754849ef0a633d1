#pragma once
// The part of the ledger that the finance screen shows: one scope's operations, newest first,
// and its sums. Read from the store only when the profiles, the range or the store itself
// (Db::changeCount, moved by a write of any thread) changed since the last read, so the frames
// in between read nothing and a write still shows in the next frame.

#include <string>
#include <vector>

#include "app/finance/finance_model.h"
#include "store/finance_repository.h"

class Db;

namespace ui::finance {

struct Ledger {
    // What it was read for; storeChanges -1 = never read.
    std::vector<long long> personIds;
    std::string from;
    std::string to;
    long long storeChanges = -1;

    FinanceSummary summary;
    ChartSeries chart;
    std::vector<FinanceTransaction> operations;  // newest first
};

// Brings ledger up to the store for the profiles over [from, to] and returns it.
const Ledger& refreshLedger(Ledger& ledger, Db& db, const FinanceRepository& repository,
                            const std::vector<long long>& personIds, const std::string& from, const std::string& to);

}  // namespace ui::finance
