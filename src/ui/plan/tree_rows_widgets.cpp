/*
 * Splits each plan tree widget into hit testing and painting: the space is reserved and the press
 * read first, then the shapes are painted over that same rectangle in the window's draw list.
 * Label fonts are resolved once into TreeFont values, and TreeFontScope makes one current for a
 * widget's lifetime. Hover flags travel from one frame to the next through the window's state
 * storage, so the storing and the reading call must run in the same window with the same id.
 */
#include "ui/plan/tree_rows_widgets.h"

#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/plan/shape_stamps.h"
#include "ui/shell/widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace {

// Dropped when there is no gui context to note into; the widget itself is drawn either way.
void note(std::string_view id) {
    if (gui::current_context()) gui::note_item(id);
}

}  // namespace

bool row_button(ImGuiID id, ImVec2 size, ImGuiButtonFlags flags) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // A window that skips its items gets no layout change and no press.
    if (window->SkipItems) return false;
    ImGui::KeepAliveID(id);  // as GetID does for a label
    const ImRect bb(window->DC.CursorPos, {window->DC.CursorPos.x + size.x, window->DC.CursorPos.y + size.y});
    ImGui::ItemSize(size);
    // ItemSize has already moved the cursor, so a row clipped out of view still takes its room and
    // the rows below stay in place; it just cannot be pressed.
    if (!ImGui::ItemAdd(bb, id)) return false;
    bool hovered = false;
    bool held = false;
    return ImGui::ButtonBehavior(bb, id, &hovered, &held, flags);
}

void status_badge(ImU32 color, std::uint8_t mark, ImGuiID id, std::string_view label) {
    // Read before row_button, which moves the cursor on.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    row_button(id, {15.0f, 15.0f});
    note(label);
    const ImVec2 c{min.x + 7.5f, min.y + 7.5f};
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    // The lambda's shape depends on `mark`, `color` and the position alone, and all three are
    // handed over beside it. Anything else that changes the shape would have to go into the
    // stamp's key too.
    draw_stamped(painter, min, {stamp_status_badge + mark, color}, [&] {
        // ImDrawList's own segment count for this radius (12, within its 0.3 px error) from its table
        // of angles: at this size it looks as 24 segments do, at half the stroke.
        painter.AddCircle(c, 6.2f, color, 0, 1.4f);
        if (mark == 2) {
            painter.AddLine({c.x, c.y - 3.4f}, {c.x, c.y + 1.0f}, color, 1.6f);
            painter.AddCircleFilled({c.x, c.y + 3.2f}, 0.9f, color, 8);
        } else {
            const ImVec2 tick[3] = {{c.x - 3.0f, c.y + 0.2f}, {c.x - 0.8f, c.y + 2.6f}, {c.x + 3.2f, c.y - 2.4f}};
            painter.AddPolyline(tick, 3, color, ImDrawFlags_None, 1.5f);
        }
    });
}

