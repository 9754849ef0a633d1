// Two helpers for user texts in the GUI: a list entry that shows any text without it becoming
// an id or a format, and the live text of the field being edited for character filters.
#include <cstring>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/widgets.h"

namespace widgets {

bool listEntry(const std::string& text, bool selected, const ImVec4* colour) {
    ImVec2 at = ImGui::GetCursorScreenPos();
    at.y += ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset;
    const ImVec2 size = ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size(), false);
    // The label stays hidden so the text cannot act as an id; it is drawn where Selectable
    // would draw it, and the item is as wide as the text so the list fits it.
    const bool clicked = ImGui::Selectable("##entry", selected, ImGuiSelectableFlags_SpanAvailWidth, ImVec2(size.x, 0));
    const ImU32 textColour = ImGui::GetColorU32(colour ? *colour : ImGui::GetStyleColorVec4(ImGuiCol_Text));
    ImGui::GetWindowDrawList()->AddText(at, textColour, text.c_str(), text.c_str() + text.size());
    return clicked;
}

std::u16string editedFieldText(const char* fallbackUtf8) {
    const ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetActiveID());
    if (state) return std::u16string(state->TextW.Data, state->TextW.Data + state->CurLenW);
    const char* fallback = fallbackUtf8 ? fallbackUtf8 : "";
    ImVector<ImWchar> wide;
    wide.resize(int(std::strlen(fallback)) + 1);
    const int length = ImTextStrFromUtf8(wide.Data, wide.Size, fallback, nullptr);
    return std::u16string(wide.Data, wide.Data + length);
}

}  // namespace widgets
