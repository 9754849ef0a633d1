/*
 * Places, sizes and begins a modal popup, and reports whether it has closed when it does not show.
 */
#include "ui/modal.h"

namespace ui {

bool beginModalPopup(const std::string& name, const ModalLook& look, bool& closed) {
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), look.centring, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(look.size);
    bool open = true;
    if (ImGui::BeginPopupModal(name.c_str(), &open, look.flags)) return true;
    // Checked only when BeginPopupModal returned false.
    closed = !open || !ImGui::IsPopupOpen(name.c_str());
    return false;
}

}  // namespace ui
