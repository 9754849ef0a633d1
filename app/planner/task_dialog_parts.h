#pragma once
// Small pieces the task edit and completion dialogs share. GUI thread.

#include <optional>
#include <string>

#include "core/strings.h"
#include "store/task_records.h"

class App;

namespace ui {

void drawEditDialog(App& app);
void drawCompleteDialog(App& app);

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

// The request protocol both task dialogs follow: a screen sets the request id; the popup opens
// once per request and the form loads once per request; the request is dropped when the dialog
// closes, another modal replaces it, or its task is gone.
struct TaskDialogRequest {
    long long& requestId;  // App's edit or completion request; 0 = none
    bool& opening;         // the popup was opened for the current request
    long long& loadedId;   // the instance the form holds; 0 = none

    void close() {
        requestId = 0;
        opening = false;
    }
    // The requested task as stored now; none when there is no request, or when the task is gone
    // (deleted from Telegram or another screen), which closes the dialog silently.
    std::optional<TaskInstance> instance(App& app);
    // Opens the modal `name` once per request and begins it, centred and `width` wide. False when
    // it is not showing this frame: closed by its close button, or replaced by another modal
    // (which leaves its open flag set); either drops the request.
    bool begin(const std::string& name, float width);
};

// A button in the given colours (fill, border, text) and size.
bool colouredButton(const char* label, float width, float height, unsigned fill, unsigned border, unsigned text);

}  // namespace ui
