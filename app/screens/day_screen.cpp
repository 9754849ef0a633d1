// The day screen: the selected day's tasks of the active profile. For now it names itself.
#include <imgui.h>

#include "core/strings.h"
#include "app/screens.h"

namespace ui {

void drawDayScreen(App&) { ImGui::TextUnformatted(tr(Str{6})); }

}  // namespace ui
