// The settings screen: language, notifications, the bot, categories, backups. For now it names itself.
#include <imgui.h>

#include "core/strings.h"
#include "app/screens.h"

namespace ui {

void drawSettingsScreen(App&) { ImGui::TextUnformatted(tr(Str{14})); }

}  // namespace ui
