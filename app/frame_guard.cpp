#include "app/frame_guard.h"

#include <exception>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/toasts.h"

namespace {

constexpr double kRepeatQuietSeconds = 5;

struct LastFault {
    std::string text;
    double at = -1;
};
LastFault g_last;

void report(const char* what) {
    const std::string text = what && *what ? what : "unknown error";
    const double now = ImGui::GetTime();
    if (text == g_last.text && g_last.at >= 0 && now >= g_last.at && now - g_last.at < kRepeatQuietSeconds) return;
    g_last = {text, now};
    ui::toasts::push(text, "", false, 0);
}

}  // namespace

void drawFrameRecovering(const std::function<void()>& draw) {
    try {
        draw();
    } catch (const std::exception& e) {
        ImGui::ErrorCheckEndFrameRecover(nullptr);
        report(e.what());
    }
}
