// The small helpers the pieces of the profiles screen share.
#include <cstdlib>

#include <imgui_internal.h>

#include "app/context.h"
#include "app/shared/profile_name.h"
#include "app/people/people_parts.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace people {
namespace {

const ImVec2 kTitleAt{20, 14};
constexpr const char* kDeepLinkHost = "https://t.me/";

// The bytes of the first maxChars characters of UTF-8 text (continuation bytes ride along).
int prefixBytes(const char* text, int length, std::size_t maxChars) {
    std::size_t chars = 0;
    for (int i = 0; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // The count is checked before it grows, so the cut falls at the first byte of the
        // character past the limit.
        if (chars == maxChars) return i;
        ++chars;
    }
    return length;
}

}  // namespace

void cardTitle(ImVec2 cardPos, const char* text) {
    ImGui::SetCursorScreenPos(ImVec2(cardPos.x + kTitleAt.x, cardPos.y + kTitleAt.y));
    // The semibold font is pushed only when it was loaded; otherwise the current font is used.
    if (theme::fontSemibold) ImGui::PushFont(theme::fontSemibold);
    ImGui::TextUnformatted(text);
    if (theme::fontSemibold) ImGui::PopFont();
}

std::string deepLink(const std::string& botUsername, const std::string& code) {
    return kDeepLinkHost + botUsername + "?start=" + code;
}

int nameLenCb(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
        // A typed character replaces the selection, so a full field whose text is selected
        // still takes a new name.
        const auto* buffer = static_cast<const char*>(data->UserData);
        const ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetActiveID());
        // The selected span is taken off the length, because typing replaces it. Returning 1 drops
        // the typed character.
        const std::size_t selected = state ? std::abs(state->Stb.select_end - state->Stb.select_start) : 0;
        return widgets::editedFieldText(buffer).size() - selected >= kMaxProfileNameChars ? 1 : 0;
    }
    if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
        // An edit such as a paste that goes past the cap is cut back to kMaxProfileNameChars whole
        // characters.
        const int keep = prefixBytes(data->Buf, data->BufTextLen, kMaxProfileNameChars);
        if (keep < data->BufTextLen) data->DeleteChars(keep, data->BufTextLen - keep);
    }
    return 0;
}

void pushGreenButton() {
    ImGui::PushStyleColor(ImGuiCol_Button, theme::rgb(palette::kGreenDeep));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::rgb(palette::kGreenDeep));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::rgb(palette::kGreen));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kGreenLight));
}

void pushRedButton() {
    ImGui::PushStyleColor(ImGuiCol_Button, theme::rgb(palette::kRedDeep));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, theme::rgb(palette::kRedDeep));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, theme::rgb(palette::kRed));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kRedLight));
}

// Pops the four colours that pushGreenButton or pushRedButton pushed, so it must follow exactly
// one of them.
void popButtonLook() { ImGui::PopStyleColor(4); }

}  // namespace people
