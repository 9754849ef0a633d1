#pragma once
// The finance screen: the money ledger of the active profile or group.

#include "app/finance/finance_state.h"
#include "app/screen.h"

struct AppContext;

namespace ui {

void drawFinanceScreen(AppContext& app, FinanceScreenState& state);

class FinanceScreen final : public Screen {
public:
    FinanceScreenState state;

    void draw(AppContext& app) override { drawFinanceScreen(app, state); }
    long long* groupScope() override { return &state.groupScope; }
    const char* scopeSelectorId() const override { return "##scopeF"; }
};

}  // namespace ui
