// The status bar: the state line (store, bot, reminders), the active profile's running timer and
// the self-update indicator (App::drawStatusBar).
#include <climits>

#include "app/app.h"
#include "ui/bar_window.h"
#include "app/frame/status_line.h"
#include "app/frame/update_indicator.h"
#include "services/telegram_bot.h"
#include "services/update_client.h"
#include "core/strings.h"
#include "core/text_format.h"
#include "store/time_entry_repository.h"
#include "ui/frame_layout.h"
#include "ui/theme.h"
#include "ui/palette.h"

namespace {

constexpr std::uint32_t kBackground = palette::kBarBg;
constexpr float kLeftTextX = 80;
constexpr float kRightMargin = 16;
constexpr float kGapBetweenRightItems = 16;

void barText(float x, float y, const std::string& text) {
    ImGui::SetCursorPos(ImVec2(x, y));
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(kBarMuted));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

}  // namespace

void App::drawStatusBar() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The bar spans the full width at the bottom of the viewport.
    const ImVec2 pos(viewport->Pos.x, viewport->Pos.y + viewport->Size.y - kStatusBarHeight);
    beginBarWindow("##statusbar", pos, ImVec2(viewport->Size.x, kStatusBarHeight), kBackground);
    // The rule sits half a pixel below the bar's top, so the one-pixel line falls on the bar's
    // first row.
    drawBarRule(ImVec2(pos.x, pos.y + 0.5f), ImVec2(pos.x + viewport->Size.x, pos.y + 0.5f));
    // This offset centres one text line vertically in the bar.
    const float textY = (kStatusBarHeight - ImGui::GetTextLineHeight()) / 2;

    barText(kLeftTextX, textY,
            statusLeftText(stores_.dbPath, botConnected(), remindersOn(), botStatus() == bot::kStatusWaitingForStore));

    // Right-side items are laid out from right to left. The timer goes against the margin, and
    // rightEdge then moves left by its width plus 16 for the update indicator.
    float rightEdge = ImGui::GetWindowWidth() - kRightMargin;
    // With no profiles, no running timer is looked up.
    if (!session_.people().empty()) {
        // The running entry comes through runningTimer_, given the database, the active profile
        // and a loader that asks the time entries for that profile's running entry.
        const std::optional<TimeEntry>& entry =
            runningTimer_.get(*stores_.db, session_.activePersonId(),
                             [this](long long person) { return stores_.timeEntries->running(person); });
        if (entry) {
            const long long elapsed = timerElapsedMinutes(entry->date, entry->start_time, date::now());
            // Elapsed minutes are capped at INT_MAX before the narrowing to int, so a very long
            // count cannot overflow the cast.
            const std::string text = trf(txt::TimerRunning, widgets::formatElapsed(int(std::min<long long>(elapsed, INT_MAX))));
            const float width = ImGui::CalcTextSize(text.c_str()).x;
            barText(rightEdge - width, textY, text);
            rightEdge -= width + kGapBetweenRightItems;
        }
    }
    if (updates_) {
        // The indicator is drawn left of what remains of rightEdge. It returns the user's choice,
        // which this switch carries out.
        switch (drawUpdateIndicator(updates_->info(), rightEdge, textY)) {
            case UpdateAction::startDownload: updates_->startDownload(); break;
            case UpdateAction::restart: applyUpdateAndQuit(); break;
            case UpdateAction::none: break;
        }
    }
    endBarWindow();
}
