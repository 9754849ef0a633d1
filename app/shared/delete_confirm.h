#pragma once
// The delete confirmations of the management screens (a profile, a group, a category): a
// centred modal of fixed width with the question, a red "Delete" and a "Close".

#include <string>

namespace ui {

// Opens nothing: begins the modal `name` when it is open, draws the question and the two
// buttons, closes it on either button and ends it. True in the frame "Delete" was pressed,
// before the popup closes, so the caller acts on it.
bool deleteConfirm(const std::string& name, const std::string& question);

}  // namespace ui
