// The task dialogs, drawn after the status bar: the edit dialog, then the completion dialog.
#include "app/context.h"
#include "app/planner/planner_screens.h"
#include "app/planner/task_dialog_parts.h"

namespace ui {

void drawTaskDialogs(AppContext& app, TaskDialogsState& dialogs) {
    drawEditDialog(*app.stores.tasks, dialogs.editRequestInstanceId, dialogs.edit);
    drawCompleteDialog(app, dialogs);
}

}  // namespace ui
