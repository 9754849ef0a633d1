// The apply dialog: turns a template into task series for a chosen profile from a chosen
// date, as recurring series or all on that one day, and records the apply in the profile's
// history so that it can be rolled back.
#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "app/context.h"
#include "app/templates/template_texts.h"
#include "app/templates/templates_parts.h"
#include "core/date.h"
#include "core/strings.h"
#include "domain/apply_history.h"
#include "domain/template_service.h"
#include "store/db.h"
#include "store/template_repository.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/toasts.h"
#include "ui/widgets.h"

namespace tplui {
namespace {

// Passed with the translated title to popupName to build this popup's name.
constexpr const char* kId = "tplapply";

constexpr float kWidth = 420;
constexpr float kDateBoxHeight = 32;
constexpr float kDateLabelRoom = 20;
const ImVec2 kButtonSize{180, 34};
constexpr float kSmallSize = 13;

// True when id belongs to one of the session's people; a profile removed while the dialog is open
// fails this test, and Apply stays disabled.
bool isProfile(const AppContext& app, long long id) {
    const auto& people = app.session.people();
    return std::any_of(people.begin(), people.end(), [&](const Person& p) { return p.id == id; });
}

void drawProfileCombo(AppContext& app, TemplateApplyForm& d) {
    formLabel(tr(txt::Profile));
    // The preview stays "…" when personId matches no one, e.g. 0 when no profile was active as the
    // dialog opened.
    std::string preview = "…";
    for (const Person& person : app.session.people())
        if (person.id == d.personId) preview = person.name;
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (!ImGui::BeginCombo("##person", preview.c_str())) return;
    for (const Person& person : app.session.people()) {
        // The person id scopes each entry, so two people with the same name still get distinct
        // ImGui IDs.
        ImGui::PushID(std::to_string(person.id).c_str());
        if (widgets::listEntry(person.name, person.id == d.personId)) d.personId = person.id;
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void drawDateBox(TemplateApplyForm& d) {
    formLabel(tr(txt::StartFromDate));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, theme::rgb(palette::kWindowBg));
    ImGui::PushStyleColor(ImGuiCol_Border, theme::rgb(palette::kRule));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.f);
    if (ImGui::BeginChildFrame(ImGui::GetID("##datebox"), ImVec2(-FLT_MIN, kDateBoxHeight),
                               ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        if (ImGui::SmallButton("‹")) d.startDate = date::addDays(d.startDate, -1);
        const std::string label = tpltext::dateBoxLabel(d.startDate);
        // Right-aligns the date label before the › button. E.g. width 380, label 100, › 10 and
        // room 20 give 250. On a narrow box std::max keeps the label right of the ‹ button.
        const float offset = ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize(label.c_str()).x -
                             ImGui::CalcTextSize("›").x - kDateLabelRoom;
        ImGui::SameLine(std::max(offset, ImGui::GetCursorPosX()));
        ImGui::TextUnformatted(label.c_str());
        ImGui::SameLine();
        if (ImGui::SmallButton("›")) d.startDate = date::addDays(d.startDate, 1);
    }
    // Called whether or not BeginChildFrame returned true, as ImGui's child API requires; the
    // style pushes above are popped after it.
    ImGui::EndChildFrame();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
}

void drawModes(TemplateApplyForm& d) {
    formLabel(tr(txt::Mode));
    ImGui::PushStyleColor(ImGuiCol_CheckMark, theme::rgb(palette::kGreen));
    // mode 0 makes recurring series and 1 puts everything on the start date, because tplsvc::apply
    // receives d.mode == 0.
    ImGui::RadioButton(tr(txt::SeriesMode), &d.mode, 0);
    ImGui::RadioButton(trf(txt::OnlyOneDayMode, tpltext::dottedDate(d.startDate)).c_str(), &d.mode, 1);
    ImGui::PopStyleColor();
}

// The series, and the record of them in the profile's history, are stored together or not at all.
void apply(AppContext& app, const TemplateApplyForm& d, const Template& tpl,
           const std::vector<TemplateItem>& items) {
    std::vector<long long> ids;
    {
        Transaction tx(*app.stores.db);
        ids = tplsvc::apply(*app.stores.tasks, app.services.seriesMaterializer(), items, d.personId, d.startDate,
                            d.mode == 0);
        // The history is loaded, extended and saved inside the same transaction as the tasks, so
        // the stored batch lists exactly the ids just created.
        std::vector<tplsvc::ApplyBatch> history = tplsvc::loadBatches(*app.stores.settings, d.personId);
        // The batch keeps the template's id and name, the start date and the created task ids; the
        // editor's hasUndoableApply matches batches by that template id.
        tplsvc::appendBatch(history, {tpl.id, tpl.name, d.startDate, ids});
        tplsvc::saveBatches(*app.stores.settings, d.personId, history);
        tx.commit();
    }
    const Person* active = app.session.activePerson();
    // Materialisation is asked for only when the series went to the profile now active.
    if (active && active->id == d.personId) app.services.ensureMaterialized();
    // The second line reports how many task ids apply returned, not how many items the template
    // has.
    ui::toasts::push(trf(txt::TemplateApplied, tpl.name), trf(txt::TasksCreated, ids.size()), true, 0);
}

}  // namespace

void drawApplyDialog(AppContext& app, TemplatesScreenState& s) {
    // Runs when the modal opens for a request. It defaults to the active profile (0 if none) and
    // to today.
    const auto load = [&](long long, TemplateApplyForm& d) {
        const Person* active = app.session.activePerson();
        d.personId = active ? active->id : 0;
        d.startDate = date::today();
        return true;
    };
    if (!s.apply.begin(s.applyRequest, popupName(kId, tr(txt::ApplyTemplate)), ui::ModalLook{ImVec2(kWidth, 0)}, load))
        return;
    TemplateApplyForm& d = s.apply.data();
    // The template is re-read each frame, so a deletion made elsewhere is caught on the next
    // frame.
    const std::optional<Template> tpl = app.stores.templates->get(s.apply.key());
    if (!tpl) {
        s.apply.close();  // the template was deleted meanwhile
        s.apply.end();
        return;
    }
    const std::vector<TemplateItem> items = app.stores.templates->items(tpl->id);
    // Used for the heading and the "tasks to create" line; apply itself gets the items vector.
    const int count = static_cast<int>(items.size());

    ImDrawList* list = ImGui::GetWindowDrawList();
    const std::string heading = "«" + tpl->name + "» · " + tpltext::itemsWord(count);
    smallText(list, ImGui::GetCursorScreenPos(), kSmallSize, palette::kTextMuted, heading);
    ImGui::Dummy(ImVec2(1, kSmallSize));
    ImGui::Spacing();
    drawProfileCombo(app, d);
    drawDateBox(d);
    drawModes(d);
    smallText(list, ImGui::GetCursorScreenPos(), kSmallSize, palette::kTextFaint, trf(txt::TasksToCreate, count));
    ImGui::Dummy(ImVec2(1, kSmallSize));
    ImGui::Spacing();

    // Apply is disabled until the chosen profile exists among the session's people.
    ImGui::BeginDisabled(!isProfile(app, d.personId));
    const bool applying = greenButton(tr(txt::Apply), kButtonSize);
    ImGui::EndDisabled();
    ImGui::SameLine();
    const bool cancelling = ImGui::Button(tr(txt::Cancel), kButtonSize);
    // apply runs before close, while d is still the open form's data.
    if (applying) apply(app, d, *tpl, items);
    if (applying || cancelling) s.apply.close();
    // end() pairs with the successful begin() on this path, as it does on the early return above.
    s.apply.end();
}

}  // namespace tplui
