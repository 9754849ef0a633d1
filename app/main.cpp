// The program's entry: the window and its renderer, the GUI context with its fonts and style,
// the notifications, the application object; the frame loop; then everything torn down in
// order, the application object last (it outlives the window and the renderer).
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <imgui.h>

#include "app/app.h"
#include "app/frame_guard.h"
#include "core/failure_log.h"
#include "platform/gui_display_loss.h"
#include "platform/gui_files.h"
#include "platform/gui_gl_texture.h"
#include "platform/gui_window.h"
#include "platform/os_memory.h"
#include "ui/file_dialogs.h"
#include "ui/frame_rest.h"
#include "ui/qr.h"
#include "ui/theme.h"
#include "ui/tray.h"

int main() {
    failure::nameThread("gui");

    // The fonts are read and rasterised while the window and its context are made, which takes
    // far longer; the GUI context comes only after, as building the atlas needs none to exist.
    IMGUI_CHECKVERSION();
    const auto fonts = std::make_unique<ImFontAtlas>();
    std::thread fontBuilder([&fonts] {
        failure::nameThread("fonts");
        theme::loadFonts(*fonts);
    });
    std::string whyNot;
    const bool windowOpened = platform::openWindow(whyNot);
    fontBuilder.join();
    if (!windowOpened) {
        std::fprintf(stderr, "plumtide: %s\n", whyNot.c_str());
        return 1;
    }
    tray::install();

    ImGui::CreateContext(fonts.get());
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.IniFilename = "plumtide.ini";  // in the current working folder
    ImGui::StyleColorsDark();
    theme::applyStyle();
    platform::initGuiBackends();

    static const ui::qr::Device glTextures{platform::createRgbaTexture, platform::deleteTexture};
    ui::qr::setDevice(&glTextures);

    std::optional<App> app;
    app.emplace(platform::programFolder());

    // The window rests between frames while nothing moves; the threads wake it.
    double rest = 0;
    bool fontsOnGpu = false;
    while (platform::windowOpen()) {
        platform::pumpEvents(rest);
        if (!platform::windowOpen()) break;  // a close seen in this pass draws no frame
        platform::beginFrame();  // the first uploads the font atlas
        drawFrameRecovering([&] { app->drawFrame(); });
        platform::endFrame();
        if (!fontsOnGpu) {
            theme::releaseFontSources();
            platform::returnFreedMemory();  // what start-up used once, back to the system
            fontsOnGpu = true;
        }
        rest = ui::frameRestSeconds();
    }
    ui::cancelFileDialog();  // a close ends an open file dialog as cancelled, first of all

    // A lost display ends the loop as a close does; one line says so, since nothing shows it.
    if (platform::displayLost()) std::fprintf(stderr, "plumtide: the display was lost; closing\n");
    platform::hideWindow();
    tray::remove();
    ui::qr::setDevice(nullptr);  // the textures go while their context exists
    platform::shutdownGuiBackends();
    ImGui::DestroyContext();  // writes the layout file
    platform::closeWindow();
    app.reset();
    if (platform::displayLost()) platform::endAfterLostDisplay();
    return 0;
}
