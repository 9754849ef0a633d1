#include "ui/toasts.h"

#include <algorithm>
#include <cfloat>
#include <optional>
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
    // The GUI clock of the first frame that began after the push: a frame held up by a blocking
    // dialog (a file chooser) must not use up the life of the toast it ends with. Until then
    // the toast is new and shows whole.
    std::optional<float> shownAt;
    int pushedInFrame = 0;  // the GUI's frame count at the push
    float duration = 0;     // seconds
};

constexpr std::size_t kMaxToasts = 4;
constexpr float kDefaultSeconds = 5;
constexpr float kFadeSeconds = 0.4f;
constexpr float kWidth = 336;
constexpr float kHeight = 56;
constexpr float kGap = 10;  // between two cards, and below the newest
constexpr float kRightMargin = 16;
constexpr float kRounding = 8;
const ImVec2 kTitleAt{20, 8};
const ImVec2 kBodyAt{20, 34};
constexpr float kBodySize = 13;
const float kTextWidth = kWidth - 2 * kTitleAt.x;  // a longer line wraps inside the card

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

float age(const Toast& toast, float now) { return toast.shownAt ? now - *toast.shownAt : 0.f; }

bool expired(const Toast& toast, float now) { return age(toast, now) > toast.duration; }

float opacity(const Toast& toast, float age) {
    float left = toast.duration - age;
    return left < kFadeSeconds ? std::max(0.f, left / kFadeSeconds) : 1.f;
}

ImFont* bodyFont() { return theme::fontSmall ? theme::fontSmall : ImGui::GetFont(); }

float titleHeight(const Toast& toast) {
    return ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, kTextWidth, toast.title.c_str()).y;
}

float bodyHeight(const Toast& toast) {
    if (toast.body.empty()) return 0;
    return bodyFont()->CalcTextSizeA(kBodySize, FLT_MAX, kTextWidth, toast.body.c_str()).y;
}

// 56 px for a title and a body of one line each; every further line of either adds its height.
float cardHeight(const Toast& toast) {
    const float extraTitle = std::max(0.f, titleHeight(toast) - ImGui::GetFontSize());
    const float extraBody = std::max(0.f, bodyHeight(toast) - kBodySize);
    return kHeight + extraTitle + extraBody;
}

void drawCard(ImDrawList& list, const Toast& toast, ImVec2 topLeft, float height, float alpha) {
    const Palette& p = toast.ok ? kOk : kWarning;
    ImVec2 bottomRight(topLeft.x + kWidth, topLeft.y + height);
    list.AddRectFilled(topLeft, bottomRight, colour(p.background, alpha), kRounding);
    list.AddRect(topLeft, bottomRight, colour(p.border, alpha), kRounding, 0, 1);
    list.AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(topLeft.x + kTitleAt.x, topLeft.y + kTitleAt.y),
                 colour(p.title, alpha), toast.title.c_str(), nullptr, kTextWidth);
    if (!toast.body.empty()) {
        const float bodyTop = topLeft.y + kBodyAt.y + std::max(0.f, titleHeight(toast) - ImGui::GetFontSize());
        list.AddText(bodyFont(), kBodySize, ImVec2(topLeft.x + kBodyAt.x, bodyTop), colour(p.body, alpha),
                     toast.body.c_str(), nullptr, kTextWidth);
    }
}

}  // namespace

void push(const std::string& title, const std::string& body, bool ok, std::int32_t seconds) {
    if (g_toasts.size() >= kMaxToasts) g_toasts.erase(g_toasts.begin());
    g_toasts.push_back(
        Toast{title, body, ok, std::nullopt, ImGui::GetFrameCount(), seconds > 0 ? float(seconds) : kDefaultSeconds});
}

bool showing(const std::string& title, const std::string& body) {
    const float now = clockNow();
    return std::any_of(g_toasts.begin(), g_toasts.end(), [&](const Toast& t) {
        return t.title == title && t.body == body && !expired(t, now);
    });
}

void draw() {
    if (g_toasts.empty()) return;
    const float now = clockNow();
    const int frame = ImGui::GetFrameCount();
    for (Toast& t : g_toasts) {
        if (!t.shownAt && frame > t.pushedInFrame) t.shownAt = now;
    }
    std::erase_if(g_toasts, [now](const Toast& t) { return expired(t, now); });

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    const float left = viewport->Pos.x + viewport->Size.x - kRightMargin - kWidth;
    float bottom = viewport->Pos.y + viewport->Size.y - kStatusBarHeight - kGap;
    for (auto it = g_toasts.rbegin(); it != g_toasts.rend(); ++it) {
        const float height = cardHeight(*it);
        drawCard(list, *it, ImVec2(left, bottom - height), height, opacity(*it, age(*it, now)));
        bottom -= height + kGap;
    }
}

float secondsUntilMotion() {
    const float now = clockNow();
    float soonest = -1;
    for (const Toast& t : g_toasts) {
        // A toast not yet stamped needs the next frame at once, which starts its time.
        const float untilFade = t.shownAt ? std::max(0.f, *t.shownAt + t.duration - kFadeSeconds - now) : 0.f;
        if (soonest < 0 || untilFade < soonest) soonest = untilFade;
    }
    return soonest;
}

void clear() { g_toasts.clear(); }

}  // namespace ui::toasts
