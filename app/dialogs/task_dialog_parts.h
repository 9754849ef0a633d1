#pragma once
// Small pieces the task edit and completion dialogs share. GUI thread.

#include <string>

#include "core/strings.h"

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

// A button in the given colours (fill, border, text) and size.
bool colouredButton(const char* label, float width, float height, unsigned fill, unsigned border, unsigned text);

}  // namespace ui
