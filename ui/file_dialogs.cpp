// The open and save dialogs on the platform's file chooser: the one dialog that shows, the
// window's input held while it does, and the toast for a missing chooser.
#include "ui/file_dialogs.h"

#include <memory>
#include <optional>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "core/strings.h"
#include "platform/gui_file_dialog.h"
#include "ui/toasts.h"

namespace ui {
namespace {

constexpr ImGuiConfigFlags kNavigation = ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;

// While a dialog shows, the GUI takes no mouse (nothing under it is hovered, clicked or
// scrolled) and no keys: navigation is off, and a text field being typed in lets go, so nothing
// reads what is typed. The focus stays where it was (taking it away would close a dialog of the
// window that asked for the file).
struct HeldInput {
    ImGuiContext* context = nullptr;  // none: no GUI to hold (tests of the dialogs alone)
    ImGuiConfigFlags navigation = 0;
};

struct Showing {
    std::unique_ptr<platform::FileDialog> dialog;
    FileChosen chosen;
    HeldInput held;
};

std::optional<Showing> g_showing;

HeldInput holdInput() {
    HeldInput held;
    held.context = ImGui::GetCurrentContext();
    if (!held.context) return held;
    ImGuiIO& io = ImGui::GetIO();
    held.navigation = io.ConfigFlags & kNavigation;
    io.ConfigFlags = (io.ConfigFlags & ~kNavigation) | ImGuiConfigFlags_NoMouse;
    ImGui::ClearActiveID();
    return held;
}

void giveInputBack(const HeldInput& held) {
    if (!held.context || ImGui::GetCurrentContext() != held.context) return;  // that GUI is gone
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags = (io.ConfigFlags & ~ImGuiConfigFlags_NoMouse) | held.navigation;
}

void show(const platform::FileDialogRequest& request, FileChosen chosen) {
    if (g_showing) return;  // the window takes no input while one shows, so no second one is asked for
    g_showing.emplace(Showing{std::make_unique<platform::FileDialog>(request), std::move(chosen), holdInput()});
}

}  // namespace

void openFileDialog(const char* title, const char* description, const char* ext, FileChosen chosen) {
    platform::FileDialogRequest request;
    request.title = title;
    request.filterName = description;
    request.extension = ext;
    show(request, std::move(chosen));
}

void saveFileDialog(const char* title, const char* description, const char* ext, const std::string& defaultName,
                    FileChosen chosen) {
    platform::FileDialogRequest request;
    request.save = true;
    request.title = title;
    request.filterName = description;
    request.extension = ext;
    request.proposedName = defaultName + "." + ext;
    show(request, std::move(chosen));
}

bool fileDialogShowing() { return g_showing.has_value(); }

void pollFileDialog() {
    if (!g_showing) return;
    const std::optional<platform::FileDialogResult> result = g_showing->dialog->poll();
    if (!result) return;
    const Showing ended = std::move(*g_showing);
    g_showing.reset();
    giveInputBack(ended.held);
    if (result->outcome == platform::FileDialogOutcome::programMissing) {
        // The one failure worth telling: without the chooser program no file can ever be chosen,
        // which the user would otherwise take for a button that does nothing.
        toasts::push(tr(txt::FileChooserMissing), tr(txt::InstallZenity), false, 0);
    }
    if (result->outcome == platform::FileDialogOutcome::chosen && ended.chosen) ended.chosen(result->path);
}

void cancelFileDialog() {
    if (!g_showing) return;
    const Showing ended = std::move(*g_showing);
    g_showing.reset();
    ended.dialog->cancel();
    giveInputBack(ended.held);
}

}  // namespace ui
