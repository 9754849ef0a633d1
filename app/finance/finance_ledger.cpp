/*
 * Reads the finance screen's ledger for a key and serves it through the background read model.
 * readLedger fetches the key's summary and operations, builds the chart from the summary's day
 * sums and sorts operations newest first. currentLedger hands readLedger to the model as its
 * reader.
 */
#include "app/finance/finance_ledger.h"

#include "store/db.h"

namespace ui::finance {

Ledger readLedger(Db& db, const LedgerKey& key) {
    const FinanceRepository repository(db);
    Ledger ledger;
    ledger.summary = repository.summaryForPersonsRange(key.personIds, key.from, key.to);
    ledger.chart = chartSeries(key.from, key.to, ledger.summary.days);
    ledger.operations = repository.forPersonsRange(key.personIds, key.from, key.to);
    sortNewestFirst(ledger.operations);
    return ledger;
}

const Ledger& currentLedger(LedgerModel& model, Db& db, const LedgerKey& key) {
    // The connection the read is given: another thread's after a write.
    return model.get(db, key, [](Db& reader, const LedgerKey& inputs) { return readLedger(reader, inputs); });
}

}  // namespace ui::finance
