#pragma once
// What the task edit and completion dialogs keep between frames: the user's edits of the task
// asked for, and whether its popup was opened. The task itself is read from the store every
// frame. App holds one of these.

#include <optional>
#include <string>

#include "core/strings.h"

struct TaskEditForm {
    long long loadedId = 0;  // the instance whose values the form holds; 0 = none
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
    long long loadedId = 0;
    char amount[32] = {};  // the actual amount's magnitude
    std::string finCategory;
    std::optional<Str> error;
};

struct TaskDialogsState {
    TaskEditForm edit;
    bool editOpening = false;  // the edit popup was opened for the current request
    CompletionForm completion;
    bool completionOpening = false;
};
