#include "platform/gui_gl_texture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

#include "platform/gui_display_loss.h"

namespace platform {
namespace {

// Whether textures can map their channels (OpenGL 3.3).
bool canSwizzle() {
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major > 3 || (major == 3 && minor >= 3);
}

void clearErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

struct TextureFormat {
    GLint internalFormat;
    GLenum format;
    GLint filter;
    const GLint* swizzle;  // null: the channels as stored
};

// A new texture of one byte a channel, leaving the bound texture as it was; null when OpenGL
// refuses it (the caller has cleared earlier errors).
ImTextureID upload(const TextureFormat& f, const unsigned char* pixels, int width, int height) {
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id == 0) return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f.filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f.filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (f.swizzle) glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, f.internalFormat, width, height, 0, f.format, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &id);
        return nullptr;
    }
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(id));
}

}  // namespace

// After a lost display the driver is not called again: it may have been left inside a call.
ImTextureID createRgbaTexture(const unsigned char* rgba, int width, int height) {
    if (displayLost()) return nullptr;
    clearErrors();
    return upload({GL_RGBA, GL_RGBA, GL_NEAREST, nullptr}, rgba, width, height);
}

ImTextureID createCoverageTexture(const unsigned char* coverage, int width, int height) {
    clearErrors();
    if (!canSwizzle()) return nullptr;
    static const GLint whiteWithCoverage[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    return upload({GL_R8, GL_RED, GL_LINEAR, whiteWithCoverage}, coverage, width, height);
}

void deleteTexture(ImTextureID texture) {
    if (displayLost()) return;
    GLuint id = GLuint(reinterpret_cast<std::intptr_t>(texture));
    glDeleteTextures(1, &id);
}

}  // namespace platform
