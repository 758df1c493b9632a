/*
 * Draws a help picture with its caption through Dear ImGui. The enum value indexes one table that
 * supplies both the texture name and the PNG bytes, and the bytes are decoded only when the
 * current GUI context holds no texture of that name. The tooltip form puts the same drawing inside
 * a tooltip window.
 */
#include "ui/shell/help_image.h"

#include "platform/gui/gui_context.h"
#include "platform/gui/gui_text.h"
#include "platform/render/image.h"

#include <imgui.h>

#include <array>
#include <optional>
#include <string>

namespace {

constexpr float picture_side = 190.0f;
constexpr float caption_width = 200.0f;

struct HelpPicture {
    std::string_view key;
    std::string_view (*png)();
};

// The position in this table is the HelpImage value, so both must keep the same order: SafeZ is 4
// and picks the fifth entry. A value past 7 would index outside the array.
constexpr std::array<HelpPicture, 8> pictures{{
    {"help_stylus", help_stylus_png},
    {"help_feed_fast", help_feed_fast_png},
    {"help_feed_slow", help_feed_slow_png},
    {"help_retract", help_retract_png},
    {"help_safe_z", help_safe_z_png},
    {"help_search_z", help_search_z_png},
    {"help_tool_h", help_tool_h_png},
    {"help_sphere_dia", help_sphere_dia_png},
}};

std::optional<gui::TextureInfo> picture_texture(HelpImage image) {
    gui::GuiContext* context = gui::current_context();
    if (!context) return std::nullopt;
    const std::string name(help_image_key(image));
    if (auto found = context->textures().find(name)) return found;
    const std::string_view png = help_image_png(image);
    const std::optional<render::Image> decoded =
        render::decode_image(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    if (!decoded) return std::nullopt;
    return context->textures().register_rgba8(name, decoded->rgba, decoded->width, decoded->height);
}

} // namespace

std::string_view help_image_key(HelpImage image) { return pictures[static_cast<std::size_t>(image)].key; }

std::string_view help_image_png(HelpImage image) { return pictures[static_cast<std::size_t>(image)].png(); }

void help_image(HelpImage image, std::string_view caption) {
    if (const std::optional<gui::TextureInfo> texture = picture_texture(image)) {
        ImGui::Image(texture->id, {picture_side, picture_side});
    }
    // Leaving before the push keeps the wrap stack balanced, since the push and its pop are both
    // skipped.
    if (caption.empty()) return;
    // ImGui takes a wrap position in window coordinates, not a width, so the cursor's x is added:
    // from x = 8 the text wraps at 208.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + caption_width);
    // The widgets' default font is the caption's 12.5 points.
    ImGui::TextUnformatted(gui::gui_text(caption).c_str());
    ImGui::PopTextWrapPos();
}

void help_image_tooltip(HelpImage image, std::string_view caption) {
    if (!ImGui::IsItemHovered()) return;
    ImGui::BeginTooltip();
    help_image(image, caption);
    ImGui::EndTooltip();
}
