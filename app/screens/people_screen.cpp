// The profiles screen: profiles, groups, watch rules, Telegram links. For now it names itself.
#include <imgui.h>

#include "core/strings.h"
#include "app/screens.h"

namespace ui {

void drawPeopleScreen(App&) { ImGui::TextUnformatted(tr(Str{13})); }

}  // namespace ui
