#pragma once
// QR codes as GUI images: a text becomes its QR symbol (medium error correction), drawn dark on
// white with a quiet zone of four modules, in a texture kept for later frames, so a dialog can
// show the same code every frame without rebuilding it. GUI thread only.

#include <functional>
#include <string>

#include <imgui.h>

namespace ui::qr {

// What makes and frees textures: the window's renderer, or a test's stand-in.
struct Device {
    // A texture of width x height tightly packed RGBA pixels; nullptr when refused.
    std::function<ImTextureID(const unsigned char* rgba, int width, int height)> create;
    std::function<void(ImTextureID)> destroy;
};

// Makes device current. A different device (nullptr included) first frees every cached texture
// with the old one and empties the cache; the same device again keeps it. The device must stay
// alive until it is replaced.
void setDevice(const Device* device);

// The texture of text's QR code at `scale` pixels per module, made once per (scale, text) and
// then taken from the cache; nullptr without a device, for an empty text, a scale below 1 or a
// refused texture (then nothing is cached and the next call tries again). With an image and a
// non-null size, both of its values become the image's side in pixels. A text too long for any
// QR version throws qrcodegen::data_too_long.
ImTextureID texture(const std::string& text, int scale, ImVec2* size);

}  // namespace ui::qr
