#include "ui/frame_rest.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "ui/file_dialogs.h"
#include "ui/toasts.h"

namespace ui {
namespace {

constexpr double kLongestRest = 1.0;
constexpr double kCaretBlinkRest = 0.1;
// The chooser is another program: its answer is looked for this often.
constexpr double kFileDialogRest = 0.1;

bool modalBackdropFading() {
    const ImGuiContext* context = ImGui::GetCurrentContext();
    return ImGui::GetTopMostPopupModal() != nullptr && context->DimBgRatio < 1.f;
}

}  // namespace

double frameRestSeconds() {
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouseHeld = std::any_of(std::begin(io.MouseDown), std::end(io.MouseDown), [](bool down) { return down; });
    if (mouseHeld || modalBackdropFading()) return 0;
    // A text field being typed in is the active item; its caret blinks, nothing else moves.
    if (!io.WantTextInput && ImGui::IsAnyItemActive()) return 0;
    double rest = io.WantTextInput ? kCaretBlinkRest : kLongestRest;
    if (fileDialogShowing()) rest = std::min(rest, kFileDialogRest);
    const float toasts = toasts::secondsUntilMotion();
    if (toasts >= 0) rest = std::min(rest, double(toasts));
    return rest;
}

}  // namespace ui
