#pragma once
// What the task edit and completion dialogs keep between frames: the requests that ask for them,
// and each one's modal with the user's edits of the task asked for. The task itself is read from
// the store every frame. The planner holds one of these for its three screens.

#include <optional>
#include <string>

#include "core/strings.h"
#include "ui/modal.h"

struct TaskEditForm {
    std::string title;       // whole, whatever its length
    std::string notes;
    char time[16] = {};
    char duration[8] = {};
    std::string category = "general";
    int amountKind = 0;  // 0 no amount, 1 expense, 2 income
    char amount[32] = {};  // the planned amount's magnitude
    std::string finCategory;
    bool reschedulable = false;
    int scope = 0;  // 0 this day only, 1 every future occurrence of the series
    std::optional<Str> error;
};

struct CompletionForm {
    char amount[32] = {};  // the actual amount's magnitude
    std::string finCategory;
    std::optional<Str> error;
};

// Both are asked for by a task id: editRequestInstanceId and completeRequestInstanceId below.
using TaskEditDialog = ui::Modal<long long, TaskEditForm>;
using CompletionDialog = ui::Modal<long long, CompletionForm>;

// Task dialogs are requested, never called: a screen or the context menu writes the instance id
// into a request, and the dialogs, drawn after the status bar, clear it when they close.
struct TaskDialogsState {
    long long editRequestInstanceId = 0;      // the task whose edit dialog is asked for; 0 = none
    long long completeRequestInstanceId = 0;  // the task whose completion dialog is asked for
    TaskEditDialog edit;
    CompletionDialog completion;
};
