#include "app/frame_guard.h"

#include <exception>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "core/failure_log.h"
#include "core/strings.h"
#include "ui/toasts.h"

namespace {

// Inside the catch block: the toast names the failure in the window's language, the technical
// text below it (for a store error the engine's own reason).
void report(const std::exception& e) {
    const std::string title = tr(txt::DrawingFailed);
    std::string technical = failure::technicalText(e);
    if (technical.empty()) technical = "unknown error";
    if (ui::toasts::showing(title, technical)) return;
    failure::logCaught("drawing a frame");  // once per toast, not once per failing frame
    ui::toasts::push(title, technical, false, 0);
}

}  // namespace

void drawFrameRecovering(const std::function<void()>& draw) {
    try {
        draw();
    } catch (const std::exception& e) {
        ImGui::ErrorCheckEndFrameRecover(nullptr);
        report(e);
        ui::toasts::draw();  // the frame stopped before its own toasts; a fault every frame still shows
    }
}
