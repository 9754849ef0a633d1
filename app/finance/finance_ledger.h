#pragma once
// The part of the ledger that the finance screen shows: one scope's operations, newest first,
// and its sums. Kept in a read model: read anew for other profiles or another range; after a
// write of any thread (Db::changeCount) the last ledger stays on screen while the new one is read
// on a thread of its own, so the frames in between read nothing and a write shows within frames.

#include <string>
#include <vector>

#include "app/finance/finance_model.h"
#include "store/finance_repository.h"
#include "store/read_model.h"

class Db;

namespace ui::finance {

// The profiles and dates a ledger is read for.
struct LedgerKey {
    std::vector<long long> personIds;
    std::string from;
    std::string to;
    bool operator==(const LedgerKey&) const = default;
};

struct Ledger {
    FinanceSummary summary;
    ChartSeries chart;
    std::vector<FinanceTransaction> operations;  // newest first
};

using LedgerModel = BackgroundReadModel<LedgerKey, Ledger>;

// The ledger of the key's profiles over its dates, read over db.
Ledger readLedger(Db& db, const LedgerKey& key);

// The model's ledger for the key (see above).
const Ledger& currentLedger(LedgerModel& model, Db& db, const LedgerKey& key);

}  // namespace ui::finance
