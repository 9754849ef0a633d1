// The active profile's card on the profiles screen: rename, the week's progress, the Telegram
// link (a new link code, or unlink), the bot's reply language, the three notification switches
// and the delete button. Every edit is written at once; only the name waits for Save.
#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "app/context.h"
#include "app/people/link_code.h"
#include "app/shared/profile_name.h"
#include "app/people/people_parts.h"
#include "core/date.h"
#include "core/strings.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace {

constexpr const char* kRussian = "Русский";
// The combo shows these names, while the store keeps the codes "ru" and "en".
constexpr const char* kEnglish = "English";

constexpr float kSaveWidth = 110;
constexpr float kLinkWidth = 180;
constexpr float kUnlinkWidth = 110;
constexpr float kActionHeight = 30;
constexpr float kDeleteWidth = 150;
constexpr float kLanguageWidth = 140;
constexpr float kLinkDotRadius = 5;
// Base of the integer ids pushed around the three switches, so their shared label "##tg" gets a
// distinct id per row.
constexpr int kFirstSwitchId = 310001;

// The bytes of UTF-8 text that fit in limit bytes without splitting a character.
std::size_t wholeCharsWithin(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    // Steps back over continuation bytes (top bits 10) until text[end] starts a character. With
    // limit 127, if byte 127 is the second byte of a two-byte character starting at 126, the
    // result is 126.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

void mutedText(ImVec2 at, const std::string& text) {
    ImGui::SetCursorScreenPos(at);
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextMuted));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

void drawRename(AppContext& app, PeopleScreenState& g, const Person& person, ImVec2 at, float w) {
    // The buffer is loaded only when a different profile becomes active, so unsaved typing
    // survives from frame to frame.
    if (g.loadedId != person.id) {
        // At most 127 bytes, leaving nameBuf's last byte for the terminator.
        const std::size_t keep = wholeCharsWithin(person.name, sizeof g.nameBuf - 1);
        std::memcpy(g.nameBuf, person.name.data(), keep);
        g.nameBuf[keep] = '\0';
        g.loadedId = person.id;
    }
    ImGui::SetCursorScreenPos(at);
    // Leaves 158 px for the Save button and margins, kept within 120 to 240 px.
    ImGui::SetNextItemWidth(std::clamp(w - 158, 120.0f, 240.0f));
    ImGui::InputText("##pname", g.nameBuf, sizeof g.nameBuf,
                     ImGuiInputTextFlags_CallbackCharFilter | ImGuiInputTextFlags_CallbackEdit, people::nameLenCb,
                     g.nameBuf);
    ImGui::SameLine(0, 8);
    // Nothing is written unless Save was pressed this frame with a non-empty buffer.
    if (!ImGui::Button(tr(txt::Save), ImVec2(kSaveWidth, 0)) || g.nameBuf[0] == '\0') return;
    const std::string name = cleanProfileName(g.nameBuf);
    // When cleaning leaves an empty name, the stored name stays as it is.
    if (name.empty()) return;
    app.stores.persons->rename(person.id, name);
    // After the write the session's profile list is reloaded, so the list and the card show the
    // stored name.
    app.services.refreshPeople();
}

// The state line sits between the week line and the button, clear of both.
void drawLinkState(AppContext& app, PeopleScreenState& g, const Person& person, ImVec2 card) {
    // A chat id of -1 means no Telegram link; Unlink writes -1 back.
    const bool linked = person.telegram_chat_id != -1;
    ImGui::GetWindowDrawList()->AddCircleFilled(
        ImVec2(card.x + 25, card.y + 85), kLinkDotRadius,
        theme::rgbU32(linked ? palette::kGreen : palette::kTextFaint));
    mutedText(ImVec2(card.x + 38, card.y + 76),
              linked ? trf(txt::LinkedToChat, person.telegram_chat_id) : std::string(tr(txt::TelegramNotLinked)));

    const long long id = person.id;
    ImGui::SetCursorScreenPos(ImVec2(card.x + 20, card.y + 100));
    if (linked) {
        if (!ImGui::Button(tr(txt::Unlink), ImVec2(kUnlinkWidth, kActionHeight))) return;
        app.stores.persons->linkTelegram(id, -1);
        app.services.refreshPeople();
        return;
    }
    people::pushGreenButton();
    const bool pressed = ImGui::Button(tr(txt::LinkTelegram), ImVec2(kLinkWidth, kActionHeight));
    people::popButtonLook();
    if (!pressed) return;
    // Stores a fresh code with an expiry counted from now, then sets linkRequest so drawLinkDialog
    // opens for this profile.
    app.stores.persons->setLinkCode(id, makeLinkCode(), linkCodeExpiry(date::now()));
    app.services.refreshPeople();
    g.linkRequest = id;
}

