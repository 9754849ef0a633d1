// The Telegram link dialog: what to send the bot ("/start CODE") and, once the bot has told
// its user name, a QR code of the chat link that carries the code. It closes by itself in the
// first frame after the bot has linked the profile (or the profile or its code is gone).
#include <optional>

#include <fmt/format.h>

#include "app/people/people_parts.h"
#include "app/people/people_state.h"
#include "core/bot_username.h"
#include "core/strings.h"
#include "store/person_repository.h"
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

// The dialog's look: centred where it appears, of a fixed width.
const ui::ModalLook kLook{ImVec2(kWidth, 0), ImGuiCond_Appearing};

// Opens the dialog only on the profile's pending code, when it has one.
bool loadCode(const PersonRepository& persons, long long id, std::string& code) {
    const std::optional<Person> person = persons.get(id);
    if (person) code = person->telegram_link_code;
    return !code.empty();
}

// True while the profile the dialog waits for still exists, unlinked, with a pending code.
bool stillWaiting(const PersonRepository& persons, long long id) {
    const std::optional<Person> person = persons.get(id);
    return person && !person->telegram_link_code.empty() && person->telegram_chat_id == -1;
}

void drawContents(const SettingsRepository& settings, const std::string& code) {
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
    const std::string username = settings.get("telegram_bot_username", "");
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
}

}  // namespace

namespace people {

void drawLinkDialog(const PersonRepository& persons, const SettingsRepository& settings, long long& request,
                    ui::Modal<long long, std::string>& dialog) {
    const auto load = [&](long long id, std::string& code) { return loadCode(persons, id, code); };
    if (!dialog.begin(request, popupName(), kLook, load)) return;
    if (!stillWaiting(persons, dialog.key())) {
        dialog.close();
    } else {
        drawContents(settings, dialog.data());
        if (ImGui::Button(tr(txt::Close), kCloseSize)) dialog.close();
    }
    dialog.end();
}

}  // namespace people
