#pragma once
// Stand-in for Direct3D 11 textures: RGBA images in OpenGL textures that the GUI draws.
//
// Needs: the window's OpenGL context current on the calling (GUI) thread.
// Implements: an RGBA8 texture with nearest filtering and no mipmaps (the default minifying
// filter wants mipmaps and samples black), and its deletion.
// The font atlas's texture: one byte a pixel (its coverage) that the shader reads as white
// with that alpha, a quarter of the memory of the RGBA copy the renderer would make.
// Does not implement: updates of a texture, other formats.

#include <imgui.h>

namespace platform {

// A texture of width x height pixels from tightly packed RGBA bytes; nullptr when OpenGL
// refused it, or the display is lost (then neither function calls the driver).
ImTextureID createRgbaTexture(const unsigned char* rgba, int width, int height);
// A texture of width x height coverage bytes read as (1, 1, 1, coverage), smoothly filtered as
// the renderer's own font texture; nullptr before OpenGL 3.3 (no swizzle) or when OpenGL refused it.
ImTextureID createCoverageTexture(const unsigned char* coverage, int width, int height);
void deleteTexture(ImTextureID texture);

}  // namespace platform
