#include "ui/measure/dialog_widgets.h"

#include "render_mesh/mesh_handles.h"

#include "platform/gui/color32.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/shell/widgets.h"

#include <algorithm>
#include <cfloat>

#include <imgui_internal.h>

namespace {

void note(const std::string& shown) {
    if (gui::current_context()) gui::note_item(shown);
}

// A button in fixed colours (the same when hovered or held), rounded 6, of at least `min_size`.
bool filled_button(const std::string& shown, std::string_view id, ImU32 fill, ImU32 ink, ImVec2 min_size) {
    ImGui::PushStyleColor(ImGuiCol_Button, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
    ImGui::PushStyleColor(ImGuiCol_Text, ink);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
    bool clicked = false;
    {
        ShellFont font(gui::FontFace::Bold, 13.0f);
        const ImVec2 text = ImGui::CalcTextSize(shown.c_str());
        const ImVec2 padding = ImGui::GetStyle().FramePadding;
        const ImVec2 size{std::max(min_size.x, text.x + 2 * padding.x), std::max(min_size.y, text.y + 2 * padding.y)};
        clicked = ImGui::Button((shown + "###" + std::string(id)).c_str(), size);
    }
    note(shown);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
    return clicked;
}

}  // namespace

bool begin_tool_window(const std::string& title, bool* open, float free_top, ImVec2 default_size,
                       ImGuiWindowFlags flags) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float top = constrained_window_top(free_top, screen.y);
    ImGui::SetNextWindowPos({8.0f, top + 8.0f}, ImGuiCond_FirstUseEver);
    if (default_size.x > 0.0f && default_size.y > 0.0f) {
        const ImVec2 room{std::max(screen.x - 16.0f, 240.0f), std::max(screen.y - top - 16.0f, 160.0f)};
        ImGui::SetNextWindowSize({std::min(default_size.x, room.x), std::min(default_size.y, room.y)},
                                 ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSizeConstraints({240.0f, 160.0f}, {std::max(screen.x, 240.0f), std::max(room.y, 160.0f)});
        const bool shown = ImGui::Begin(title.c_str(), open,
                                        flags | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                                            ImGuiWindowFlags_NoScrollWithMouse);
        keep_window_inside_screen(free_top);
        return shown;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    const float content_height = std::max(200.0f, screen.y - top - 110.0f);
    const float chrome = ImGui::GetFrameHeight() + 2.0f * style.WindowPadding.y;
    ImGui::SetNextWindowSizeConstraints({120.0f, 80.0f}, {std::max(screen.x, 120.0f), content_height + chrome});
    // ImGui 1.86 gives a fitted window a scrollbar it does not need (a rounding of the title bar's
    // height): the scrollbar is left out while last frame's content fitted.
    if (const ImGuiWindow* previous = ImGui::FindWindowByName(title.c_str())) {
        if (previous->ContentSizeIdeal.y <= content_height - 2.0f) flags |= ImGuiWindowFlags_NoScrollbar;
    }
    const bool shown = ImGui::Begin(title.c_str(), open,
                                    flags | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    keep_window_inside_screen(free_top);
    return shown;
}

namespace {

constexpr const char* body_name = "tool_body";

// The scrolled part of a sized tool window, between its close row and its footer.
[[nodiscard]] bool in_tool_body() {
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    return (window->Flags & ImGuiWindowFlags_ChildWindow) != 0 && window->ParentWindow != nullptr &&
           std::string_view(window->Name).find(std::string("/") + body_name + "_") != std::string_view::npos;
}

// The footer's height as last drawn, kept by the tool window.
[[nodiscard]] ImGuiID footer_height_key() { return ImGui::GetID("tool_footer_height"); }

void begin_tool_body() {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // Before the first footer is measured: room for a line and a confirm row.
    const float first_guess = 2.5f * ImGui::GetFrameHeightWithSpacing() + 12.0f;
    const float footer = storage->GetFloat(footer_height_key(), first_guess);
    storage->SetFloat(footer_height_key(), 0.0f);  // set again by a footer drawn this frame
    ImGui::BeginChild(body_name, {0.0f, -std::max(footer, 1.0f)}, false, ImGuiWindowFlags_HorizontalScrollbar);
}

}  // namespace

void tool_window_footer() {
    if (!in_tool_body()) return;
    ImGui::EndChild();
    ImGui::GetStateStorage()->SetFloat(ImGui::GetID("tool_footer_start"), ImGui::GetCursorPosY());
}

bool tool_window(const std::string& title, float free_top, ImVec2 default_size, const std::function<bool()>& content,
                 ImGuiWindowFlags flags) {
    bool open = true;
    bool close = false;
    const bool sized = default_size.x > 0.0f && default_size.y > 0.0f;
    if (begin_tool_window(title, &open, free_top, default_size, flags)) {
        close = window_close_button();
        if (!sized) {
            close = content() || close;
        } else {
            begin_tool_body();
            close = content() || close;
            if (in_tool_body()) {
                ImGui::EndChild();
            } else {
                ImGuiStorage* storage = ImGui::GetStateStorage();
                const float start = storage->GetFloat(ImGui::GetID("tool_footer_start"), ImGui::GetCursorPosY());
                storage->SetFloat(footer_height_key(), ImGui::GetCursorPosY() - start);
            }
        }
    }
    ImGui::End();
    return close || !open;
}

void note_item_id(std::string_view id) { note(std::string(id)); }

bool escape_pressed_outside_text() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) && !ImGui::GetIO().WantTextInput;
}

void dialog_text(std::string_view turkish, ImU32 colour, float size, gui::FontFace face) {
    ShellFont font(face, size);
    ImGui::PushStyleColor(ImGuiCol_Text, readable_text_color(colour));
    ImGui::TextWrapped("%s", ui_text(turkish).c_str());
    ImGui::PopStyleColor();
}

void dialog_hint(std::string_view turkish) { dialog_text(turkish, weak_text_color()); }

void row_label(std::string_view turkish, std::string_view turkish_hover) {
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, readable_text_color(dialog_color::row_label));
    ImGui::TextUnformatted(ui_text(turkish).c_str());
    ImGui::PopStyleColor();
    if (!turkish_hover.empty()) item_hover(turkish_hover);
}

