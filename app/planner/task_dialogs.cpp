// The task dialogs, drawn after the status bar: the edit dialog, then the completion dialog.
#include "app/planner/task_dialog_parts.h"
#include "app/planner/planner_screens.h"

namespace ui {

void drawTaskDialogs(App& app) {
    drawEditDialog(app);
    drawCompleteDialog(app);
}

}  // namespace ui
