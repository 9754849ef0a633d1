// The data card: where the database file lies, and a backup of it on request (written within
// the click's frame; the result is told by a toast, never with the failure's own text).
#include <exception>

#include "app/context.h"
#include "app/settings/database_backup.h"
#include "app/settings/settings_cards.h"
#include "core/date.h"
#include "core/failure_log.h"
#include "ui/draw.h"
#include "ui/palette.h"
#include "ui/toasts.h"

namespace ui::settings {
namespace {

const ImVec2 kPathAt{20, 50};
constexpr float kPathGap = 8;
const ImVec2 kButtonAt{20, 72};
const ImVec2 kButtonSize{220, 32};
const ImVec2 kHintAt{20, 116};

void backUp(AppContext& app) {
    try {
        // One clock reading, so a copy made across midnight never pairs a day with the next.
        const std::string name = writeBackup(*app.stores.db, app.stores.dbPath, date::now());
        toasts::push(trf(txt::BackupDone, name), "", true, 0);
    } catch (const std::exception&) {
        failure::logCaught("backing up the database");
        toasts::push(tr(txt::BackupFailed), "", false, 0);
    }
}

}  // namespace

void drawDataCard(AppContext& app, ImVec2 pos, float width, float height) {
    panelBox(ImGui::GetWindowDrawList(), pos, width, height);
    cardTitle(pos, txt::Data);

    ImFont* small = draw::smallFont();
    const ImVec2 pathAt(pos.x + kPathAt.x, pos.y + kPathAt.y);
    textAt(pathAt, tr(txt::Database), palette::kTextMuted, small);
    ImGui::PushFont(small);
    const float captionWidth = ImGui::CalcTextSize(tr(txt::Database)).x;
    ImGui::PopFont();
    textAt(ImVec2(pathAt.x + captionWidth + kPathGap, pathAt.y), app.stores.dbPath.c_str(), palette::kText, small);

    ImGui::SetCursorScreenPos(ImVec2(pos.x + kButtonAt.x, pos.y + kButtonAt.y));
    if (ImGui::Button(tr(txt::BackUpNow), kButtonSize)) backUp(app);

    textAt(ImVec2(pos.x + kHintAt.x, pos.y + kHintAt.y), tr(txt::BackupsFolderHint), palette::kTextFaint, small);
}

}  // namespace ui::settings
