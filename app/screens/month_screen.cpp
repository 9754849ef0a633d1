// The month screen: the month grid of the active profile. For now it names itself.
#include <imgui.h>

#include "core/strings.h"
#include "app/screens.h"

namespace ui {

void drawMonthScreen(App&) { ImGui::TextUnformatted(tr(Str{8})); }

}  // namespace ui
