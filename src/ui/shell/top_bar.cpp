#include "ui/shell/top_bar.h"
#include "loader/load_model.h"

#include "app/app_state.h"
#include "icon/app_icon_texture.h"
#include "icon/icon_image.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_fonts.h"
#include "platform/gui/gui_text.h"
#include "platform/gui/item_log.h"
#include "platform/render/image.h"
#include "ui/shell/icons.h"
#include "ui/shell/shell_resources.h"
#include "ui/shell/toolbar_commands.h"
#include "ui/shell/toolbar_tools.h"
#include "ui/shell/widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* icon_texture_name = "velmorandix_app_icon";
const gui::MemoryKey pending_press_key{"velmorandix.pending_press"};

void ensure_icon_texture(AppIconTexture& icon, gui::GuiContext& gui) {
    if (icon.texture) return;
    const std::string_view png = app_icon_png();
    const auto image = render::decode_image(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    if (!image) return;  // tried again next frame
    icon.texture = gui.textures().register_rgba8(icon_texture_name, image->rgba, image->width, image->height);
}

// A model that lacks faces of its file says so beside its name for as long as it is loaded.
void draw_missing_faces_note(const AppStateRes& state) {
    if (!state.mesh || !state.mesh->missing_faces) return;
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(235, 160, 50, 255));
    const std::string note = ui_text(missing_faces_note(*state.mesh->missing_faces));
    ImGui::TextUnformatted(note.c_str());
    ImGui::PopStyleColor();
    gui::note_item(note);
    hover_text(missing_faces_warning(*state.mesh->missing_faces));
}

void logo_block(const AppStateRes& state, gui::GuiContext& gui) {
    ImGui::BeginGroup();
    {
        gui::ScopedFont font(gui.fonts(), gui::FontFace::Proportional, 17.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, text_color());
        ImGui::TextUnformatted("velmor");
        ImGui::PopStyleColor();
        ImGui::SameLine(0.0f, 0.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, readable_text_color(gui::to_packed(current_accent_color())));
        ImGui::TextUnformatted("andix");
        ImGui::PopStyleColor();
    }
    if (!state.model_name.empty()) {
        gui::ScopedFont font(gui.fonts(), gui::FontFace::Proportional, 11.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, weak_text_color());
        ImGui::TextUnformatted(gui::gui_text(state.model_name).c_str());  // a file name: never translated
        ImGui::PopStyleColor();
        draw_missing_faces_note(state);
    }
    ImGui::EndGroup();
}

void vertical_separator() {
    ImGui::SameLine(0.0f, 4.0f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.0f, 4.0f);
}

ImU32 blend(ImU32 base, ImU32 toward, float f) {
    const ImVec4 a = ImGui::ColorConvertU32ToFloat4(base), b = ImGui::ColorConvertU32ToFloat4(toward);
    const auto ch = [f](float x, float y) { return static_cast<int>(std::clamp(std::round((x + (y - x) * f) * 255.0f), 0.0f, 255.0f)); };
    return IM_COL32(ch(a.x, b.x), ch(a.y, b.y), ch(a.z, b.z), 255);
}

void toolbar(ShellResources& shell, gui::GuiContext& gui) {
    AppStateRes& state = shell.state;
    const ToolbarLayout layout = state.toolbar_layout;
    const std::vector<ToolbarGroup> groups = toolbar_groups(layout);
    const float right_edge = ImGui::GetIO().DisplaySize.x - 16.0f;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const ToolbarGroup& group = groups[i];
        const gui::MemoryKey width_key{"velmorandix.toolbar_group", group.group, static_cast<std::uint32_t>(i)};
        const float remembered = gui.memory().get<float>(width_key).value_or(0.0f);
        if (i > 0) {
            // Wrap a group that no longer fits; a group drawn for the first time is not moved yet.
            if (remembered > 0.0f && ImGui::GetCursorScreenPos().x + remembered > right_edge) {
                ImGui::NewLine();
            }
        }
        ImGui::BeginGroup();
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {2.0f, 0.0f});
        for (std::size_t t = 0; t < group.tool_ids.size(); ++t) {
            if (t > 0) ImGui::SameLine();
            const ToolbarTool* tool = toolbar_tool(group.tool_ids[t]);
            if (!tool) continue;
            // The palette presses a tool by naming it; the button reports the press as a click.
            const bool pressed = state.pending_tool_press == tool->id;
            if (pressed) state.pending_tool_press.reset();
            gui.memory().set(pending_press_key, pressed);
            const bool clicked = toolbar_button(tool->id, tool->icon, tool->caption, toolbar_tool_selected(state, tool->id));
            if (ImGui::IsItemHovered()) {
                std::optional<std::string> project_file;
                if (state.project_path) project_file = state.project_path->filename().string();
                themed_tooltip(ui_text(toolbar_hover_text(tool->id, project_file)));
            }
            if (clicked) run_toolbar_command(state, shell.handles, shell.dialogs, tool->id);
        }
        ImGui::PopStyleVar();
        {
            gui::ScopedFont font(gui.fonts(), gui::FontFace::Proportional, 10.5f);
            const std::string caption = ui_text(toolbar_group_caption(group.group));
            const float width = ImGui::GetItemRectMax().x - ImGui::GetCursorScreenPos().x;
            const ImVec2 size = ImGui::CalcTextSize(caption.c_str());
            const ImVec2 origin = ImGui::GetCursorScreenPos();
            const float strip_width = std::max(width, 1.0f);
            ImGui::Dummy({strip_width, 14.0f});
            ImGui::GetWindowDrawList()->AddText({origin.x + (strip_width - size.x) * 0.5f, origin.y + (14.0f - size.y) * 0.5f},
                                                weak_text_color(), caption.c_str());
        }
        ImGui::EndGroup();
        gui.memory().set(width_key, ImGui::GetItemRectMax().x - ImGui::GetItemRectMin().x);
        if (i + 1 < groups.size()) vertical_separator();
    }
}

} // namespace

