/*
 * Draws the window's top strip: icon, two-coloured logo with the model's name, then the tool
 * buttons in captioned groups. Each frame toolbar cuts the stored layout into groups, measures
 * them with the fonts used for drawing and lets fit_toolbar decide which groups lose their
 * captions and how many tools stay on the row; the rest go to a menu. A click on a button or menu
 * entry ends in run_toolbar_command, and a tool named in pending_tool_press runs the same command
 * without a click. Measuring and drawing repeat the same widths and gaps, so they must change
 * together.
 */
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
#include "ui/shell/top_bar_fit.h"
#include "ui/shell/toolbar_tools.h"
#include "ui/shell/widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* icon_texture_name = "velmorandix_app_icon";
// Carries a palette press from draw_tool into toolbar_button, which has no parameter for it:
// draw_tool sets it just before the call and toolbar_button turns it into a click.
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

// The whole block is one ImGui group, so the SameLine that follows in top_bar continues to the
// right of its widest line, not after the last text.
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

// Mixes per channel and returns an opaque colour whatever alpha the inputs have. With f = 0.22, a
// channel of 100 moves toward 200 as 100 + 100 * 0.22 = 122.
ImU32 blend(ImU32 base, ImU32 toward, float f) {
    const ImVec4 a = ImGui::ColorConvertU32ToFloat4(base), b = ImGui::ColorConvertU32ToFloat4(toward);
    const auto ch = [f](float x, float y) { return static_cast<int>(std::clamp(std::round((x + (y - x) * f) * 255.0f), 0.0f, 255.0f)); };
    return IM_COL32(ch(a.x, b.x), ch(a.y, b.y), ch(a.z, b.z), 255);
}

// The caption's lines as the button shows them (line breaks of the text honoured).
std::vector<std::string> caption_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The test is <= so that an empty text gives one empty line and a text ending in a break gives
    // a last empty one.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The caption on one line, for menus and hover texts.
constexpr float icon_button_width = 36.0f;
// row_height in top_bar repeats this plus caption_strip_height as a plain 76, so a change to
// either height has to be made there too.
constexpr float button_height = 62.0f;
constexpr float caption_strip_height = 14.0f;
// A separator between groups: 4 points, the 1-point line, 4 points.
constexpr float separator_width = 9.0f;
constexpr float overflow_button_width = separator_width + 16.0f;

// The width of a tool button with its caption: the widest line (at most 86) plus 8, at least 44.
float captioned_button_width(std::string_view caption, gui::GuiContext& gui) {
    gui::ScopedFont font(gui.fonts(), gui::FontFace::Proportional, 11.5f);
    float widest = 0.0f;
    for (const std::string& line : caption_lines(ui_text(caption))) {
        widest = std::max(widest, std::min(ImGui::CalcTextSize(line.c_str()).x, 86.0f));
    }
    return std::max(widest + 8.0f, 44.0f);
}

// Uses the font size of draw_group_caption, so the width reserved here belongs to the text drawn
// there; the extra 6 leaves 3 points on each side.
float group_caption_width(std::uint32_t group, gui::GuiContext& gui) {
    gui::ScopedFont font(gui.fonts(), gui::FontFace::Proportional, 10.5f);
    return ImGui::CalcTextSize(ui_text(toolbar_group_caption(group)).c_str()).x + 6.0f;
}

std::vector<ToolbarGroupSize> measure_groups(const std::vector<ToolbarGroup>& groups, gui::GuiContext& gui) {
    std::vector<ToolbarGroupSize> sizes;
    for (const ToolbarGroup& group : groups) {
        ToolbarGroupSize size{group.group, {}, {}, group_caption_width(group.group, gui)};
        for (const std::string& id : group.tool_ids) {
            const ToolbarTool* tool = toolbar_tool(id);
            // Both lists get an entry for each id, even one missing from the tool table, so they
            // keep equal lengths and a count taken from one holds for the other.
            size.captioned.push_back(tool ? captioned_button_width(tool->caption, gui) : 0.0f);
            size.icon_only.push_back(tool ? icon_button_width : 0.0f);
        }
        sizes.push_back(std::move(size));
    }
    return sizes;
}

// An icon-only button shows no caption, so its hover text begins with one. The overflow menu
// passes false because its entries already carry the caption. Only the project's file name is
// handed on, without its folder.
std::string tool_hover_text(const AppStateRes& state, const ToolbarTool& tool, bool icon_only) {
    std::optional<std::string> project_file;
    if (state.project_path) project_file = state.project_path->filename().string();
    const std::string hover = ui_text(toolbar_hover_text(tool.id, project_file));
    if (!icon_only) return hover;
    return caption_on_one_line(ui_text(tool.caption)) + "\n" + hover;
}

