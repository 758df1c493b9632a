/*
 * Keeps named textures and pairs each upload with one release. The registry owns the uploader and
 * gives an id back when its name is replaced, removed or cleared, or when the registry is
 * destroyed.
 */
#include "platform/gui/gui_textures.h"

#include <cassert>

namespace gui {

ImTextureID HeadlessTextureUploader::upload_rgba8(std::span<const std::uint8_t>, int, int) {
    ++live_;
    // Counting starts at 1 and released ids are not reused, so no id equals the null ImTextureID.
    return reinterpret_cast<ImTextureID>(next_id_++);
}

void HeadlessTextureUploader::release(ImTextureID) { --live_; }

TextureRegistry::TextureRegistry(std::unique_ptr<TextureUploader> uploader) : uploader_(std::move(uploader)) {
    assert(uploader_ && "a texture registry needs an uploader");
}

// Runs while uploader_ is still alive, as members are destroyed after this body.
TextureRegistry::~TextureRegistry() { clear(); }

std::optional<TextureInfo> TextureRegistry::register_rgba8(const std::string& name, std::span<const std::uint8_t> rgba,
                                                           int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    // Widened before multiplying: 40000 × 40000 × 4 would overflow int.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return std::nullopt;
    // Uploading comes before releasing, so an upload that throws leaves the earlier texture in
    // place.
    const TextureInfo info{uploader_->upload_rgba8(rgba, width, height), width, height};
    if (const auto it = textures_.find(name); it != textures_.end()) {
        uploader_->release(it->second.id);
        it->second = info;
    } else {
        textures_.emplace(name, info);
    }
    return info;
}

std::optional<TextureInfo> TextureRegistry::find(std::string_view name) const {
    const auto it = textures_.find(name);
    if (it == textures_.end()) return std::nullopt;
    return it->second;
}

bool TextureRegistry::remove(std::string_view name) {
    const auto it = textures_.find(name);
    if (it == textures_.end()) return false;
    uploader_->release(it->second.id);
    textures_.erase(it);
    return true;
}

void TextureRegistry::clear() {
    for (const auto& [name, info] : textures_) uploader_->release(info.id);
    textures_.clear();
}

} // namespace gui
