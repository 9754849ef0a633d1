#pragma once
// What the templates screen keeps from one frame to the next: the selection and its edit
// buffers, the search text, what it last read from the store, the requests by which the editor
// opens the dialogs, and each dialog's own working copy. One record for the whole run, held by
// the frame; switching screens resets none of it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/strings.h"
#include "domain/apply_history.h"
#include "store/read_model.h"
#include "store/template_repository.h"
#include "ui/modal.h"

// The item dialog's form: the item being edited, as the user types it.
struct TemplateItemForm {
    char titleBuf[256] = {};
    char notesBuf[2048] = {};
    char timeBuf[16] = {};
    char durBuf[8] = {};
    std::string category = "general";
    RecurrenceKind recurrence = RecurrenceKind::once;
    std::uint8_t weekdayMask = 0;  // bit 0 Monday
    std::int32_t monthDay = 1;     // kept within 1..31
    std::int32_t amountMode = 0;   // 0 no amount, 1 expense, 2 income
    char amountBuf[32] = {};
    bool reschedulable = false;
    std::optional<Str> error;      // the failed check's message
};

// The item dialog's request: the template and the item's row in it, -2 for a new item.
struct TemplateItemRequest {
    long long templateId = 0;  // 0 = none
    std::int32_t index = -1;
    bool operator==(const TemplateItemRequest&) const = default;
};

// What each dialog reads when it opens on its request and edits while it shows.
struct TemplateItemDialogData {
    Template tpl;                     // as read when the dialog opened
    std::vector<TemplateItem> items;  // likewise, in store order
    std::int32_t index = -2;          // the item's row, -2 for a new item
    TemplateItemForm form;
};
struct TemplateApplyForm {
    long long personId = 0;  // 0 = none chosen
    std::string startDate;
    std::int32_t mode = 0;   // 0 series, 1 one day
};
struct TemplateExportForm {
    char path[1024] = {};
};

struct TemplatesScreenState {
    // --- Selection and the editor's buffers ---
    long long selectedId = -1;  // -1: the editor selects the first template
    long long loadedId = -1;    // the template whose name and description are in the buffers
    char nameBuf[256] = {};
    char descBuf[512] = {};
    std::optional<Str> nameError;  // why the name field's text is not stored
    char search[128] = {};
    long long scrolledFor = -1;  // the template whose item list was last scrolled to the top

    // --- What the store held, read again only after a write (of any thread) ---
    ReadModel<bool, std::vector<Template>> list;                      // every template
    ReadModel<long long, std::vector<TemplateItem>> items;            // the selected template's
    ReadModel<long long, std::vector<tplsvc::ApplyBatch>> applies;    // the active profile's

    // --- Requests, set by the editor: the template each dialog is for (0 = none) ---
    long long applyRequest = 0;
    long long exportRequest = 0;
    long long undoRequest = 0;
    TemplateItemRequest itemRequest;

    // --- The dialogs ---
    ui::Modal<TemplateItemRequest, TemplateItemDialogData> item;
    ui::Modal<long long, TemplateApplyForm> apply;
    ui::Modal<long long> undo;
    ui::Modal<long long, TemplateExportForm> exportDialog;
};
