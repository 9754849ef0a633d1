#pragma once
// Stand-in for Direct3D 11 textures: RGBA images in OpenGL textures that the GUI draws.
//
// Needs: the window's OpenGL context current on the calling (GUI) thread.
// Implements: an RGBA8 texture with nearest filtering and no mipmaps (the default minifying
// filter wants mipmaps and samples black), and its deletion.
// Does not implement: updates of a texture, other formats.

#include <imgui.h>

namespace platform {

// A texture of width x height pixels from tightly packed RGBA bytes; nullptr when OpenGL
// refused it.
ImTextureID createRgbaTexture(const unsigned char* rgba, int width, int height);
void deleteTexture(ImTextureID texture);

}  // namespace platform