// For a base channel of 60 and an accent of 160 the result is 60 + 100 × 0.18 = 78; from 200
// towards 50 it is 173. The difference is taken in float because it can be negative. The result is
// opaque whatever the alphas were.
gui::Color32 selected_row_fill(gui::Color32 base, gui::Color32 accent) {
    const auto mix = [](std::uint8_t from, std::uint8_t to) {
        const float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * 0.18f;
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    return {mix(base.r, accent.r), mix(base.g, accent.g), mix(base.b, accent.b), 255};
}

TreeFont tree_font(gui::FontFace face, float size) {
    if (!gui::current_context()) return {};
    // Pushed only to be read: the return value is built while this font is current, and the push
    // ends right after.
    const ShellFont pushed(face, size);
    return {ImGui::GetFont(), ImGui::GetFont()->Scale};
}

TreeFontScope::TreeFontScope(const TreeFont& font) : font_(font.font) {
    if (!font_) return;
    previous_scale_ = font_->Scale;
    // The scale belongs to the shared ImFont, not to the push, and PushFont works out the current
    // size from it, so it has to be set first. Scopes of the same font must end in reverse order
    // to leave the right scale behind.
    font_->Scale = font.scale;
    ImGui::PushFont(font_);
}

TreeFontScope::~TreeFontScope() {
    if (!font_) return;
    // Restored first: PopFont works out the size of the font below, which may be this same font.
    font_->Scale = previous_scale_;
    ImGui::PopFont();
}

TreeFonts tree_fonts() {
    return {tree_font(gui::FontFace::Proportional, 12.5f), tree_font(gui::FontFace::Bold, 12.5f),
            tree_font(gui::FontFace::Proportional, 11.0f)};
}

RowLabelClick tree_row_label(const std::string& text, const TreeFont& font, KeptTextSize& kept_size, TextStamp& drawing,
                             ImGuiID id, std::string_view label, bool selected, ImU32 color) {
    const TreeFontScope pushed(font);
    const ImVec2 text_size = kept_size.of(text);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // A text of 50 × 13 with a frame height of 22 gives 58 × max(15, 18) = 58 × 18, and the text
    // then starts 4 right and 2.5 down from the corner.
    const ImVec2 frame{text_size.x + 8.0f, std::max(text_size.y + 2.0f, ImGui::GetFrameHeight() - 4.0f)};
    // Pressed on the button going down, so that the second press of a double click is told apart
    // from a single click in the same frame.
    const bool pressed = row_button(id, frame, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_PressedOnClick);
    note(label);
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    const ImVec2 max{min.x + frame.x, min.y + frame.y};
    if (selected) {
        const gui::Color32 accent = current_accent_color();
        // Unpacked to bytes because the mixing works on separate channels; the widget colour's own
        // alpha is dropped.
        const ImVec4 base_f = ImGui::ColorConvertU32ToFloat4(inactive_widget_color());
        const auto channel = [](float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
        const gui::Color32 fill = selected_row_fill({channel(base_f.x), channel(base_f.y), channel(base_f.z), 255}, accent);
        painter.AddRectFilled(min, max, gui::to_packed(fill), 3.0f);
        painter.AddRect(min, max, gui::to_packed(accent), 3.0f, ImDrawFlags_None, 1.0f);
    }
    draw_text_stamped(painter, {min.x + 4.0f, min.y + (frame.y - text_size.y) * 0.5f}, color, text, text_size, drawing);
    RowLabelClick click;
    if (pressed) {
        // The second press counts as a click as well, so the double click is asked for first. A
        // caller sees `clicked` for the first press and `double_clicked` in a later frame.
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) click.double_clicked = true;
        else click.clicked = true;
    }
    return click;
}

bool row_hovered_last_frame(ImGuiID id) { return ImGui::GetStateStorage()->GetBool(id, false); }

void store_row_hover(ImGuiID id, ImVec2 min, ImVec2 max) {
    // The pointer still counts as over the row while a pressed item is active.
    const bool over = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                      ImGui::IsMouseHoveringRect(min, max, true);
    ImGui::GetStateStorage()->SetBool(id, over);
}

bool row_glyph_button(std::string_view glyph, std::string_view id, ImU32 color, std::string_view turkish_hover) {
    ShellFont font(gui::FontFace::Proportional, 12.5f);
    const std::string shown = ui_text(glyph);
    const ImVec2 text_size = ImGui::CalcTextSize(shown.c_str());
    const ImVec2 size{std::max(18.0f, text_size.x + 4.0f), std::max(18.0f, text_size.y + 2.0f)};
    // Taken before the button moves the cursor; the hover fill and the glyph are placed from it.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton(std::string(id).c_str(), size);
    note(id);
    ImDrawList& painter = *ImGui::GetWindowDrawList();
    // Painted before the glyph, since later shapes in a draw list cover earlier ones.
    if (ImGui::IsItemHovered()) painter.AddRectFilled(min, {min.x + size.x, min.y + size.y}, ImGui::GetColorU32(ImGuiCol_ButtonHovered), 3.0f);
    painter.AddText({min.x + (size.x - text_size.x) * 0.5f, min.y + (size.y - text_size.y) * 0.5f}, color, shown.c_str());
    if (!turkish_hover.empty()) hover_text(turkish_hover);
    return clicked;
}
