// The finance screen: the money ledger. For now it names itself.
#include <imgui.h>

#include "core/strings.h"
#include "app/screens.h"

namespace ui {

void drawFinanceScreen(App&) { ImGui::TextUnformatted(tr(Str{11})); }

}  // namespace ui