// One tool's button with its hover text; runs the tool's command when clicked.
void draw_tool(ShellResources& shell, gui::GuiContext& gui, const ToolbarTool& tool, bool icon_only) {
    AppStateRes& state = shell.state;
    // The palette presses a tool by naming it; the button reports the press as a click.
    const bool pressed = state.pending_tool_press == tool.id;
    // Cleared before the command runs, so one press gives one run.
    if (pressed) state.pending_tool_press.reset();
    gui.memory().set(pending_press_key, pressed);
    const bool clicked =
        toolbar_button(tool.id, tool.icon, tool.caption, toolbar_tool_selected(state, tool.id), !icon_only);
    // Asks about the last item, so toolbar_button must not add another ImGui item after its
    // InvisibleButton.
    if (ImGui::IsItemHovered()) themed_tooltip(tool_hover_text(state, tool, icon_only));
    if (clicked) run_toolbar_command(state, shell.handles, shell.dialogs, tool.id);
    gui.memory().set(pending_press_key, false);
}

// Reserves the caption strip with Dummy, so the surrounding group grows by it, and paints the text
// straight into the draw list. In a block 100 wide, a caption 40 wide starts 30 from the left.
void draw_group_caption(std::uint32_t group, float block_left, float block_width, gui::GuiContext& gui) {
    gui::ScopedFont font(gui.fonts(), gui::FontFace::Proportional, 10.5f);
    const std::string caption = ui_text(toolbar_group_caption(group));
    const ImVec2 size = ImGui::CalcTextSize(caption.c_str());
    const ImVec2 origin{block_left, ImGui::GetCursorScreenPos().y};
    ImGui::SetCursorScreenPos(origin);
    const float strip_width = std::max(block_width, 1.0f);
    ImGui::Dummy({strip_width, caption_strip_height});
    ImGui::GetWindowDrawList()->AddText(
        {origin.x + (strip_width - size.x) * 0.5f, origin.y + (caption_strip_height - size.y) * 0.5f}, weak_text_color(),
        caption.c_str());
}

// The tools that did not fit on the row, as a menu behind a button at the row's end. A palette press
// of one of them runs its command as a click would.
void draw_overflow_menu(ShellResources& shell, const std::vector<const ToolbarTool*>& tools) {
    AppStateRes& state = shell.state;
    // Done before the menu, whose entries exist only while it is open; this way a pending press
    // also works with the menu closed.
    for (const ToolbarTool* tool : tools) {
        if (state.pending_tool_press != tool->id) continue;
        state.pending_tool_press.reset();
        run_toolbar_command(state, shell.handles, shell.dialogs, tool->id);
    }
    vertical_separator();
    const ImVec2 min = ImGui::GetCursorScreenPos();
    if (ImGui::Button("»###toolbar_more", {overflow_button_width - separator_width, button_height})) {
        ImGui::OpenPopup("###toolbar_more_menu");
    }
    gui::note_item("toolbar_more");
    hover_text("Diğer araçlar");
    // The pivot {1, 0} puts the menu's top right corner at the button's lower right corner, so the
    // menu grows to the left, away from the window's right edge.
    ImGui::SetNextWindowPos({min.x + overflow_button_width - separator_width, min.y + button_height}, ImGuiCond_Always, {1.0f, 0.0f});
    if (!ImGui::BeginPopup("###toolbar_more_menu")) return;
    for (const ToolbarTool* tool : tools) {
        const std::string label = caption_on_one_line(ui_text(tool->caption)) + "###more_" + std::string(tool->id);
        const bool clicked = ImGui::MenuItem(label.c_str(), nullptr, toolbar_tool_selected(state, tool->id));
        gui::note_item("more_" + std::string(tool->id));
        if (ImGui::IsItemHovered()) themed_tooltip(tool_hover_text(state, *tool, false));
        if (clicked) run_toolbar_command(state, shell.handles, shell.dialogs, tool->id);
    }
    ImGui::EndPopup();
}

