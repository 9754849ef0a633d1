// The time-tracking screen. For now it names itself.
#include <imgui.h>

#include "core/strings.h"
#include "app/screens.h"

namespace ui {

void drawTimeScreen(App&) { ImGui::TextUnformatted(tr(Str{12})); }

}  // namespace ui
