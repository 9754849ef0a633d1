// The Telegram bot card (switch, token field with Show/Hide and Test, status line) and the bot
// set-up guide. The card configures the bot only through the settings telegram_enabled and
// telegram_bot_token, which the frame hands to the bot every frame. The token stays masked until
// "Show" and appears in no toast.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/context.h"
#include "app/settings/settings_cards.h"
#include "core/text_buffer.h"
#include "services/telegram_bot.h"
#include "store/settings_repository.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/toasts.h"
#include "ui/widgets.h"

namespace ui::settings {
namespace {

// The switch is stored as an integer (1 on, 0 off) and the token as text exactly as typed.
constexpr const char* kEnabledKey = "telegram_enabled";
constexpr const char* kTokenKey = "telegram_bot_token";

// Offsets from the card's top-left corner, added to the card position p in each helper. A card at
// (100, 200) puts its switch at (604, 214).
const ImVec2 kSwitchAt{504, 14};
const ImVec2 kSwitchLabelAt{550, 17};
const ImVec2 kCaptionAt{20, 58};
const ImVec2 kTokenAt{20, 76};
constexpr float kTokenWidth = 440;
// Show and Test follow the token field. The field runs 20 + 440 = 460, so an 8 px gap puts Show at
// 468, and 468 + 92 + 8 puts Test at 568.
const ImVec2 kShowAt{468, 76};
const ImVec2 kTestAt{568, 76};
const ImVec2 kButtonSize{92, 30};
const ImVec2 kDotCentre{25, 122};
constexpr float kDotRadius = 5;
const ImVec2 kStatusAt{38, 115};

constexpr Str kGuideSteps[] = {txt::BotGuideStepNewBot, txt::BotGuideStepPasteToken, txt::BotGuideStepLinkProfile};
// Step i's row starts 44 + 32·i below the card's top (44, 76, 108), and its circle centre sits one
// radius, 9 px, lower.
constexpr float kStepsTop = 44;
constexpr float kStepPitch = 32;
constexpr float kStepCircleX = 29;
constexpr float kStepCircleRadius = 9;
constexpr float kStepNumberSize = 12;
constexpr float kStepNumberTop = 3;
const ImVec2 kStepTextAt{46, 2};
constexpr float kStepWrapMargin = 16;


// The switch is read from settings every frame rather than kept, so it and the status line below
// show the same stored value. A click writes the new value at once.
void drawSwitch(AppContext& app, ImVec2 p) {
    bool on = app.stores.settings->getInt(kEnabledKey, 0) != 0;
    ImGui::SetCursorScreenPos(ImVec2(p.x + kSwitchAt.x, p.y + kSwitchAt.y));
    if (widgets::toggleSwitch("##boten", &on)) app.stores.settings->setInt(kEnabledKey, on ? 1 : 0);
    textAt(ImVec2(p.x + kSwitchLabelAt.x, p.y + kSwitchLabelAt.y), tr(on ? txt::BotEnabled : txt::BotDisabled),
           palette::kTextMuted, draw::smallFont());
}

void drawTokenRow(AppContext& app, SettingsScreenState& g, ImVec2 p) {
    // The field is filled from settings only once per screen state. After that the buffer is the
    // source, and later stored values are not read back here.
    if (!g.tokenLoaded) {
        su::copyToBuffer(g.token, app.stores.settings->get(kTokenKey, ""));
        g.tokenLoaded = true;
    }
    textAt(ImVec2(p.x + kCaptionAt.x, p.y + kCaptionAt.y), tr(txt::BotTokenCaption), palette::kTextMuted, draw::smallFont());

    ImGui::SetCursorScreenPos(ImVec2(p.x + kTokenAt.x, p.y + kTokenAt.y));
    ImGui::SetNextItemWidth(kTokenWidth);
    // Without Show, ImGui's password mode draws every character masked.
    const ImGuiInputTextFlags flags = g.showToken ? 0 : ImGuiInputTextFlags_Password;
    // Stored exactly as typed, at every change.
    if (ImGui::InputText("##token", g.token, sizeof g.token, flags)) app.stores.settings->set(kTokenKey, g.token);

    ImGui::SetCursorScreenPos(ImVec2(p.x + kShowAt.x, p.y + kShowAt.y));
    // This only flips how the field is shown; the stored token stays as it is.
    if (ImGui::Button(tr(g.showToken ? txt::Hide : txt::Show), kButtonSize)) g.showToken = !g.showToken;

    // Nothing is sent: the bot checks the token itself when it starts.
    ImGui::SetCursorScreenPos(ImVec2(p.x + kTestAt.x, p.y + kTestAt.y));
    // Four colours are pushed, and they are popped right after the button so no later widget takes
    // them. kButtonColours matches that count.
    pushGreenButton();
    const bool test = ImGui::Button(tr(txt::Test), kButtonSize);
    ImGui::PopStyleColor(kButtonColours);
    // The toast tells only whether the field is empty; the token's text never enters it.
    if (test) {
        const bool empty = g.token[0] == '\0';
        toasts::push(tr(empty ? txt::EnterToken : txt::TokenSaved), "", !empty, 0);
    }
}

// The live bot status is asked for only when the switch is on and the field holds a token.
// Otherwise kStatusOff is passed, which botStatusLine never looks at, since those cases return
// before the switch.
void drawStatusLine(AppContext& app, const SettingsScreenState& g, ImVec2 p) {
    const bool on = app.stores.settings->getInt(kEnabledKey, 0) != 0;
    // This checks the edit buffer, not the stored setting. Every edit is stored at once, so the
    // two agree.
    const bool hasToken = g.token[0] != '\0';
    const BotStatusLine line = botStatusLine(on, hasToken, on && hasToken ? app.services.botStatus() : bot::kStatusOff);
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(p.x + kDotCentre.x, p.y + kDotCentre.y), kDotRadius,
                                                theme::rgbU32(line.dot));
    textAt(ImVec2(p.x + kStatusAt.x, p.y + kStatusAt.y), tr(line.text), line.colour, draw::smallFont());
}

}  // namespace