void drawBotLanguage(AppContext& app, const Person& person, ImVec2 card) {
    mutedText(ImVec2(card.x + 20, card.y + 144), tr(txt::BotReplyLanguage));
    ImGui::SetCursorScreenPos(ImVec2(card.x + 20, card.y + 166));
    ImGui::SetNextItemWidth(kLanguageWidth);
    // Any stored value other than "en" shows as Russian.
    const bool english = person.bot_lang == "en";
    // While the combo is closed nothing is written or reloaded.
    if (!ImGui::BeginCombo("##botlang", english ? kEnglish : kRussian)) return;
    const long long id = person.id;
    if (ImGui::Selectable(kRussian, !english)) app.stores.persons->setBotLang(id, "ru");
    if (ImGui::Selectable(kEnglish, english)) app.stores.persons->setBotLang(id, "en");
    ImGui::EndCombo();
    app.services.refreshPeople();  // person is not read after this
}

void drawNotificationSwitches(AppContext& app, const Person& person, ImVec2 card) {
    mutedText(ImVec2(card.x + 20, card.y + 208), tr(txt::Notifications));
    // The switches edit these copies. When any one changes, all three are written together in one
    // call.
    bool flags[] = {person.notify_reminders, person.notify_overdue, person.notify_report};
    constexpr Str kLabels[] = {txt::WatchReminders, txt::WatchOverdue, txt::WatchDayReport};
    constexpr float kRowsAt[] = {232, 258, 284};
    bool changed = false;
    for (int row = 0; row < 3; ++row) {
        ImGui::SetCursorScreenPos(ImVec2(card.x + 20, card.y + kRowsAt[row]));
        ImGui::PushID(kFirstSwitchId + row);
        changed |= widgets::toggleSwitch("##tg", &flags[row]);
        ImGui::PopID();
        ImGui::SetCursorScreenPos(ImVec2(card.x + 66, card.y + kRowsAt[row] + 2));
        ImGui::TextUnformatted(tr(kLabels[row]));
    }
    if (!changed) return;
    app.stores.persons->setNotifyFlags(person.id, flags[0], flags[1], flags[2]);
    app.services.refreshPeople();
}

}  // namespace

namespace people {

// Each step below is skipped if the active profile went away during an earlier step.
void drawDetailCard(AppContext& app, PeopleScreenState& g, ImVec2 pos, float w, float h) {
    panelBox(ImGui::GetWindowDrawList(), pos, w, h);
    // Without an active profile only the empty card is drawn.
    if (!app.session.activePerson()) return;
    // Each step may reload the profile list, so each takes the active profile afresh.
    drawRename(app, g, *app.session.activePerson(), ImVec2(pos.x + 20, pos.y + 18), w);
    if (const Person* person = app.session.activePerson()) {
        const TaskStats week = facts(app, g.facts).weekOf(person->id);
        mutedText(ImVec2(pos.x + 20, pos.y + 50), trf(txt::WeekDoneOf, week.done, week.total()));
    }
    if (app.session.activePerson()) drawLinkState(app, g, *app.session.activePerson(), pos);
    if (app.session.activePerson()) drawBotLanguage(app, *app.session.activePerson(), pos);
    if (app.session.activePerson()) drawNotificationSwitches(app, *app.session.activePerson(), pos);
    const Person* person = app.session.activePerson();
    if (!person) return;
    // The 150 px button ends 20 px before the card's right edge, 46 px above its bottom.
    ImGui::SetCursorScreenPos(ImVec2(pos.x + w - 170, pos.y + h - 46));
    pushRedButton();
    // Only records the request; drawDeleteDialog asks before anything is removed.
    if (ImGui::Button(tr(txt::DeleteProfile), ImVec2(kDeleteWidth, kActionHeight))) g.deleteRequest = person->id;
    popButtonLook();
}

}  // namespace people
