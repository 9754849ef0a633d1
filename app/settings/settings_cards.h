#pragma once
// The parts of the settings screen (settings_screen.cpp draws the page and calls them) and what
// they share: the card background and title, the fonts, and the rules behind the cards that
// need no frame (the bot's status line, the reminder lead, the category card heights).
//
// Positions are screen coordinates; every card draws into the current window (the page's
// scrolling child). GUI thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <imgui.h>

#include "app/settings/settings_state.h"
#include "core/strings.h"
#include "ui/panel_box.h"

struct AppContext;

namespace ui::settings {

// --- The look every card shares ---------------------------------------------------------

using widgets::panelBox;  // the card of every management screen
// The card's title 20 px right of and 14 px below its corner, semibold, #E8EAEF.
void cardTitle(ImVec2 cardPos, Str title);
// Text at a screen position in a colour (0xRRGGBB), in font (null: the current one).
void textAt(ImVec2 pos, const char* text, std::uint32_t colour, ImFont* font = nullptr);
// The button colours of a positive (green) or destructive (red) action: fill, hover, pressed
// and text, four style colours to pop after the button.
void pushGreenButton();
void pushRedButton();
inline constexpr int kButtonColours = 4;

// --- Cards ---------------------------------------------------------------------------------

void drawBotCard(AppContext& app, SettingsScreenState& g, ImVec2 pos, float width, float height);
void drawBotGuideCard(ImVec2 pos, float width, float height);
void drawNotifyCard(AppContext& app, SettingsScreenState& g, ImVec2 pos, float width, float height);
void drawDataCard(AppContext& app, ImVec2 pos, float width, float height);
// The category cards size themselves: categoryCardHeight gives their heights.
void drawCategoriesCard(AppContext& app, SettingsScreenState& g, ImVec2 pos, float width);
void drawFinCategoriesCard(AppContext& app, SettingsScreenState& g, ImVec2 pos, float width);
// The confirmation modals; nothing unless a deletion was asked for. After the page.
void drawCatDeleteDialog(AppContext& app, SettingsScreenState& g);
void drawFinCatDeleteDialog(AppContext& app, SettingsScreenState& g);

// --- Rules ------------------------------------------------------------------------------------

// The bot card's status line: its text, the dot's colour and the text's colour (0xRRGGBB).
struct BotStatusLine {
    Str text;
    std::uint32_t dot;
    std::uint32_t colour;
};
// From the switch, whether the token field holds anything and the bot's status number (read
// only while the switch is on and a token is there).
BotStatusLine botStatusLine(bool enabled, bool hasToken, int status);

// The reminder lead as stored: 1 to 120 minutes.
int clampLeadMinutes(int minutes);

// A category card's height for count categories: 108 + 30 per row, at most six rows; a money
// card without categories shows a one-line hint instead (132).
float categoryCardHeight(std::size_t count, bool hintWhenEmpty);

}  // namespace ui::settings