void item_hover(std::string_view turkish) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30.0f);
    ImGui::TextUnformatted(ui_text(turkish).c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

void vertical_space(float points) { ImGui::Dummy({0.0f, points}); }

void same_line_if_room(std::string_view turkish_label) {
    const ImGuiStyle& style = ImGui::GetStyle();
    same_line_if_fits(ImGui::CalcTextSize(ui_text(turkish_label).c_str()).x + 2 * style.FramePadding.x);
}

void result_box(std::string_view id, const std::function<void()>& content) {
    const ImVec2 margin{10.0f, 8.0f};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::PushID(std::string(id).c_str());
    ImGui::BeginGroup();
    ImGui::Dummy({0.0f, margin.y - ImGui::GetStyle().ItemSpacing.y});
    ImGui::Indent(margin.x);
    {
        const TextGround ground(dialog_color::box_fill);
        content();
    }
    ImGui::Unindent(margin.x);
    ImGui::EndGroup();
    ImGui::PopID();
    const ImVec2 end{ImGui::GetItemRectMax().x + margin.x, ImGui::GetItemRectMax().y + margin.y};
    draw->ChannelsSetCurrent(0);
    draw->AddRectFilled(start, end, dialog_color::box_fill, 6.0f);
    draw->ChannelsMerge();
    ImGui::Dummy({0.0f, margin.y - ImGui::GetStyle().ItemSpacing.y});
}

bool confirm_button(std::string_view turkish, std::string_view id, const std::optional<std::string>& blocker,
                    ImVec2 min_size) {
    const std::string shown = ui_text(turkish);
    if (blocker) {
        (void)filled_button(shown, id, IM_COL32(55, 60, 72, 255), IM_COL32(140, 145, 160, 255), min_size);
        item_hover(*blocker);
        return false;
    }
    const gui::Color32 accent = current_accent_color();
    return filled_button(shown, id, gui::to_packed(accent), gui::to_packed(label_on_accent(accent)), min_size);
}

bool text_button(std::string_view turkish, std::string_view id, ImVec2 size) {
    const std::string shown = ui_text(turkish);
    const bool clicked = ImGui::Button((shown + "###" + std::string(id)).c_str(), size);
    note(shown);
    return clicked;
}

bool small_button(std::string_view turkish, std::string_view id, std::string_view turkish_hover) {
    const std::string shown = ui_text(turkish);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 3.0f);
    bool clicked = false;
    {
        ShellFont font(gui::FontFace::Proportional, 11.0f);
        const ImVec2 text = ImGui::CalcTextSize(shown.c_str());
        const ImVec2 padding = ImGui::GetStyle().FramePadding;
        clicked = ImGui::Button((shown + "###" + std::string(id)).c_str(),
                                {std::max(20.0f, text.x + 2 * padding.x), std::max(20.0f, text.y + 4.0f)});
    }
    note(std::string(id));
    ImGui::PopStyleVar();
    if (!turkish_hover.empty()) item_hover(turkish_hover);
    return clicked;
}

bool drag_float(std::string_view id, float& value, const DragSpec& spec) {
    ImGui::SetNextItemWidth(spec.width);
    const bool bounded = spec.min < spec.max;
    const bool changed = ImGui::DragFloat(("###" + std::string(id)).c_str(), &value, spec.speed, spec.min, spec.max,
                                          spec.format, bounded ? ImGuiSliderFlags_AlwaysClamp : 0);
    note(std::string(id));
    return changed;
}

bool drag_count(std::string_view id, std::uint64_t& value, std::uint64_t min, std::uint64_t max, float speed,
                const std::string& format, float width) {
    ImGui::SetNextItemWidth(width);
    const bool changed = ImGui::DragScalar(("###" + std::string(id)).c_str(), ImGuiDataType_U64, &value, speed, &min,
                                           &max, format.c_str(), ImGuiSliderFlags_AlwaysClamp);
    note(std::string(id));
    return changed;
}

bool override_drag(std::string_view id, std::optional<float>& override_value, float fitted, const DragSpec& spec,
                   const std::string& turkish_reset_hover) {
    float shown = override_value.value_or(fitted);
    bool changed = false;
    if (drag_float(id, shown, spec)) {
        override_value = shown;
        changed = true;
    }
    if (override_value) {
        ImGui::SameLine();
        if (small_button("↺", std::string(id) + "_reset", turkish_reset_hover)) {
            override_value.reset();
            changed = true;
        }
    }
    return changed;
}

void rebuild_points(MeshHandles& handles) { handles.points_key_count = ~std::uint64_t{0}; }
