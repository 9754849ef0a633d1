#include "ui/toasts.h"

#include <algorithm>
#include <vector>

#include <imgui.h>

#include "ui/frame_layout.h"
#include "ui/theme.h"
#include "ui/palette.h"

namespace ui::toasts {
namespace {

struct Toast {
    std::string title;
    std::string body;
    bool ok = true;
    float shownAt = 0;   // the GUI clock when queued
    float duration = 0;  // seconds
};

constexpr std::size_t kMaxToasts = 4;
constexpr float kDefaultSeconds = 5;
constexpr float kFadeSeconds = 0.4f;
constexpr float kWidth = 336;
constexpr float kHeight = 56;
constexpr float kStep = kHeight + 10;  // a card and the gap above it
constexpr float kRightMargin = 16;
constexpr float kRounding = 8;
const ImVec2 kTitleAt{20, 8};
const ImVec2 kBodyAt{20, 34};
constexpr float kBodySize = 13;

struct Palette {
    std::uint32_t background, border, title, body;
};
constexpr Palette kOk{palette::kGreenDeep, palette::kGreen, palette::kGreenLight, palette::kGreenSoft};
constexpr Palette kWarning{palette::kRedDeep, palette::kRed, palette::kRedLight, palette::kRedLight};

std::vector<Toast> g_toasts;  // oldest first

float clockNow() { return float(ImGui::GetTime()); }

ImU32 colour(std::uint32_t rgb, float alpha) {
    ImVec4 c = theme::rgb(rgb);
    c.w = alpha;
    return ImGui::ColorConvertFloat4ToU32(c);
}

float opacity(const Toast& toast, float age) {
    float left = toast.duration - age;
    return left < kFadeSeconds ? std::max(0.f, left / kFadeSeconds) : 1.f;
}

void drawCard(ImDrawList& list, const Toast& toast, ImVec2 topLeft, float alpha) {
    const Palette& p = toast.ok ? kOk : kWarning;
    ImVec2 bottomRight(topLeft.x + kWidth, topLeft.y + kHeight);
    list.AddRectFilled(topLeft, bottomRight, colour(p.background, alpha), kRounding);
    list.AddRect(topLeft, bottomRight, colour(p.border, alpha), kRounding, 0, 1);
    list.AddText(ImVec2(topLeft.x + kTitleAt.x, topLeft.y + kTitleAt.y), colour(p.title, alpha), toast.title.c_str());
    if (!toast.body.empty()) {
        ImFont* font = theme::fontSmall ? theme::fontSmall : ImGui::GetFont();
        list.AddText(font, kBodySize, ImVec2(topLeft.x + kBodyAt.x, topLeft.y + kBodyAt.y), colour(p.body, alpha),
                     toast.body.c_str());
    }
}

}  // namespace

void push(const std::string& title, const std::string& body, bool ok, std::int32_t seconds) {
    if (g_toasts.size() >= kMaxToasts) g_toasts.erase(g_toasts.begin());
    g_toasts.push_back(Toast{title, body, ok, clockNow(), seconds > 0 ? float(seconds) : kDefaultSeconds});
}

bool showing(const std::string& title, const std::string& body) {
    const float now = clockNow();
    return std::any_of(g_toasts.begin(), g_toasts.end(), [&](const Toast& t) {
        return t.title == title && t.body == body && now - t.shownAt <= t.duration;
    });
}

void draw() {
    if (g_toasts.empty()) return;
    const float now = clockNow();
    std::erase_if(g_toasts, [now](const Toast& t) { return now - t.shownAt > t.duration; });

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    const float left = viewport->Pos.x + viewport->Size.x - kRightMargin - kWidth;
    float top = viewport->Pos.y + viewport->Size.y - kStatusBarHeight - kStep;
    for (auto it = g_toasts.rbegin(); it != g_toasts.rend(); ++it, top -= kStep) {
        drawCard(list, *it, ImVec2(left, top), opacity(*it, now - it->shownAt));
    }
}

float secondsUntilMotion() {
    const float now = clockNow();
    float soonest = -1;
    for (const Toast& t : g_toasts) {
        const float untilFade = std::max(0.f, t.shownAt + t.duration - kFadeSeconds - now);
        if (soonest < 0 || untilFade < soonest) soonest = untilFade;
    }
    return soonest;
}

void clear() { g_toasts.clear(); }

}  // namespace ui::toasts
