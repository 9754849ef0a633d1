// The finance screen's ledger: read again when the scope or the store moved, and only then.
#include <gtest/gtest.h>

#include "app/finance/finance_ledger.h"
#include "store/db.h"
#include "store/person_repository.h"
#include "support/finance_rows.h"
#include "support/temp_db.h"

namespace {

using ui::finance::Ledger;
using ui::finance::refreshLedger;

class FinanceLedgerTest : public TempDbTest {
protected:
    void add(long long person, long long amount, const std::string& date) {
        finance.add(manualOperation(person, FinanceKind::expense, amount, date));
    }
    const Ledger& refresh(const std::vector<long long>& ids, const std::string& from = "2025-03-01",
                          const std::string& to = "2025-03-31") {
        return refreshLedger(ledger, db(), finance, ids, from, to);
    }

    PersonRepository people{db()};
    FinanceRepository finance{db()};
    long long anna = people.create("Anna").id;
    long long boris = people.create("Boris").id;
    Ledger ledger;
};

TEST_F(FinanceLedgerTest, ReadsAgainOnlyWhenTheScopeOrTheStoreMoved) {
    add(anna, 100, "2025-03-02");
    add(anna, 200, "2025-03-09");
    add(boris, 5, "2025-03-09");
    refresh({anna});
    ASSERT_EQ(ledger.operations.size(), 2u);
    EXPECT_EQ(ledger.operations.front().date, "2025-03-09");  // newest first
    EXPECT_EQ(ledger.summary.expense, 300);
    EXPECT_EQ(ledger.chart.dayCount, 31);
    EXPECT_EQ(ledger.chart.max, 200);

    ledger.operations.clear();  // a mark: a new read would bring the rows back
    refresh({anna});
    EXPECT_TRUE(ledger.operations.empty());

    struct Move {
        const char* what;
        std::function<void()> change;
        std::vector<long long> ids;
        std::string from;
        std::size_t rows;
    };
    const Move moves[] = {
        {"another profile", [] {}, {anna, boris}, "2025-03-01", 3},
        {"another range", [] {}, {anna, boris}, "2025-03-05", 2},
        {"a write", [&] { add(boris, 7, "2025-03-20"); }, {anna, boris}, "2025-03-05", 3},
        {"a delete", [&] { finance.remove(1); }, {anna, boris}, "2025-03-01", 3},
    };
    for (const Move& m : moves) {
        m.change();
        refresh(m.ids, m.from);
        EXPECT_EQ(ledger.operations.size(), m.rows) << m.what;
        ledger.operations.clear();
        refresh(m.ids, m.from);
        EXPECT_TRUE(ledger.operations.empty()) << m.what << ": read twice";
    }
}

}  // namespace
