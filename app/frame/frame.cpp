// One whole GUI frame: the housekeeping of the background services, then the fatal screen or
// the normal window (App::drawFrame, App::drawContent).
#include <memory>
#include <optional>
#include <utility>

#include <imgui.h>

#include "app/app.h"
#include "app/frame/frame.h"
#include "ui/bar_window.h"
#include "core/strings.h"
#include "services/materialize_worker.h"
#include "services/scheduler.h"
#include "services/telegram_bot.h"
#include "services/update_client.h"
#include "store/materializer.h"
#include "store/settings_repository.h"
#include "ui/file_dialogs.h"
#include "ui/frame_layout.h"
#include "ui/theme.h"
#include "ui/toasts.h"
#include "ui/tray.h"
#include "ui/palette.h"

namespace {

const ImVec2 kPromptAt{40, 40};
constexpr std::uint32_t kWindowBg = palette::kWindowBg;
constexpr std::uint32_t kPromptColour = palette::kTextMuted;
constexpr std::uint32_t kFatalColour = palette::kRed;

// The error's line, and below it the engine's reason, by which the user can act on it.
void drawFatal(const std::string& error, const std::string& reason) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::Begin("##fatal", nullptr, kFixedWindowFlags);
    ImGui::TextColored(theme::rgb(kFatalColour), "Fatal: %s", error.c_str());
    if (!reason.empty()) ImGui::TextColored(theme::rgb(kFatalColour), "%s", reason.c_str());
    ImGui::End();
}

// The text and button that stand in for a planner screen while there is no profile.
bool drawNoProfilePrompt() {
    ImGui::SetCursorPos(kPromptAt);
    ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(kPromptColour));
    ImGui::TextUnformatted(tr(txt::NoProfilesYet));
    ImGui::PopStyleColor();
    ImGui::Spacing();
    ImGui::SetCursorPosX(kPromptAt.x);
    return ImGui::Button(tr(txt::NewProfile));
}

void drawUnknownScreen() {
    ImGui::SetCursorPos(kPromptAt);
    ImGui::TextColored(theme::rgb(kPromptColour), "%s", tr(txt::WorkInProgress));
}

}  // namespace

void App::showNotices(ThreadSafeQueue<GuiEvent>& queue, bool balloons) {
    for (const GuiEvent& notice : queue.drain()) {
        ui::toasts::push(notice.title, notice.body, notice.ok, notice.seconds);
        if (balloons) tray::balloon(notice.title, notice.body);
    }
}

Frame& App::frame() {
    if (!frame_) frame_ = std::make_shared<Frame>();
    return *frame_;
}

void App::forgetGroupScope(long long groupId) { frame().screens.forgetGroupScope(groupId); }

void App::resetGroupScopes() { frame().screens.resetGroupScopes(); }

void App::drawFrame() {
    // The materialising threads wait between their steps while the frame takes the store lock.
    std::optional<Materializer::FrameScope> drawing;
    if (materializer_) drawing.emplace(*materializer_);
    const bool balloons = stores_.settings && stores_.settings->getInt("notify_windows", 1) != 0;
    if (bot_) {
        bot_->applyConfig();
        showNotices(bot_->events, balloons);
        if (bot_->takeDataChanged()) refreshPeople();
    }
    if (scheduler_) showNotices(scheduler_->events, balloons);
    // A failed materialising step: the red toast of a store failure, not again while it shows.
    if (materializeWorker_) {
        for (const GuiEvent& failed : materializeWorker_->events.drain()) {
            if (!ui::toasts::showing(failed.title, failed.body))
                ui::toasts::push(failed.title, failed.body, failed.ok, failed.seconds);
        }
    }

    if (!fatalError_.empty()) {
        drawFatal(fatalError_, fatalReason_);
        return;
    }
    // The day's update check starts once the first frame is on the screen: the network libraries
    // it loads would otherwise hold that frame back by about 20 ms.
    if (updates_ && ImGui::GetFrameCount() > 1) updates_->maybeCheck();
    // A file dialog that has closed hands its answer on before the screens read the store.
    ui::pollFileDialog();
    drawTopBar();
    drawRail();
    drawContent();
    drawStatusBar();
    Frame& parts = frame();
    ui::drawTaskDialogs(context(), parts.screens.planner.state.taskDialogs);
    parts.newProfile.draw(context());
    ui::toasts::draw();
}

void App::drawContent() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + kRailWidth, viewport->Pos.y + kTopBarHeight));
    ImGui::SetNextWindowSize(
        ImVec2(viewport->Size.x - kRailWidth, viewport->Size.y - kTopBarHeight - kStatusBarHeight));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, theme::rgb(kWindowBg));
    if (ImGui::Begin("##content", nullptr, kFixedWindowFlags)) {
        Frame& parts = frame();
        Screen* screen = parts.screens.screen(session_.ui.screen);
        if (!session_.activePerson() && !(screen && screen->drawsWithoutProfile())) {
            if (drawNoProfilePrompt()) parts.newProfile.open();
        } else if (screen) {
            screen->draw(context());
        } else {
            drawUnknownScreen();
        }
        // The profiles screen's new-profile button asks for the window drawn after the screens.
        if (std::exchange(parts.screens.people.state.newProfileRequest, false)) parts.newProfile.open();
    }
    ImGui::End();
    ImGui::PopStyleColor();
}
