#pragma once
// The add-operation dialog of the finance screen: one income or expense entered by hand for the
// active profile (date, kind, money category, amount, comment). The operations table fills the
// form and asks for the dialog; the finance screen draws it every frame after the table.
// GUI thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "core/checked.h"
#include "core/strings.h"
#include "ui/modal.h"

class FinanceRepository;

// The dialog's form, empty while the dialog is closed.
struct FinanceAddForm {
    std::int32_t kindChoice = 0;  // 0 expense, 1 income (the radio buttons' order)
    std::string categoryKey;      // the chosen money category; "" = none
    char amount[64] = {};
    char note[256] = {};
    std::string date;   // YYYY-MM-DD
    std::optional<Str> error;  // the validation message shown
};

// The dialog, asked for by the day it opens on ("" = none), with its form.
struct FinanceAddDialog {
    std::string request;
    ui::Modal<std::string, FinanceAddForm> modal;
};

namespace ui::finance {

// The largest amount a typed operation may have, in kopecks: every sum of the screen stays far
// from the 64-bit limit.
inline constexpr long long kMaxTypedAmount = 1'000'000'000'000'000;

// The outcome of pressing Add: the amount in kopecks, or the text to show instead. The amount first (it must read as more than zero and at most kMaxTypedAmount kopecks), then
// the category's label (not empty).
Checked<long long> checkOperation(const std::string& amountText, const std::string& categoryLabel);

// Asks for the dialog on date (it opens with an empty form on that day in the same frame when
// drawn after).
void requestAddDialog(FinanceAddDialog& dialog, const std::string& date);

// Draws the dialog while it is open, stores the operation for the profile on Add; empties the
// form whenever the dialog is not open.
void drawAddDialog(FinanceRepository& finance, long long personId, FinanceAddDialog& dialog);

}  // namespace ui::finance
