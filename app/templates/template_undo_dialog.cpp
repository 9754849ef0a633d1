// The undo dialog: lists the active profile's recorded applies of a template, newest first,
// each with the number of tasks a roll-back would delete, and rolls the chosen one back.
#include <algorithm>
#include <cfloat>
#include <optional>

#include <imgui.h>

#include "app/context.h"
#include "app/templates/template_texts.h"
#include "app/templates/templates_parts.h"
#include "core/date.h"
#include "core/strings.h"
#include "domain/apply_history.h"
#include "domain/template_service.h"
#include "store/db.h"
#include "store/task_repository.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/toasts.h"

namespace tplui {
namespace {

constexpr const char* kId = "tplundo";

constexpr float kWidth = 470;
constexpr float kRowHeight = 46;
const ImVec2 kTextAt{10, 14};
constexpr float kButtonFromRight = 100, kButtonTop = 8;
const ImVec2 kRollBackSize{88, 30};
const ImVec2 kCancelSize{120, 32};

// A record whose tpl is 0 is listed under every template.
bool matches(const tplsvc::ApplyBatch& batch, long long templateId) {
    return batch.tpl == templateId || batch.tpl == 0;
}

// The record at `at` rolled back and dropped from the history, together or not at all.
tplsvc::UndoApplyResult rollBack(AppContext& app, long long personId, std::vector<tplsvc::ApplyBatch>& history,
                                 std::size_t at) {
    Transaction tx(*app.stores.db);
    const tplsvc::UndoApplyResult result =
        tplsvc::undoApply(*app.stores.tasks, personId, history[at].series, date::today());
    // The record is erased from this frame's copy of the history, and the dialog reads the history
    // from settings again next frame. The task changes and the saved history both sit inside the
    // one transaction.
    history.erase(history.begin() + static_cast<std::ptrdiff_t>(at));
    tplsvc::saveBatches(*app.stores.settings, personId, history);
    tx.commit();
    return result;
}

}  // namespace

void drawUndoDialog(AppContext& app, TemplatesScreenState& s) {
    ui::Modal<long long>& dialog = s.undo;
    if (!dialog.begin(s.undoRequest, popupName(kId, tr(txt::ApplyRollbacks)), ui::ModalLook{ImVec2(kWidth, 0)})) return;
    const long long templateId = dialog.key();

    const Person* active = app.session.activePerson();
    // With no active person, the history and the tasks are read for person id 0.
    const long long personId = active ? active->id : 0;
    std::vector<tplsvc::ApplyBatch> history = tplsvc::loadBatches(*app.stores.settings, personId);
    std::vector<std::size_t> rows;
    // Walked from the back, so the most recently recorded apply is listed first. rows holds
    // indexes into history, not copies.
    for (std::size_t i = history.size(); i-- > 0;)
        if (matches(history[i], templateId)) rows.push_back(i);

    // With nothing to list, only a message and Cancel are shown.
    if (rows.empty()) {
        ImGui::TextWrapped("%s", tr(txt::NothingToRollBack));
        ImGui::Spacing();
        if (ImGui::Button(tr(txt::Cancel), kCancelSize)) dialog.close();
        dialog.end();
        return;
    }

    if (theme::fontSmall) ImGui::PushFont(theme::fontSmall);
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(palette::kTextFaint));
    ImGui::TextWrapped("%s", tr(txt::RollbackExplanation));
    ImGui::PopStyleColor();
    if (theme::fontSmall) ImGui::PopFont();
    ImGui::Spacing();

    const std::string today = date::today();
    // A click is only noted during the loop and handled after it. Erasing from history in the
    // middle of the loop would shift the indexes the remaining rows use.
    std::optional<std::size_t> chosen;
    for (const std::size_t at : rows) {
        const tplsvc::ApplyBatch& batch = history[at];
        // The history index keeps each row's child window and button ids distinct.
        ImGui::PushID(static_cast<int>(at));
        ImGui::PushStyleColor(ImGuiCol_Border, theme::rgb(palette::kRule));
        ImGui::PushStyleColor(ImGuiCol_ChildBg, theme::rgb(palette::kPanelBg));
        if (ImGui::BeginChild("##row", ImVec2(-FLT_MIN, kRowHeight), true,
                              ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
            // Queried from the task store for each row on every frame the dialog is open.
            const int count =
                app.stores.tasks->untouchedFutureCount(tplsvc::ownSeries(*app.stores.tasks, personId, batch.series), today);
            ImGui::SetCursorPos(kTextAt);
            ImGui::TextUnformatted(tpltext::historyRowText(batch, count).c_str());
            ImGui::SetCursorPos(ImVec2(ImGui::GetWindowWidth() - kButtonFromRight, kButtonTop));
            if (redButton(tr(txt::RollBack), kRollBackSize)) chosen = at;
        }
        ImGui::EndChild();
        ImGui::PopStyleColor(2);
        ImGui::PopID();
        ImGui::Spacing();
    }

    if (chosen) {
        const tplsvc::UndoApplyResult result = rollBack(app, personId, history, *chosen);
        // Runs only after the roll-back's transaction has committed.
        app.services.ensureMaterialized();
        ui::toasts::push(tr(txt::ApplyUndone),
                         trf(txt::UndoCounts, result.tasksDeleted, result.seriesDeleted, result.seriesClipped), true, 0);
        // The dialog stays open while this template still has records and closes after the last
        // one is rolled back.
        if (std::none_of(history.begin(), history.end(),
                         [&](const tplsvc::ApplyBatch& b) { return matches(b, templateId); }))
            dialog.close();
    }
    dialog.end();
}

}  // namespace tplui
