// The task dialogs, drawn after the status bar: the edit dialog, then the completion dialog.
#include "app/dialogs/task_dialog_parts.h"
#include "app/screens.h"

namespace ui {

void drawTaskDialogs(App& app) {
    drawEditDialog(app);
    drawCompleteDialog(app);
}

}  // namespace ui
