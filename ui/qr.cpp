/*
 * Turns a text into a QR texture and keeps it in a file-wide map keyed by scale and text, tied to
 * the current Device. setDevice must be called before texture returns anything, and switching
 * devices frees every cached texture through the old one. texture encodes the text, sizes the
 * image with a four-module margin on each side, has render fill an RGBA buffer, and passes it to
 * the device's create.
 */
#include "ui/qr.h"

#include <cstddef>
#include <map>
#include <vector>

#include <qrcodegen.hpp>

namespace ui::qr {
namespace {

constexpr int kQuietModules = 4;

struct Entry {
    ImTextureID texture = nullptr;
    int side = 0;
};

const Device* g_device = nullptr;
std::map<std::string, Entry> g_cache;  // key: scale "|" text

// Opaque white with the dark modules opaque black, `scale` pixels per module.
std::vector<unsigned char> render(const qrcodegen::QrCode& code, int scale, int side) {
    // Every byte starts at 0xFF, so the margin and the light modules are opaque white and only
    // dark modules are overwritten.
    std::vector<unsigned char> rgba(std::size_t(side) * side * 4, 0xFF);
    const int modules = code.getSize();
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            if (!code.getModule(x, y)) continue;
            for (int py = 0; py < scale; ++py) {
                // Module (x, y) starts at pixel (scale*(x+4), scale*(y+4)): at scale 3, module
                // (0,0) starts at pixel (12,12). Alpha bytes stay 0xFF.
                unsigned char* row = rgba.data() + (std::size_t(scale * (y + kQuietModules) + py) * side +
                                                    std::size_t(scale * (x + kQuietModules))) * 4;
                for (int px = 0; px < scale; ++px) {
                    row[px * 4 + 0] = row[px * 4 + 1] = row[px * 4 + 2] = 0;
                }
            }
        }
    }
    return rgba;
}

}  // namespace

void setDevice(const Device* device) {
    if (device == g_device) return;
    if (g_device) {
        for (auto& [key, entry] : g_cache) g_device->destroy(entry.texture);
    }
    g_cache.clear();
    g_device = device;
}

ImTextureID texture(const std::string& text, int scale, ImVec2* size) {
    if (!g_device || text.empty() || scale < 1) return nullptr;
    const std::string key = std::to_string(scale) + "|" + text;
    auto found = g_cache.find(key);
    if (found == g_cache.end()) {
        const auto code = qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
        // A 21-module code at scale 3 gives 3 * (21 + 8) = 87 pixels per side.
        const int side = scale * (code.getSize() + 2 * kQuietModules);
        const auto rgba = render(code, scale, side);
        ImTextureID made = g_device->create(rgba.data(), side, side);
        if (!made) return nullptr;
        found = g_cache.emplace(key, Entry{made, side}).first;
    }
    if (size) *size = ImVec2(float(found->second.side), float(found->second.side));
    return found->second.texture;
}

}  // namespace ui::qr