// The groups on one row: captions dropped and tools moved into the overflow menu as far as the
// window's width asks (top_bar_fit.h).
void toolbar(ShellResources& shell, gui::GuiContext& gui) {
    const ToolbarLayout layout = shell.state.toolbar_layout;
    const std::vector<ToolbarGroup> groups = toolbar_groups(layout);
    // The 16 is the right-hand padding draw_top_bar_panel gives the window. In a window 1280 wide
    // with the cursor at 200, the row gets 1280 - 16 - 200 = 1064 points.
    const float available = ImGui::GetIO().DisplaySize.x - 16.0f - ImGui::GetCursorScreenPos().x;
    const ToolbarSpacing spacing{2.0f, separator_width, overflow_button_width};
    const ToolbarFit fit = fit_toolbar(measure_groups(groups, gui), spacing, available);

    std::size_t drawn = 0;
    std::vector<const ToolbarTool*> overflow;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const ToolbarGroup& group = groups[i];
        std::vector<const ToolbarTool*> on_row;
        for (const std::string& id : group.tool_ids) {
            const ToolbarTool* tool = toolbar_tool(id);
            if (!tool) continue;
            // Counts across all groups, so the cut may fall inside a group: its first tools stay
            // on the row and the others join the menu.
            if (drawn++ < fit.shown_tools) {
                on_row.push_back(tool);
            } else {
                overflow.push_back(tool);
            }
        }
        if (on_row.empty()) continue;
        // The first group needs none, as top_bar has drawn one before the toolbar.
        if (i > 0) vertical_separator();
        const bool icon_only = fit.icon_only[i];
        ImGui::BeginGroup();
        const float left = ImGui::GetCursorScreenPos().x;
        // Starts at -2 because each button adds its width and a gap, which is one gap too many.
        // Three icon buttons: -2 + 3 * 38 = 112, the same as 3 * 36 + 2 * 2.
        float row = -2.0f;
        for (const ToolbarTool* tool : on_row) row += (icon_only ? icon_button_width : captioned_button_width(tool->caption, gui)) + 2.0f;
        const float block = std::max(row, group_caption_width(group.group, gui));
        // A caption wider than its buttons centres them under it.
        ImGui::SetCursorScreenPos({left + (block - row) * 0.5f, ImGui::GetCursorScreenPos().y});
        // The zero vertical spacing lets the caption strip begin right under the buttons, which
        // keeps the row at 62 + 14 points.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {2.0f, 0.0f});
        for (std::size_t t = 0; t < on_row.size(); ++t) {
            if (t > 0) ImGui::SameLine();
            draw_tool(shell, gui, *on_row[t], icon_only);
        }
        ImGui::PopStyleVar();
        draw_group_caption(group.group, left, block, gui);
        ImGui::EndGroup();
    }
    if (!overflow.empty()) draw_overflow_menu(shell, overflow);
}

} // namespace

bool toolbar_button(std::string_view id, std::uint8_t icon, std::string_view caption, bool selected, bool with_caption) {
    gui::GuiContext* gui = gui::current_context();
    const std::vector<std::string> lines = with_caption ? caption_lines(ui_text(caption)) : std::vector<std::string>{};
    float line_height = 0.0f;
    {
        gui::ScopedFont font(gui->fonts(), gui::FontFace::Proportional, 11.5f);
        line_height = ImGui::GetTextLineHeight();
    }
    const ImVec2 size{with_caption ? captioned_button_width(caption, *gui) : icon_button_width, button_height};
    const std::string widget_id = "###tool_" + std::string(id);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    bool clicked = ImGui::InvisibleButton(widget_id.c_str(), size);
    gui::note_item(widget_id.substr(3));
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    const ImVec2 max{min.x + size.x, min.y + size.y};
    // Only painting is skipped for a clipped button; the pending press below is still read.
    if (ImGui::IsItemVisible()) {
        const ImU32 base = inactive_widget_color();
        if (selected) {
            const ImU32 accent = gui::to_packed(current_accent_color());
            draw.AddRectFilled(min, max, blend(base, accent, 0.22f), 5.0f);
            draw.AddRect(min, max, accent, 5.0f, 0, 1.2f);
        } else if (hovered) {
            draw.AddRectFilled(min, max, blend(base, text_color(), 0.07f), 5.0f);
        }
        // Without its caption the icon sits in the middle of the button.
        paint_icon(draw, icon, min.x + size.x * 0.5f, min.y + (with_caption ? 19.0f : size.y * 0.5f), 12.5f);
        gui::ScopedFont font(gui->fonts(), gui::FontFace::Proportional, 11.5f);
        float y = min.y + 34.0f;
        for (const std::string& line : lines) {
            const float w = ImGui::CalcTextSize(line.c_str()).x;
            draw.AddText({min.x + (size.x - w) * 0.5f, y}, text_color(), line.c_str());
            y += line_height;
        }
    }
    // Cleared on reading, so that one press makes one button report a click.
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
    // Kept because icon, logo and toolbar are each placed from this height; SameLine returns to
    // the line of the previous item, so the height is set after it.
    const float top = ImGui::GetCursorPosY();
    if (icon.texture && icon.texture->height > 0) {
        // Scales to 20 points high and keeps the proportions: 512 by 256 pixels give a width of
        // 40. The height test above keeps the divisor from being zero.
        const float w = static_cast<float>(icon.texture->width) * 20.0f / static_cast<float>(icon.texture->height);
        ImGui::SetCursorPosY(top + (row_height - 20.0f) * 0.5f);
        ImGui::Image(icon.texture->id, {w, 20.0f});
        ImGui::SameLine();
    }
    // The block counts as 20 points high alone and 34 with the model's name, so it starts 28 or 21
    // points below the top.
    const float logo_height = state.model_name.empty() ? 20.0f : 34.0f;
    ImGui::SetCursorPosY(top + (row_height - logo_height) * 0.5f);
    logo_block(state, *gui);
    ImGui::SameLine();
    ImGui::SetCursorPosY(top);
    vertical_separator();
    toolbar(shell, *gui);
}
