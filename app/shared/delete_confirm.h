#pragma once
// The delete confirmations of the management screens (a profile, a group, a category): a
// centred modal of fixed width with the question, a red "Delete" and a "Close".

#include <string>

#include "ui/modal.h"

namespace ui {

// Inside the begun confirmation: the question and the two buttons. True when "Delete" was
// pressed; closed tells whether either button was.
bool drawDeleteQuestion(const std::string& question, bool& closed);
ModalLook deleteConfirmLook();

// Runs the confirmation of the object request names, whose data load reads once per request;
// question makes the text from that data. Either button closes it. True in the frame "Delete"
// was pressed, after the popup has ended, so the caller acts on dialog.key() and dialog.data().
template <typename Key, typename Data, typename Load, typename Question>
bool deleteConfirm(Modal<Key, Data>& dialog, Key& request, const std::string& name, Load&& load,
                   Question&& question) {
    if (!dialog.begin(request, name, deleteConfirmLook(), load)) return false;
    bool closed = false;
    const bool remove = drawDeleteQuestion(question(dialog.data()), closed);
    if (closed) dialog.close();
    dialog.end();
    return remove;
}

}  // namespace ui
