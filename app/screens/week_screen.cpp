// The week screen: seven day columns of the active profile. For now it names itself.
#include <imgui.h>

#include "core/strings.h"
#include "app/screens.h"

namespace ui {

void drawWeekScreen(App&) { ImGui::TextUnformatted(tr(Str{7})); }

}  // namespace ui
