#include "ui/shell/theme.h"

#include <imgui.h>

#include <cmath>
#include <string>

namespace {

constexpr unsigned rgb(unsigned r, unsigned g, unsigned b) { return IM_COL32(r, g, b, 255); }

ImVec4 vec(unsigned packed) { return ImGui::ColorConvertU32ToFloat4(packed); }

// WCAG relative luminance of an sRGB colour.
float luminance(unsigned packed) {
    const auto linear = [](unsigned channel) {
        const float c = static_cast<float>(channel & 0xFFu) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(packed >> IM_COL32_R_SHIFT) + 0.7152f * linear(packed >> IM_COL32_G_SHIFT) +
           0.0722f * linear(packed >> IM_COL32_B_SHIFT);
}

// `colour` moved toward `toward` just far enough that text `against` reads on it (or it on
// `against`); `toward` must itself read there.
unsigned readable(unsigned colour, unsigned against, unsigned toward) {
    constexpr int steps = 40;
    for (int step = 0; step <= steps; ++step) {
        const unsigned tried = blend_color(colour, toward, static_cast<float>(step) / steps);
        if (contrast_ratio(tried, against) >= readable_contrast) return tried;
    }
    return toward;
}

} // namespace

unsigned blend_color(unsigned from, unsigned to, float share) {
    const auto channel = [&](int shift) {
        const float a = static_cast<float>((from >> shift) & 0xFFu), b = static_cast<float>((to >> shift) & 0xFFu);
        return static_cast<unsigned>(std::lround(a + (b - a) * share));
    };
    return IM_COL32(channel(IM_COL32_R_SHIFT), channel(IM_COL32_G_SHIFT), channel(IM_COL32_B_SHIFT), 255);
}

unsigned readable_on(unsigned colour, unsigned ground) {
    const unsigned black = rgb(0, 0, 0), white = rgb(255, 255, 255);
    return readable(colour, ground, contrast_ratio(black, ground) >= contrast_ratio(white, ground) ? black : white);
}

float contrast_ratio(unsigned a, unsigned b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

ThemeColors theme_colors(std::string_view name) {
    if (name == "Windows") {
        return {false, rgb(20, 20, 30), rgb(240, 240, 245), rgb(235, 235, 240), rgb(0, 120, 212), rgb(228, 228, 236),
                rgb(252, 252, 255), rgb(225, 225, 232), rgb(218, 218, 228), rgb(205, 215, 235), rgb(180, 200, 230),
                rgb(205, 215, 235)};
    }
    if (name == "Açık") {
        return {false, rgb(25, 25, 40), rgb(248, 248, 252), rgb(242, 242, 248), rgb(100, 140, 220), rgb(235, 235, 242),
                rgb(255, 255, 255), rgb(232, 232, 240), rgb(225, 225, 235), rgb(210, 220, 240), rgb(190, 205, 235),
                rgb(210, 220, 240)};
    }
    if (name == "Nord") {
        return {true, rgb(236, 239, 244), rgb(46, 52, 64), rgb(46, 52, 64), rgb(136, 192, 208), rgb(54, 60, 76),
                rgb(36, 41, 51), rgb(59, 66, 82), rgb(67, 76, 94), rgb(76, 86, 106), rgb(76, 104, 142), rgb(76, 86, 106)};
    }
    if (name == "Dracula") {
        return {true, rgb(248, 248, 242), rgb(40, 42, 54), rgb(40, 42, 54), rgb(189, 147, 249), rgb(50, 52, 68),
                rgb(33, 34, 44), rgb(52, 54, 70), rgb(68, 71, 90), rgb(90, 85, 120), rgb(98, 80, 140), rgb(90, 85, 120)};
    }
    return {true, rgb(232, 236, 241), rgb(18, 22, 28), rgb(18, 22, 28), rgb(120, 80, 20), rgb(21, 25, 32),
            rgb(10, 12, 16), rgb(24, 29, 37), rgb(24, 29, 37), rgb(29, 35, 44), rgb(35, 42, 52), rgb(29, 35, 44)};
}

ImGuiStyle theme_style(std::string_view name) {
    ImGuiStyle style;  // ImGui's default (dark) look
    style.ItemSpacing = {8, 8};
    style.FramePadding = {10, 6};
    style.WindowPadding = {12, 12};
    style.ScrollbarSize = 6;
    style.GrabMinSize = 12;
    style.WindowRounding = 8;
    style.PopupRounding = 6;
    style.ChildRounding = 6;
    style.FrameRounding = 6;
    style.GrabRounding = 6;
    style.ScrollbarRounding = 6;
    style.TabRounding = 6;
    // A greyed-out button still reads: the toolkit's 0.6 leaves its label just too faint on the
    // light themes.
    style.DisabledAlpha = 0.7f;

    const ThemeColors c = theme_colors(name);
    if (!c.dark) ImGui::StyleColorsLight(&style);
    ImVec4* col = style.Colors;
    col[ImGuiCol_Text] = vec(c.text);
    // Weak text: the text colour halfway towards the non-interactive background, yet readable on
    // the windows, panels and plain buttons (in the light themes that takes it back toward the text).
    unsigned weak = blend_color(c.text, c.noninteractive, 0.5f);
    weak = readable(weak, c.window_fill, c.text);
    weak = readable(weak, c.panel_fill, c.text);
    weak = readable(weak, c.inactive, c.text);  // section headers and plain buttons
    col[ImGuiCol_TextDisabled] = vec(weak);
    col[ImGuiCol_WindowBg] = vec(c.window_fill);
    col[ImGuiCol_ChildBg] = {0, 0, 0, 0};
    col[ImGuiCol_PopupBg] = vec(c.window_fill);
    col[ImGuiCol_MenuBarBg] = vec(c.panel_fill);  // the docked panels' fill (no menu bars are used)
    col[ImGuiCol_TextSelectedBg] = vec(readable(c.selection, c.text, c.window_fill));
    // A chosen row or toggle shows the selection colour, paled toward the window until the text
    // reads on it (the saturated selection colours are for thin marks, not for text grounds).
    col[ImGuiCol_Header] = vec(readable(c.selection, c.text, c.window_fill));
    col[ImGuiCol_HeaderHovered] = vec(c.hovered);
    col[ImGuiCol_HeaderActive] = vec(c.active);
    col[ImGuiCol_FrameBg] = vec(c.extreme_bg);
    col[ImGuiCol_FrameBgHovered] = vec(c.hovered);
    col[ImGuiCol_FrameBgActive] = vec(c.active);
    col[ImGuiCol_Button] = vec(c.inactive);
    col[ImGuiCol_ButtonHovered] = vec(c.hovered);
    col[ImGuiCol_ButtonActive] = vec(c.active);
    col[ImGuiCol_TitleBg] = vec(c.faint_bg);
    col[ImGuiCol_TitleBgActive] = vec(c.noninteractive);
    col[ImGuiCol_TitleBgCollapsed] = vec(c.faint_bg);
    col[ImGuiCol_ScrollbarBg] = vec(c.faint_bg);
    col[ImGuiCol_ScrollbarGrab] = vec(c.inactive);
    col[ImGuiCol_ScrollbarGrabHovered] = vec(c.hovered);
    col[ImGuiCol_ScrollbarGrabActive] = vec(c.active);
    col[ImGuiCol_CheckMark] = vec(c.selection);
    col[ImGuiCol_SliderGrab] = vec(c.selection);
    col[ImGuiCol_SliderGrabActive] = vec(c.active);
    col[ImGuiCol_Tab] = vec(c.inactive);
    col[ImGuiCol_TabHovered] = vec(c.hovered);
    col[ImGuiCol_TabActive] = vec(c.active);
    col[ImGuiCol_Separator] = vec(c.noninteractive);
    col[ImGuiCol_TableHeaderBg] = vec(c.noninteractive);
    col[ImGuiCol_TableRowBgAlt] = vec(c.faint_bg);
    return style;
}

void apply_theme_if_changed(const std::string& wanted, std::string& applied) {
    if (wanted == applied) return;
    if (!wanted.empty()) ImGui::GetStyle() = theme_style(wanted);
    applied = wanted;
}

unsigned current_panel_fill() { return ImGui::GetColorU32(ImGuiCol_MenuBarBg); }
