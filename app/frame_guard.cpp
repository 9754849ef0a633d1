#include "app/frame_guard.h"

#include <exception>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/toasts.h"

namespace {

void report(const char* what) {
    const std::string text = what && *what ? what : "unknown error";
    if (!ui::toasts::showing(text, "")) ui::toasts::push(text, "", false, 0);
}

}  // namespace

void drawFrameRecovering(const std::function<void()>& draw) {
    try {
        draw();
    } catch (const std::exception& e) {
        ImGui::ErrorCheckEndFrameRecover(nullptr);
        report(e.what());
        ui::toasts::draw();  // the frame stopped before its own toasts; a fault every frame still shows
    }
}
