// The time field: a text field that takes digits and one colon, puts the colon in by itself and
// normalises what was typed to HH:MM (or nothing) when the user leaves it.
#include <cstdio>
#include <string>

#include "core/date.h"
#include "core/string_util.h"
#include "ui/widgets.h"

namespace widgets {
namespace {

// With no colon typed, input stops at four digits; autoColonOffset acts only at exactly this
// count.
constexpr std::size_t kMaxDigitsWithoutColon = 4;
// At most two characters may follow the colon, so in "9:305" the 5 is refused.
constexpr std::size_t kMaxCharsAfterColon = 2;
constexpr std::size_t kAutoColonBeforeChar = 2;  // 0930 → 09:30

// Matches the bytes after the first in a UTF-8 sequence (10xxxxxx), so autoColonOffset counts
// characters rather than bytes.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// An empty string counts as all digits; normalizeTime returns before that case can arise.
bool allDigits(const std::string& text) {
    for (char c : text) {
        if (!su::isDigit(c)) return false;
    }
    return true;
}

std::string formatIfValid(int hour, int minute) {
    // stoi on digit strings never yields a negative value, so only the upper bounds are checked:
    // "2460" gives hour 24 and therefore an empty string.
    return hour <= 23 && minute <= 59 ? date::formatHHMM(hour, minute) : std::string();
}

// Digits only: one or two are the hour, three or four are HHMM left-padded with zeros.
std::string normalizeDigits(const std::string& digits) {
    // "7" becomes hour 7, minute 0; "25" is out of range and gives an empty string.
    if (digits.size() <= 2) return formatIfValid(std::stoi(digits), 0);
    if (digits.size() <= 4) {
        // "930" is padded to "0930", which gives hour 9 and minute 30.
        const std::string padded = std::string(4 - digits.size(), '0') + digits;
        return formatIfValid(std::stoi(padded.substr(0, 2)), std::stoi(padded.substr(2, 2)));
    }
    return {};
}

}  // namespace

// Judges each typed character against the text before it. For "12:3" followed by '4', the colon is
// at 2 and 4-2-1 = 1 < 2, so it is accepted; for "12:34" the count is 2, so the character is
// refused.
bool timeCharAccepted(std::u16string_view text, char16_t ch) {
    const bool digit = ch >= u'0' && ch <= u'9';
    if (!digit && ch != u':') return false;
    const std::size_t colon = text.find(u':');
    if (ch == u':') return colon == std::u16string_view::npos;
    if (colon != std::u16string_view::npos) return text.size() - colon - 1 < kMaxCharsAfterColon;
    return text.size() < kMaxDigitsWithoutColon;
}

// Returns the byte offset for the colon once a colon-free text holds exactly four characters
// ("0930" gives 2). Otherwise it returns npos, so three characters or an existing colon leave the
// text alone.
std::size_t autoColonOffset(std::string_view text) {
    if (text.find(':') != std::string_view::npos) return std::string_view::npos;
    std::size_t chars = 0;
    std::size_t offset = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(text[i])) continue;
        if (chars == kAutoColonBeforeChar) offset = i;
        ++chars;
    }
    return chars == kMaxDigitsWithoutColon ? offset : std::string_view::npos;
}

std::string normalizeTime(const std::string& text) {
    const std::string trimmed = su::trim(text);
    if (trimmed.empty()) return {};
    int hour = 0, minute = 0;
    // Text that su::parseHHMM accepts is rewritten through formatHHMM; bare digits are tried next,
    // and anything else clears the field.
    if (su::parseHHMM(trimmed, hour, minute)) return date::formatHHMM(hour, minute);
    if (allDigits(trimmed)) return normalizeDigits(trimmed);
    return {};
}

int timeMaskCb(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
        // UserData is the caller's buffer, used only as the fallback when ImGui has no edit state
        // for the active item.
        const auto* buffer = static_cast<const char*>(data->UserData);
        // Returning 1 drops the character.
        return timeCharAccepted(editedFieldText(buffer), char16_t(data->EventChar)) ? 0 : 1;
    }
    if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways) {
        const std::size_t offset = autoColonOffset(std::string_view(data->Buf, std::size_t(data->BufTextLen)));
        // After the insert the text holds a colon, so the next frame's call returns npos and
        // inserts nothing more.
        if (offset != std::string_view::npos) data->InsertChars(int(offset), ":");
    }
    return 0;
}

// True when typing changed buf or when leaving the field rewrote it; buf must hold bufSize bytes.
bool timeInput(const char* label, char* buf, std::size_t bufSize, const char* hint) {
    constexpr ImGuiInputTextFlags kFlags = ImGuiInputTextFlags_CallbackCharFilter | ImGuiInputTextFlags_CallbackAlways;
    bool changed = hint ? ImGui::InputTextWithHint(label, hint, buf, bufSize, kFlags, timeMaskCb, buf)
                        : ImGui::InputText(label, buf, bufSize, kFlags, timeMaskCb, buf);
    // Normalising only when the field loses focus after an edit leaves partial input such as "9:"
    // alone while the user types.
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        const std::string normalized = normalizeTime(buf);
        if (normalized != buf) {
            // snprintf cuts the text to bufSize-1 bytes and ends it with a zero.
            std::snprintf(buf, bufSize, "%s", normalized.c_str());
            changed = true;
        }
    }
    return changed;
}

}  // namespace widgets
