#include "ui/code/code_widgets.h"

#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/shell/widgets.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

gui::Color32 lighter(gui::Color32 c, int by) {
    const auto up = [by](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255, v + by)); };
    return {up(c.r), up(c.g), up(c.b), c.a};
}

} // namespace

bool filled_button(std::string_view turkish, std::string_view id, const FilledButtonStyle& style,
                   std::string_view turkish_hover) {
    ImGui::PushStyleColor(ImGuiCol_Button, gui::to_packed(style.fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, gui::to_packed(lighter(style.fill, 20)));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, gui::to_packed(lighter(style.fill, 36)));
    ImGui::PushStyleColor(ImGuiCol_Text, gui::to_packed(style.ink));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, style.rounding);
    bool clicked = false;
    {
        ShellFont font(style.bold ? gui::FontFace::Bold : gui::FontFace::Proportional, style.text_size);
        const std::string label = ui_label(turkish, id);
        const ImVec2 text = ImGui::CalcTextSize(label.c_str(), nullptr, true);
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        clicked = ImGui::Button(label.c_str(), {std::max(style.min_size.x, text.x + 2 * pad.x),
                                                std::max(style.min_size.y, text.y + 2 * pad.y)});
    }
    gui::note_item(id);
    gui::note_item(ui_text(turkish));
    if (!turkish_hover.empty()) hover_text(turkish_hover);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
    return clicked;
}

gui::Color32 style_color(ImGuiCol which) {
    const ImVec4 c = ImGui::GetStyle().Colors[which];
    const auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {channel(c.x), channel(c.y), channel(c.z), 255};
}

FilledButtonStyle accent_fill(ImVec2 min_size, float text_size) {
    const gui::Color32 accent = current_accent_color();
    return {accent, label_on_accent(accent), min_size, text_size};
}

void colored_label(std::string_view turkish, float size, ImU32 color, bool bold) {
    ShellFont font(bold ? gui::FontFace::Bold : gui::FontFace::Proportional, size);
    ImGui::PushStyleColor(ImGuiCol_Text, readable_text_color(color));
    ImGui::TextUnformatted(ui_text(turkish).c_str());
    ImGui::PopStyleColor();
    gui::note_item(turkish);
}

std::uint64_t throttled_check(std::string_view name, double period_seconds, const std::function<std::uint64_t()>& compute) {
    const double now = ImGui::GetTime();
    gui::GuiContext* context = gui::current_context();
    const std::string key = "velmorandix_throttle." + std::string(name);
    const gui::MemoryKey time_key{key, 0, 0};
    const gui::MemoryKey value_key{key, 0, 1};
    if (context) {
        const auto at = context->memory().get<double>(time_key);
        const auto value = context->memory().get<std::uint64_t>(value_key);
        if (at && value && *at <= now && now - *at < period_seconds) return *value;
    }
    const std::uint64_t value = compute();
    if (context) {
        context->memory().set(time_key, now);
        context->memory().set(value_key, value);
    }
    return value;
}

