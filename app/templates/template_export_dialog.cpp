// The export dialog: writes one template with its items to a template file that the import
// of the list panel reads back, here or on another computer. The file is replaced whole or
// not at all.
#include <cfloat>
#include <exception>

#include <imgui.h>

#include "app/templates/template_texts.h"
#include "app/templates/templates_parts.h"
#include "core/failure_log.h"
#include "core/strings.h"
#include "core/text_buffer.h"
#include "domain/template_file.h"
#include "store/template_repository.h"
#include "ui/file_dialogs.h"
#include "ui/file_io.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/toasts.h"

namespace tplui {
namespace {

constexpr const char* kId = "tplexport";

constexpr const char* kFileDescription = "Plumtide template";
constexpr const char* kFileExtension = "plumtide-template.json";
constexpr float kWidth = 460;
constexpr float kBrowseRoom = 76, kBrowseWidth = 68;
const ImVec2 kButtonSize{200, 34};
constexpr float kSmallSize = 13;

// True when the file now holds the template; any failure (no template, a refused path, a
// failed write) leaves the old file as it was.
bool writeTemplate(const TemplateRepository& templates, const Template& tpl, const std::string& path) {
    try {
        return ui::replaceFile(path, tplsvc::exportJson(tpl, templates.items(tpl.id)));
    } catch (const std::exception&) {
        failure::logCaught("exporting a template");
        return false;
    }
}

}  // namespace

void drawExportDialog(TemplateRepository& templates, long long& request,
                      ui::Modal<long long, TemplateExportForm>& dialog) {
    const auto load = [&](long long id, TemplateExportForm& d) {
        const std::optional<Template> tpl = templates.get(id);
        su::copyToBuffer(d.path, tpltext::exportFileName(tpl ? tpl->name : std::string()));
        return true;
    };
    if (!dialog.begin(request, popupName(kId, tr(txt::ExportTemplate)), ui::ModalLook{ImVec2(kWidth, 0)}, load)) return;
    TemplateExportForm& d = dialog.data();
    const std::optional<Template> tpl = templates.get(dialog.key());
    if (!tpl) {
        dialog.close();  // the template was deleted meanwhile
        dialog.end();
        return;
    }

    formLabel(trf(txt::TemplateWillBeSaved, tpl->name).c_str());
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - kBrowseRoom);
    ImGui::InputText("##path", d.path, sizeof d.path);
    ImGui::SameLine();
    if (ImGui::Button(tr(txt::BrowseEllipsis), ImVec2(kBrowseWidth, 0))) {
        // The chosen path comes in a later frame; the dialog's state lives as long as the window.
        ui::saveFileDialog(tr(txt::ExportTemplate), kFileDescription, kFileExtension, tpltext::slugify(tpl->name),
                           [&dialog, id = tpl->id](const std::string& chosen) {
                               if (dialog.key() == id) su::copyToBuffer(dialog.data().path, chosen);
                           });
    }
    smallText(ImGui::GetWindowDrawList(), ImGui::GetCursorScreenPos(), kSmallSize, palette::kTextFaint,
              tr(txt::ImportHint));
    ImGui::Dummy(ImVec2(1, kSmallSize));
    ImGui::Spacing();

    const bool exporting = greenButton(tr(txt::Export), kButtonSize);
    ImGui::SameLine();
    const bool cancelling = ImGui::Button(tr(txt::Cancel), kButtonSize);
    if (exporting) {
        if (writeTemplate(templates, *tpl, d.path)) {
            ui::toasts::push(trf(txt::Exported, tpl->name), "", true, 0);
            dialog.close();
        } else {
            ui::toasts::push(tr(txt::CouldNotWriteFile), "", false, 0);
        }
    } else if (cancelling) {
        dialog.close();
    }
    dialog.end();
}

}  // namespace tplui
