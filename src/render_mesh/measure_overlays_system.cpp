// The measuring overlays' systems: the frame's line drawing, the camera's projection for the
// labels and the GUI's background layer, which lies over the 3D view and under every panel.
#include "app/app_state.h"
#include "platform/gui/color32.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_fonts.h"
#include "platform/gui/gui_plugin.h"
#include "platform/render/camera.h"
#include "platform/render/scene.h"
#include "platform/window/window.h"
#include "render_mesh/markers.h"
#include "render_mesh/measure_overlays.h"
#include "render_mesh/model_bounds.h"

#include <imgui.h>

#include <optional>

namespace {

// World to window points through the one main camera; nothing without exactly one camera and window.
ScreenProjection screen_projection(ecs::SystemContext& ctx) {
    const auto camera = ctx.world.single<MainCamera, render::Transform, render::Projection>();
    const auto window = ctx.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
    // The empty function tells the draw functions to leave out their labels while still drawing
    // their lines.
    if (!camera || !window) return {};
    // The components are copied and captured by value, so the returned function holds no pointer
    // into the world's storage and can outlive this call.
    const render::Projection projection = *ctx.world.get<render::Projection>(camera.entity);
    const render::Transform transform = *ctx.world.get<render::Transform>(camera.entity);
    const auto& info = *ctx.world.get<window::WindowInfo>(window.entity);
    const render::Vec2 size{static_cast<float>(info.width), static_cast<float>(info.height)};
    return [projection, transform, size](const Vec3& p) { return render::world_to_viewport(projection, transform, size, to_render(p)); };
}

// The four bytes are read as premultiplied colour and converted to straight alpha before packing.
// At alpha 255 both forms are the same, so this matters only for translucent colours such as the
// label box's fill with alpha 235.
ImU32 packed(std::array<std::uint8_t, 4> c) { return gui::to_packed(gui::straight_from_premultiplied({c[0], c[1], c[2], c[3]})); }

void show_labels(const std::vector<OverlayLabel>& labels) {
    gui::GuiContext* context = gui::current_context();
    // Checked before any drawing call, because the ImGui functions below need a current context.
    if (labels.empty() || !context || !ImGui::GetCurrentContext()) return;
    ImDrawList* painter = ImGui::GetBackgroundDrawList();
    // The font must be active before the text is measured; otherwise the box would be sized for
    // other glyphs than those drawn. It stays in force until the function ends.
    const gui::ScopedFont font(context->fonts(), gui::FontFace::Bold, ImGui::GetFontSize());
    for (const OverlayLabel& label : labels) {
        const ImVec2 text = ImGui::CalcTextSize(label.text.c_str());
        ImVec2 at{label.top_left.x, label.top_left.y};
        if (label.framed) {
            // The text plus 6 points of margin left and right and 2 above and below: a 60 by 14
            // text gets a 72 by 18 box.
            const ImVec2 box_max{at.x + text.x + 12.0f, at.y + text.y + 4.0f};
            painter->AddRectFilled(at, box_max, packed({246, 246, 246, 235}), 4.0f);
            painter->AddRect(at, box_max, packed({13, 107, 217, 255}), 4.0f, 0, 1.0f);
            // Moved only after the box is drawn, because both rectangles start at the label's own
            // corner. Text goes last so that it lies over the fill.
            at = {at.x + 6.0f, at.y + 2.0f};
        }
        painter->AddText(at, packed(label.color), label.text.c_str());
    }
}

// Tells whether the GUI has a frame to draw into; it gives false when the GUI resource is absent.
bool gui_frame(ecs::SystemContext& ctx) {
    auto* gui_state = ctx.get_resource<gui::GuiState>();
    return gui_state && gui_state->frame_context();
}

} // namespace

void dimension_overlay(ecs::SystemContext& ctx) {
    std::vector<OverlayLabel> labels;
    // The lines are drawn whether or not there is a GUI frame; only the labels depend on one.
    draw_dimension(ctx.resource<AppStateRes>(), ctx.resource<render::Gizmos>(), screen_projection(ctx), labels);
    if (gui_frame(ctx)) show_labels(labels);
}

void frame_axes_overlay(ecs::SystemContext& ctx) {
    std::vector<OverlayLabel> labels;
    draw_frame_axes(ctx.resource<AppStateRes>(), ctx.resource<render::Gizmos>(), screen_projection(ctx), labels);
    if (gui_frame(ctx)) show_labels(labels);
}

// The drawing has no labels, so neither a projection nor a GUI frame is needed.
void dxf_overlay(ecs::SystemContext& ctx) { draw_dxf(ctx.resource<AppStateRes>(), ctx.resource<render::Gizmos>()); }
