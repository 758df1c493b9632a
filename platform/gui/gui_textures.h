// Textures by name for the GUI: straight RGBA8 images uploaded once and drawn with ImGui::Image or
// a draw list. ImGui keeps no registry of its own. Uploads go through a TextureUploader: OpenGL in
// the program (gl_texture_uploader.h), HeadlessTextureUploader in tests without a GPU.
#pragma once
#include <imgui.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gui {

struct TextureInfo {
    ImTextureID id = nullptr;
    int width = 0;   // in pixels
    int height = 0;
};

class TextureUploader {
public:
    virtual ~TextureUploader() = default;
    // Uploads `width` × `height` straight RGBA8 pixels, top row first, sampled with linear
    // filtering. The caller has checked the sizes.
    [[nodiscard]] virtual ImTextureID upload_rgba8(std::span<const std::uint8_t> rgba, int width, int height) = 0;
    virtual void release(ImTextureID id) = 0;
};

// Hands out distinct ids without a GPU and counts what is alive, for tests.
class HeadlessTextureUploader final : public TextureUploader {
public:
    [[nodiscard]] ImTextureID upload_rgba8(std::span<const std::uint8_t> rgba, int width, int height) override;
    void release(ImTextureID id) override;
    [[nodiscard]] int live_count() const { return live_; }

private:
    std::uintptr_t next_id_ = 1;
    int live_ = 0;
};

class TextureRegistry {
public:
    explicit TextureRegistry(std::unique_ptr<TextureUploader> uploader);
    ~TextureRegistry();
    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;

    // Uploads the image and keeps it under `name`; an earlier texture of that name is released.
    // Nothing (and no change) when a side is not positive or `rgba` does not hold width × height × 4 bytes.
    std::optional<TextureInfo> register_rgba8(const std::string& name, std::span<const std::uint8_t> rgba, int width,
                                              int height);
    // The texture kept under `name`, or nothing.
    [[nodiscard]] std::optional<TextureInfo> find(std::string_view name) const;
    // Releases the texture kept under `name`; false when there was none.
    bool remove(std::string_view name);
    // Releases every texture. The GPU context must still be current.
    void clear();
    [[nodiscard]] std::size_t size() const { return textures_.size(); }

private:
    std::unique_ptr<TextureUploader> uploader_;
    std::map<std::string, TextureInfo, std::less<>> textures_;
};

} // namespace gui
