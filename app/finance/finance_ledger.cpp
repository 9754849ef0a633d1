#include "app/finance/finance_ledger.h"

#include "store/db.h"

namespace ui::finance {

const Ledger& refreshLedger(Ledger& ledger, Db& db, const FinanceRepository& repository,
                            const std::vector<long long>& personIds, const std::string& from, const std::string& to) {
    // Under the store lock from the count to the last read, so no write falls between them.
    Db::Lock guard = db.lock();
    const long long changes = db.changeCount();
    if (changes == ledger.storeChanges && personIds == ledger.personIds && from == ledger.from && to == ledger.to)
        return ledger;
    Ledger fresh;
    fresh.personIds = personIds;
    fresh.from = from;
    fresh.to = to;
    fresh.storeChanges = changes;
    fresh.summary = repository.summaryForPersonsRange(personIds, from, to);
    fresh.chart = chartSeries(from, to, fresh.summary.days);
    fresh.operations = repository.forPersonsRange(personIds, from, to);
    sortNewestFirst(fresh.operations);
    ledger = std::move(fresh);
    return ledger;
}

}  // namespace ui::finance