bool toolbar_button(std::string_view id, std::uint8_t icon, std::string_view caption, bool selected) {
    gui::GuiContext* gui = gui::current_context();
    const std::string text = ui_text(caption);
    ImVec2 text_size{0, 0};
    std::vector<std::string> lines;
    float line_height = 0.0f;
    {
        gui::ScopedFont font(gui->fonts(), gui::FontFace::Proportional, 11.5f);
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        for (const std::string& line : lines) text_size.x = std::max(text_size.x, std::min(ImGui::CalcTextSize(line.c_str()).x, 86.0f));
        line_height = ImGui::GetTextLineHeight();
    }
    const ImVec2 size{std::max(text_size.x + 8.0f, 44.0f), 62.0f};
    const std::string widget_id = "###tool_" + std::string(id);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    bool clicked = ImGui::InvisibleButton(widget_id.c_str(), size);
    gui::note_item(widget_id.substr(3));
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const ImVec2 max{min.x + size.x, min.y + size.y};
    if (ImGui::IsItemVisible()) {
        const ImU32 base = inactive_widget_color();
        if (selected) {
            const ImU32 accent = gui::to_packed(current_accent_color());
            draw.AddRectFilled(min, max, blend(base, accent, 0.22f), 5.0f);
            draw.AddRect(min, max, accent, 5.0f, 0, 1.2f);
        } else if (hovered) {
            draw.AddRectFilled(min, max, blend(base, text_color(), 0.07f), 5.0f);
        }
        paint_icon(draw, icon, min.x + size.x * 0.5f, min.y + 19.0f, 12.5f);
        gui::ScopedFont font(gui->fonts(), gui::FontFace::Proportional, 11.5f);
        float y = min.y + 34.0f;
        for (const std::string& line : lines) {
            const float w = ImGui::CalcTextSize(line.c_str()).x;
            draw.AddText({min.x + (size.x - w) * 0.5f, y}, text_color(), line.c_str());
            y += line_height;
        }
    }
    if (gui->memory().get<bool>(pending_press_key).value_or(false)) {
        gui->memory().set(pending_press_key, false);
        clicked = true;
    }
    return clicked;
}

void top_bar(ShellResources& shell) {
    AppStateRes& state = shell.state;
    AppIconTexture& icon = shell.icon;
    gui::GuiContext* gui = gui::current_context();
    if (!gui) return;
    ensure_icon_texture(icon, *gui);
    // Icon and logo are centred on the height of a toolbar row (button 62 + caption 14).
    constexpr float row_height = 76.0f;
    const float top = ImGui::GetCursorPosY();
    if (icon.texture && icon.texture->height > 0) {
        const float w = static_cast<float>(icon.texture->width) * 20.0f / static_cast<float>(icon.texture->height);
        ImGui::SetCursorPosY(top + (row_height - 20.0f) * 0.5f);
        ImGui::Image(icon.texture->id, {w, 20.0f});
        ImGui::SameLine();
    }
    const float logo_height = state.model_name.empty() ? 20.0f : 34.0f;
    ImGui::SetCursorPosY(top + (row_height - logo_height) * 0.5f);
    logo_block(state, *gui);
    ImGui::SameLine();
    ImGui::SetCursorPosY(top);
    vertical_separator();
    toolbar(shell, *gui);
}
