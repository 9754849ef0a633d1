// The notifications card: the three delivery switches, the reminder lead (1 to 120 minutes) and
// the time of the day report. Each change is stored at once; a value out of range is never
// stored (the lead is clamped, an invalid time is kept in the field only).
#include <algorithm>
#include <cstring>

#include "app/context.h"
#include "app/settings/settings_cards.h"
#include "core/date.h"
#include "core/text_buffer.h"
#include "store/settings_repository.h"
#include "ui/palette.h"
#include "ui/widgets.h"

namespace ui::settings {
namespace {

constexpr const char* kLeadKey = "reminder_lead_minutes";
constexpr const char* kReportKey = "day_report_time";
constexpr int kDefaultLead = 5;
constexpr const char* kDefaultReport = "21:00";
constexpr int kMinLead = 1;
constexpr int kMaxLead = 120;

// The desktop notices stand in for the tray balloons here, so the switch says "desktop".
struct ChannelSwitch {
    const char* id;
    const char* key;
    ImVec2 at;
    ImVec2 labelAt;
    Str label;
};
const ChannelSwitch kChannels[] = {
    {"##ngui", "notify_gui", {20, 44}, {66, 47}, txt::NotifyInApp},
    {"##ntg", "notify_telegram", {244, 44}, {290, 47}, txt::NotifyInTelegram},
    {"##nwin", "notify_windows", {412, 44}, {458, 47}, txt::NotifyDesktop},
};

const ImVec2 kRemindAt{20, 94};
const ImVec2 kLeadAt{126, 88};
constexpr float kLeadWidth = 60;
const ImVec2 kMinutesBeforeAt{196, 94};
const ImVec2 kReportLabelAt{384, 94};
const ImVec2 kReportFieldAt{470, 88};
constexpr float kReportWidth = 90;
const ImVec2 kReportPadding{28, 5};

ImVec2 offset(ImVec2 p, ImVec2 by) { return ImVec2(p.x + by.x, p.y + by.y); }

void drawChannels(AppContext& app, ImVec2 p) {
    // All three are read before any is drawn, as they are stored now.
    bool on[std::size(kChannels)];
    for (std::size_t i = 0; i < std::size(kChannels); ++i) on[i] = app.stores.settings->getInt(kChannels[i].key, 1) != 0;
    for (std::size_t i = 0; i < std::size(kChannels); ++i) {
        const ChannelSwitch& channel = kChannels[i];
        ImGui::SetCursorScreenPos(offset(p, channel.at));
        if (widgets::toggleSwitch(channel.id, &on[i])) app.stores.settings->setInt(channel.key, on[i] ? 1 : 0);
        textAt(offset(p, channel.labelAt), tr(channel.label), palette::kText);
    }
}

void loadOnce(AppContext& app, SettingsScreenState& g) {
    if (!g.leadLoaded) {
        g.leadMinutes = app.stores.settings->getInt(kLeadKey, kDefaultLead);  // shown as stored
        g.leadLoaded = true;
    }
    if (!g.reportLoaded) {
        su::copyToBuffer(g.reportTime, app.stores.settings->get(kReportKey, kDefaultReport));
        g.reportLoaded = true;
    }
}

void drawLead(AppContext& app, SettingsScreenState& g, ImVec2 p) {
    textAt(offset(p, kRemindAt), tr(txt::Remind), palette::kTextMuted);
    ImGui::SetCursorScreenPos(offset(p, kLeadAt));
    ImGui::SetNextItemWidth(kLeadWidth);
    if (ImGui::InputInt("##lead", &g.leadMinutes, 0, 0)) {
        g.leadMinutes = clampLeadMinutes(g.leadMinutes);
        app.stores.settings->setInt(kLeadKey, g.leadMinutes);
    }
    textAt(offset(p, kMinutesBeforeAt), tr(txt::MinutesBeforeTask), palette::kTextMuted);
}

void drawReportTime(AppContext& app, SettingsScreenState& g, ImVec2 p) {
    textAt(offset(p, kReportLabelAt), tr(txt::DayReportAt), palette::kTextMuted);
    ImGui::SetCursorScreenPos(offset(p, kReportFieldAt));
    ImGui::SetNextItemWidth(kReportWidth);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, kReportPadding);
    const bool changed = widgets::timeInput("##rpt", g.reportTime, sizeof g.reportTime, nullptr);
    ImGui::PopStyleVar();
    // A half-typed or impossible time stays in the field; the setting keeps its last valid value.
    if (changed && date::validHHMM(g.reportTime)) app.stores.settings->set(kReportKey, g.reportTime);
}

}  // namespace

int clampLeadMinutes(int minutes) { return std::clamp(minutes, kMinLead, kMaxLead); }

void drawNotifyCard(AppContext& app, SettingsScreenState& g, ImVec2 pos, float width, float height) {
    panelBox(ImGui::GetWindowDrawList(), pos, width, height);
    cardTitle(pos, txt::Notifications);
    drawChannels(app, pos);
    loadOnce(app, g);
    drawLead(app, g, pos);
    drawReportTime(app, g, pos);
}

}  // namespace ui::settings
