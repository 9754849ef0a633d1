#pragma once
// The pieces of the profiles screen, each in a file of its own: the profile list, the groups
// editor, the watch-rule editor, the profile card, and the link, profile-delete and
// group-delete dialogs. drawPeopleScreen places them; they share PeopleScreenState and the
// helpers below. GUI thread only.

#include <string>

#include <imgui.h>

#include "app/people/people_state.h"
#include "store/task_records.h"
#include "ui/modal.h"
#include "ui/panel_box.h"

struct AppContext;
class PersonRepository;
class SettingsRepository;

namespace people {

// --- Helpers ---------------------------------------------------------------------------------

using widgets::panelBox;  // the card of every management screen
// The title of a card, 20 px in and 14 px down from its corner, in the semibold font.
void cardTitle(ImVec2 cardPos, const char* text);
// The address that opens a chat with the bot and sends it "/start CODE".
std::string deepLink(const std::string& botUsername, const std::string& code);
// The callback of a name field (flags CharFilter | Edit, user data the field's buffer):
// refuses a character once the field holds 24, and cuts a paste back to its first 24.
int nameLenCb(ImGuiInputTextCallbackData* data);
// Pushes the button colours of a green action or a destructive one; pop with popButtonLook.
void pushGreenButton();
void pushRedButton();
void popButtonLook();

// --- Pieces (screen positions, sizes in pixels) ------------------------------------------------

void drawListPanel(AppContext& app, PeopleScreenState& g, ImVec2 pos, float w, float h);
void drawGroupsCard(AppContext& app, PeopleScreenState& g, ImVec2 pos, float w, float h);
void drawWatchCard(AppContext& app, PeopleScreenState& g, ImVec2 pos, float w, float h);
void drawDetailCard(AppContext& app, PeopleScreenState& g, ImVec2 pos, float w, float h);

// The link dialog of the profile request names; it closes by itself once the profile is linked.
void drawLinkDialog(const PersonRepository& persons, const SettingsRepository& settings, long long& request,
                    ui::Modal<long long, std::string>& dialog);
void drawDeleteDialog(AppContext& app, PeopleScreenState& g);
void drawGroupDeleteDialog(AppContext& app, PeopleScreenState& g);

}  // namespace people
