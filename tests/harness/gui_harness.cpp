#include "harness/gui_harness.h"

#include <gtest/gtest.h>

#include <imgui_internal.h>

#include "app/app.h"
#include "app/frame_guard.h"
#include "services/materialize_worker.h"
#include "store/read_model.h"
#include "ui/theme.h"
#include "ui/toasts.h"

namespace {

constexpr float kFrameSeconds = 1.f / 60;
// Any non-null id: the draw commands of text carry it, which is how the reader finds them.
const ImTextureID kAtlasTexture = reinterpret_cast<ImTextureID>(std::intptr_t(1));

// The program's fonts, loaded and built once per process.
ImFontAtlas& sharedAtlas() {
    static ImFontAtlas* atlas = [] {
        auto* built = new ImFontAtlas();  // lives as long as the process, like the program's
        ImGuiContext* loader = ImGui::CreateContext(built);
        theme::loadFonts(*built);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        built->GetTexDataAsRGBA32(&pixels, &width, &height);
        built->SetTexID(kAtlasTexture);
        ImGui::DestroyContext(loader);
        return built;
    }();
    return *atlas;
}

}  // namespace

GuiHarness::GuiHarness(std::function<void()> draw, ImVec2 displaySize) : draw_(std::move(draw)) {
    ImFontAtlas& atlas = sharedAtlas();
    context_ = ImGui::CreateContext(&atlas);
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = displaySize;
    io.DeltaTime = kFrameSeconds;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // large frames need no 16-bit split
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
    ImGui::StyleColorsDark();
    theme::applyStyle();
    ui::toasts::clear();  // the new context's clock starts again at 0
}

GuiHarness::~GuiHarness() { ImGui::DestroyContext(context_); }

void GuiHarness::frame() {
    // A frame starts a background read only after a write; a few rounds settle any screen.
    constexpr int kMostRounds = 4;
    for (int round = 0; round < kMostRounds; ++round) {
        if (catchUp_) background_reads::waitAll();
        const long long started = background_reads::startedSoFar();
        drawOnce();
        if (!catchUp_ || background_reads::startedSoFar() == started) return;
    }
}

void GuiHarness::drawOnce() {
    ImGui::SetCurrentContext(context_);
    ImGui::NewFrame();
    draw_();
    ImGui::Render();
    texts_ = readDrawnTexts(*ImGui::GetDrawData(), *ImGui::GetIO().Fonts);
    ImGui::GetIO().DeltaTime = kFrameSeconds;
}

void GuiHarness::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void GuiHarness::advance(float seconds) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().DeltaTime = seconds;
    frame();
}

void GuiHarness::moveMouse(ImVec2 pos) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().MousePos = pos;
}

void GuiHarness::click(ImVec2 pos) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = pos;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
}

void GuiHarness::clickText(const std::string& text) {
    const DrawnText* target = find(text, false);
    ASSERT_NE(target, nullptr) << "no text \"" << text << "\" in the last frame:\n" << dump();
    click(target->centre());
}

void GuiHarness::pressKey(ImGuiKey key) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[io.KeyMap[key]] = true;
    frame();
    io.KeysDown[io.KeyMap[key]] = false;
    frame();
}

void GuiHarness::type(const std::string& text) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    frame();
}

const DrawnText* GuiHarness::find(const std::string& text, bool whole) const {
    for (const DrawnText& drawn : texts_) {
        if (whole ? drawn.text == text : drawn.text.find(text) != std::string::npos) return &drawn;
    }
    return nullptr;
}

std::string GuiHarness::dump() const {
    std::string out;
    for (const DrawnText& t : texts_) {
        out += "  [" + t.window + "] (" + std::to_string(int(t.pos.x)) + ", " + std::to_string(int(t.pos.y)) +
               ") \"" + t.text + "\"\n";
    }
    return out;
}

std::optional<ImVec4> GuiHarness::windowBounds(const std::string& name) const {
    ImGui::SetCurrentContext(context_);
    const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    if (!window || !window->Active) return std::nullopt;  // Active: drawn in the last frame
    return ImVec4(window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y);
}

std::function<void()> appFrame(App& app) {
    return [&app] {
        // The ranges a frame handed to the background are whole before the next frame: a test
        // sees what the program shows once its worker has caught up, never a half-made range.
        if (app.materializeWorker()) app.materializeWorker()->waitIdle();
        drawFrameRecovering([&app] { app.drawFrame(); });
    };
}
