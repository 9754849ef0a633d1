/*
 * Turns a copy of the update client's state into a view record, then draws that record at the
 * right end of the bar. The view function alone decides which state wins. The drawing function
 * only measures the text, places it and reports a click. Text that cannot be clicked is drawn
 * muted on the text line. Anything clickable is a flat button, red for the retry and green
 * otherwise.
 */
#include "app/frame/update_indicator.h"

#include "ui/bar_window.h"
#include "ui/flat_button.h"
#include "core/strings.h"
#include "ui/theme.h"
#include "ui/palette.h"

namespace {

// Progress shows whole kilobytes, rounded down: 1536 received bytes show as 1.
constexpr std::uint64_t kBytesPerKb = 1024;
constexpr float kButtonPadding = 8;  // the flat button's label inset, both sides
constexpr float kGap = 4;
// Only the button is raised by this much; the muted progress text sits on textY itself.
constexpr float kButtonAboveText = 4;
constexpr std::uint32_t kOfferColour = palette::kGreenLight;
constexpr std::uint32_t kFailedColour = palette::kRed;

}  // namespace

UpdateIndicatorView updateIndicatorView(const UpdateInfo& info) {
    // With no newer version known, the default view has shown false, so drawing returns
    // UpdateAction::none at once.
    if (!info.available) return {};
    if (info.ready) return {true, tr(txt::RestartAndUpdate), true, false, UpdateAction::restart};
    if (info.downloading) return {true, trf(txt::UpdateDownloading, info.receivedBytes / kBytesPerKb), false, false, UpdateAction::none};
    if (info.downloadFailed) return {true, tr(txt::UpdateDownloadFailed), true, true, UpdateAction::startDownload};
    return {true, trf(txt::UpdateAvailable, info.version), true, false, UpdateAction::startDownload};
}

UpdateAction drawUpdateIndicator(const UpdateInfo& info, float rightEdge, float textY) {
    const UpdateIndicatorView view = updateIndicatorView(info);
    if (!view.shown) return UpdateAction::none;
    const float width = ImGui::CalcTextSize(view.text.c_str(), nullptr, false).x;
    // The right end is fixed and the left is derived: rightEdge 500 with text width 80 gives 500 -
    // 88 - 4 = 408.
    const float left = rightEdge - (width + kButtonPadding) - kGap;
    if (!view.clickable) {
        ImGui::SetCursorPos(ImVec2(left, textY));
        ImGui::PushStyleColor(ImGuiCol_Text, theme::rgb(kBarMuted));
        ImGui::TextUnformatted(view.text.c_str());
        ImGui::PopStyleColor();
        return UpdateAction::none;
    }
    ImGui::SetCursorPos(ImVec2(left, textY - kButtonAboveText));
    const bool clicked = flatButton("##updnew", view.text.c_str(), theme::rgb(view.failed ? kFailedColour : kOfferColour));
    return clicked ? view.onClick : UpdateAction::none;
}
