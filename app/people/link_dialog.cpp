// The Telegram link dialog: what to send the bot ("/start CODE") and, once the bot has told
// its user name, a QR code of the chat link that carries the code. It closes by itself in the
// first frame after the bot has linked the profile (or the profile or its code is gone).
#include <optional>

#include <fmt/format.h>

#include "app/app.h"
#include "app/people/people_parts.h"
#include "app/people/people_state.h"
#include "core/bot_username.h"
#include "core/strings.h"
#include "store/settings_repository.h"
#include "ui/palette.h"
#include "ui/qr.h"
#include "ui/theme.h"

namespace {

constexpr float kWidth = 380;
constexpr int kQrScale = 6;
const ImVec2 kCloseSize{120, 30};

// The popup's id stays the same when the language changes while it is open.
std::string popupName() { return fmt::format("{}###telegramlink", tr(txt::TelegramLinking)); }

void mutedText(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextMuted));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

// Takes the card's request: opens the dialog on the profile's pending code, if it has one.
void takeRequest(App& app) {
    PeopleScreenState& g = app.peopleScreen;
    if (g.linkRequest == 0) return;
    const std::optional<Person> person = app.persons->get(g.linkRequest);
    g.linkRequest = 0;
    if (!person) return;
    g.linkCode = person->telegram_link_code;
    if (g.linkCode.empty()) return;
    g.linkId = person->id;
    g.linkOpening = true;
}

// True while the profile the dialog waits for still exists, unlinked, with a pending code.
bool stillWaiting(App& app, long long id) {
    const std::optional<Person> person = app.persons->get(id);
    return person && !person->telegram_link_code.empty() && person->telegram_chat_id == -1;
}

void drawContents(App& app, const std::string& code) {
    mutedText(tr(txt::SendTheBotAMessage));
    ImGui::Spacing();
    const std::string command = "/start " + code;
    if (theme::fontSemibold) ImGui::PushFont(theme::fontSemibold);
    ImGui::SetCursorPosX((ImGui::GetWindowWidth() - ImGui::CalcTextSize(command.c_str()).x) * 0.5f);
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kGreenLight));
    ImGui::TextUnformatted(command.c_str());
    ImGui::PopStyleColor();
    if (theme::fontSemibold) ImGui::PopFont();

    // A name stored before the bot checked its form makes no chat link either.
    const std::string username = app.settings->get("telegram_bot_username", "");
    if (isBotUsername(username)) {
        ImGui::Spacing();
        mutedText(tr(txt::OrScanWithPhone));
        ImGui::Spacing();
        ImVec2 size;
        if (ImTextureID texture = ui::qr::texture(people::deepLink(username, code), kQrScale, &size)) {
            ImGui::SetCursorPosX((ImGui::GetWindowWidth() - size.x) * 0.5f);
            ImGui::Image(texture, size);
        }
    }

    ImGui::Spacing();
    if (theme::fontSmall) ImGui::PushFont(theme::fontSmall);
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextFaint));
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(tr(txt::CodeValidFor));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    if (theme::fontSmall) ImGui::PopFont();
    ImGui::Spacing();
    if (ImGui::Button(tr(txt::Close), kCloseSize)) ImGui::CloseCurrentPopup();
}

}  // namespace

namespace people {

void drawLinkDialog(App& app) {
    PeopleScreenState& g = app.peopleScreen;
    takeRequest(app);
    const std::string name = popupName();
    if (g.linkOpening) {
        ImGui::OpenPopup(name.c_str());
        g.linkOpening = false;
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, 0));
    bool open = true;
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (!ImGui::BeginPopupModal(name.c_str(), &open, kFlags)) {
        g.linkId = 0;
        return;
    }
    if (g.linkId != 0 && !stillWaiting(app, g.linkId)) {
        g.linkId = 0;
        ImGui::CloseCurrentPopup();
    } else {
        drawContents(app, g.linkCode);
    }
    ImGui::EndPopup();
}

}  // namespace people
