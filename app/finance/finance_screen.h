#pragma once
// The finance screen: the money ledger of the active profile or group.

class App;

namespace ui {

void drawFinanceScreen(App& app);

}  // namespace ui
