// The open and save dialogs on the platform's file chooser, and the toast for a missing one.
#include "ui/file_dialogs.h"

#include "core/strings.h"
#include "platform/gui_file_dialog.h"
#include "ui/toasts.h"

namespace ui {
namespace {

std::string choose(const platform::FileDialogRequest& request) {
    const platform::FileDialogResult result = platform::runFileDialog(request);
    if (result.outcome == platform::FileDialogOutcome::programMissing) {
        // The one failure worth telling: without the chooser program no file can ever be chosen,
        // which the user would otherwise take for a button that does nothing.
        toasts::push(tr(txt::FileChooserMissing), tr(txt::InstallZenity), false, 0);
    }
    return result.outcome == platform::FileDialogOutcome::chosen ? result.path : std::string();
}

}  // namespace

std::string openFileDialog(const char* title, const char* description, const char* ext) {
    platform::FileDialogRequest request;
    request.title = title;
    request.filterName = description;
    request.extension = ext;
    return choose(request);
}

std::string saveFileDialog(const char* title, const char* description, const char* ext,
                           const std::string& defaultName) {
    platform::FileDialogRequest request;
    request.save = true;
    request.title = title;
    request.filterName = description;
    request.extension = ext;
    request.proposedName = defaultName + "." + ext;
    return choose(request);
}

}  // namespace ui
