/*
 * Turns RGBA pixels into OpenGL textures that ImGui can draw, passing the texture name as the
 * ImTextureID. Upload restores the binding and unpack settings it changes, and the caller must
 * release each id. Both calls need a current GL context.
 */
#include "platform/gui/gl_texture_uploader.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace gui {

namespace {

[[nodiscard]] GLuint gl_name(ImTextureID id) { return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id)); }

class GlTextureUploader final : public TextureUploader {
public:
    ImTextureID upload_rgba8(std::span<const std::uint8_t> rgba, int width, int height) override {
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        GLint previous_alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous_alignment);
        GLint previous_row_length = 0;
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &previous_row_length);

        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps; with level 0 alone the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Rows are read as tightly packed. With an inherited alignment of 8, a 3-pixel row of 12
        // bytes would be read as 16 and skew the image.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // GL gets no buffer size, so rgba must hold at least width × height × 4 bytes.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

        glPixelStorei(GL_UNPACK_ALIGNMENT, previous_alignment);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, previous_row_length);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
    }

    void release(ImTextureID id) override {
        const GLuint texture = gl_name(id);
        glDeleteTextures(1, &texture);
    }
};

} // namespace

std::unique_ptr<TextureUploader> make_gl_texture_uploader() { return std::make_unique<GlTextureUploader>(); }

} // namespace gui
