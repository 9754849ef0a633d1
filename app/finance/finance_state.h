#pragma once
// What the finance screen keeps between frames: its group scope with the group last read, the
// add dialog's form and the ledger last read. The frame holds it for the whole run; it starts empty for each window.

#include "app/finance/finance_add_dialog.h"
#include "app/finance/finance_ledger.h"
#include "app/shared/group_scope.h"

struct FinanceScreenState {
    long long groupScope = -1;  // the group shown instead of the active profile; -1 = the profile
    widgets::KeptGroupScope group;  // that group's name and members as last read
    FinanceAddDialog add;
    ui::finance::LedgerModel ledger;
};
