// The templates screen: templates, their editor and apply history. For now it names itself.
#include <imgui.h>

#include "core/strings.h"
#include "app/screens.h"

namespace ui {

void drawTemplatesScreen(App&) { ImGui::TextUnformatted(tr(Str{10})); }

}  // namespace ui
