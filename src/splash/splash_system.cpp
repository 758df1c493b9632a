#include "splash/splash_system.h"

#include "platform/gui/gui_plugin.h"
#include "platform/render/image.h"
#include "splash/splash_image.h"
#include "splash/splash_layout.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace {

constexpr const char* texture_name = "velmorandix_splash_logo";

ImVec2 v(SplashPoint p) { return {p.x, p.y}; }

bool ensure_texture(SplashState& splash, gui::GuiContext& gui) {
    if (splash.texture) return true;
    const std::string_view png = splash_logo_png();
    const auto image = render::decode_image(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    if (!image) return false;
    const auto info = gui.textures().register_rgba8(texture_name, image->rgba, image->width, image->height);
    if (!info) return false;
    splash.texture = SplashTexture{info->id, info->width, info->height};
    return true;
}

void paint(const SplashLayout& l, const SplashState& splash, gui::GuiContext& gui) {
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    draw.AddRectFilled({0, 0}, screen, IM_COL32(0, 0, 0, 110));
    draw.AddRectFilled({l.frame.left, l.frame.top}, {l.frame.right, l.frame.bottom}, IM_COL32(40, 52, 60, 255));
    draw.PushClipRect({l.card.left, l.card.top}, {l.card.right, l.card.bottom}, true);
    draw.AddRectFilled({l.card.left, l.card.top}, {l.card.right, l.card.bottom}, IM_COL32(14, 20, 25, 255));
    const ImU32 blue = IM_COL32(38, 132, 244, 255);
    draw.AddQuadFilled(v(l.first_stripe[0]), v(l.first_stripe[1]), v(l.first_stripe[2]), v(l.first_stripe[3]), blue);
    draw.AddQuadFilled(v(l.second_stripe[0]), v(l.second_stripe[1]), v(l.second_stripe[2]), v(l.second_stripe[3]), blue);
    if (splash.texture) {
        draw.AddImage(splash.texture->id, {l.logo.left, l.logo.top}, {l.logo.right, l.logo.bottom});
    }
    gui::draw_text(draw, gui.fonts(), gui::FontFace::Proportional, 13.0f, v(l.version_anchor),
                   IM_COL32(150, 168, 182, 255), splash_version_text);
    draw.PopClipRect();
}

} // namespace

void splash_system(ecs::SystemContext& ctx) {
    auto& splash = ctx.resource<SplashState>();
    if (splash.done) return;
    auto* gui_state = ctx.get_resource<gui::GuiState>();
    gui::GuiContext* gui = gui_state ? gui_state->frame_context() : nullptr;
    if (!gui) return;
    if (!ensure_texture(splash, *gui)) {
        splash.done = true;
        return;
    }
    splash.elapsed += ctx.resource<ecs::Time>().delta_seconds;
    if (splash.elapsed >= splash_seconds) {
        splash.done = true;
        return;
    }
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float logo_w = static_cast<float>(splash.texture->width);
    const float logo_h = static_cast<float>(splash.texture->height);
    const SplashLayout layout = splash_layout(0.0f, 0.0f, screen.x, screen.y, logo_w, logo_h);

    // A foreground area over everything: clicks land on it and not on the GUI beneath.
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(screen);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                                       ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing;
    if (ImGui::Begin("###velmorandix_splash", nullptr, flags)) {
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        ImGui::InvisibleButton("###splash_swallow", screen);
        paint(layout, splash, *gui);
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
}
