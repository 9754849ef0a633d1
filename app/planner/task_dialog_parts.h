#pragma once
// Small pieces the task edit and completion dialogs share. GUI thread.

#include <optional>
#include <string>

#include "app/planner/task_dialog_state.h"
#include "core/strings.h"
#include "store/task_records.h"

class TaskRepository;

namespace ui {

// The edit dialog of the task that request names (0 = none).
void drawEditDialog(TaskRepository& tasks, long long& request, TaskEditDialog& dialog);

// A field caption: the text in the small font, muted.
void fieldLabel(Str id);
// A faint hint in the small font, right-aligned on the current line.
void faintRight(Str id);
// "ср, 05.03.2025" / "wed, 05.03.2025".
std::string dateSub(const std::string& date);
// A magnitude as typed in an amount field: "1 500", "123,45" (no sign, no currency).
std::string moneyRubles(long long minor);
// A window title showing user text: "##" in it would end the shown part early.
std::string titleText(const std::string& text);

// Both task dialogs sit centred, `width` wide.
ModalLook taskDialogLook(float width);
// The instance of id in the store.
std::optional<TaskInstance> findTask(const TaskRepository& tasks, long long id);
// The task request names, as stored now; none without a request, or when the task is gone
// (deleted from Telegram or another screen), which drops the request: the dialog closes
// silently.
template <typename Form>
std::optional<TaskInstance> requestedTask(const TaskRepository& tasks, long long& request,
                                          Modal<long long, Form>& dialog) {
    std::optional<TaskInstance> found = request == 0 ? std::nullopt : findTask(tasks, request);
    if (!found) dialog.drop(request);
    return found;
}

// A button in the given colours (fill, border, text) and size.
bool colouredButton(const char* label, float width, float height, unsigned fill, unsigned border, unsigned text);

}  // namespace ui