// The order of checks matters: a missing token comes before the switch, so a disabled bot without
// a token reads "no token set". Connected and retrying both give a green dot. Any status number
// not listed falls to "connecting".
BotStatusLine botStatusLine(bool enabled, bool hasToken, int status) {
    if (!hasToken) return {txt::NoTokenSet, palette::kTextFaint, palette::kTextMuted};
    if (!enabled) return {txt::BotDisabled, palette::kTextFaint, palette::kTextMuted};
    switch (status) {
        case bot::kStatusConnected: return {txt::BotStateConnected, palette::kGreen, palette::kTextMuted};
        case bot::kStatusRetrying: return {txt::BotRetrying, palette::kGreen, palette::kTextMuted};
        case bot::kStatusInvalidToken: return {txt::BotInvalidToken, palette::kRed, palette::kRed};
        case bot::kStatusWaitingForStore: return {txt::DatabaseTakesNoWrites, palette::kAmber, palette::kAmber};
        default: return {txt::BotConnecting, palette::kTextMuted, palette::kTextMuted};
    }
}

// The box is drawn first so the title and the three rows lie on top. g keeps the token buffer and
// the Show state from frame to frame.
void drawBotCard(AppContext& app, SettingsScreenState& g, ImVec2 pos, float width, float height) {
    panelBox(ImGui::GetWindowDrawList(), pos, width, height);
    cardTitle(pos, txt::TelegramBotTitle);
    drawSwitch(app, pos);
    drawTokenRow(app, g, pos);
    drawStatusLine(app, g, pos);
}

void drawBotGuideCard(ImVec2 pos, float width, float height) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    panelBox(draw, pos, width, height);
    cardTitle(pos, txt::BotSetupGuide);
    ImFont* small = draw::smallFont();
    const ImU32 muted = theme::rgbU32(palette::kTextMuted);
    // Each step gets a filled circle with its number centred by subtracting half its measured
    // width. The step text follows, wrapped at 16 px before the card's right edge.
    for (int i = 0; i < int(std::size(kGuideSteps)); ++i) {
        const float top = pos.y + kStepsTop + kStepPitch * float(i);
        const ImVec2 centre(pos.x + kStepCircleX, top + kStepCircleRadius);
        draw->AddCircleFilled(centre, kStepCircleRadius, theme::rgbU32(palette::kControlBg));
        // Four bytes hold up to three digits plus the terminator.
        char number[4];
        std::snprintf(number, sizeof number, "%d", i + 1);
        const float numberWidth = small->CalcTextSizeA(kStepNumberSize, FLT_MAX, 0, number).x;
        draw->AddText(small, kStepNumberSize, ImVec2(centre.x - numberWidth / 2, top + kStepNumberTop), muted, number);

        const ImVec2 textPos(pos.x + kStepTextAt.x, top + kStepTextAt.y);
        // For a card at x 100 with width 600, the text starts at 146, so the wrap width is 700 -
        // 16 - 146 = 538.
        const float wrapWidth = pos.x + width - kStepWrapMargin - textPos.x;
        draw->AddText(small, small->FontSize, textPos, muted, tr(kGuideSteps[i]), nullptr, wrapWidth);
    }
}

}  // namespace ui::settings
