#pragma once
// What the finance screen keeps between frames: the add dialog's form and the ledger last read.
// Owned by App, so it lasts the whole run and starts empty for each App.

#include "app/finance/finance_add_dialog.h"
#include "app/finance/finance_ledger.h"

struct FinanceScreenState {
    FinanceAddDialog add;
    ui::finance::LedgerModel ledger;
};
