// The finance screen's ledger: read again when the scope or the store moved, and only then; after
// a write off the GUI thread, the last ledger shown meanwhile.
#include <gtest/gtest.h>

#include "app/finance/finance_ledger.h"
#include "store/db.h"
#include "store/read_model.h"
#include "store/person_repository.h"
#include "support/finance_rows.h"
#include "support/temp_db.h"

namespace {

using ui::finance::currentLedger;
using ui::finance::Ledger;
using ui::finance::LedgerModel;

class FinanceLedgerTest : public TempDbTest {
protected:
    void add(long long person, long long amount, const std::string& date) {
        finance.add(manualOperation(person, FinanceKind::expense, amount, date));
    }
    // The ledger once every read that a change started is in.
    const Ledger& settled(const std::vector<long long>& ids, const std::string& from = "2025-03-01",
                          const std::string& to = "2025-03-31") {
        currentLedger(model, db(), {ids, from, to});
        background_reads::waitAll();
        return currentLedger(model, db(), {ids, from, to});
    }

    PersonRepository people{db()};
    FinanceRepository finance{db()};
    long long anna = people.create("Anna").id;
    long long boris = people.create("Boris").id;
    LedgerModel model;
};

TEST_F(FinanceLedgerTest, ReadsTheScopesOperationsNewestFirstWithTheirSums) {
    add(anna, 100, "2025-03-02");
    add(anna, 200, "2025-03-09");
    add(boris, 5, "2025-03-09");
    const Ledger& ledger = settled({anna});
    ASSERT_EQ(ledger.operations.size(), 2u);
    EXPECT_EQ(ledger.operations.front().date, "2025-03-09");
    EXPECT_EQ(ledger.summary.expense, 300);
    EXPECT_EQ(ledger.chart.dayCount, 31);
    EXPECT_EQ(ledger.chart.max, 200);
}

// Other profiles or dates are read at once; a write keeps the last ledger on show while the new
// one is read on another thread, and nothing is read while nothing moved.
TEST_F(FinanceLedgerTest, ReadsAgainOnlyWhenTheScopeOrTheStoreMoved) {
    add(anna, 100, "2025-03-02");
    add(anna, 200, "2025-03-09");
    add(boris, 5, "2025-03-09");
    settled({anna});

    struct Move {
        const char* what;
        std::function<void()> change;
        std::vector<long long> ids;
        std::string from;
        std::size_t shownAtOnce;
        std::size_t rows;
        long long backgroundReads;
    };
    const Move moves[] = {
        {"another profile", [] {}, {anna, boris}, "2025-03-01", 3, 3, 0},
        {"another range", [] {}, {anna, boris}, "2025-03-05", 2, 2, 0},
        {"a write", [&] { add(boris, 7, "2025-03-20"); }, {anna, boris}, "2025-03-05", 2, 3, 1},
        {"a delete", [&] { finance.remove(2); }, {anna, boris}, "2025-03-05", 3, 2, 1},
    };
    for (const Move& m : moves) {
        m.change();
        const long long started = background_reads::startedSoFar();
        EXPECT_EQ(currentLedger(model, db(), {m.ids, m.from, "2025-03-31"}).operations.size(), m.shownAtOnce)
            << m.what;
        EXPECT_EQ(settled(m.ids, m.from).operations.size(), m.rows) << m.what;
        const long long read = background_reads::startedSoFar();
        EXPECT_EQ(read - started, m.backgroundReads) << m.what << ": only after a write is it read off this thread";
        settled(m.ids, m.from);
        EXPECT_EQ(background_reads::startedSoFar(), read) << m.what << ": read twice";
    }
}

}  // namespace
